# Installs the built library into a scratch prefix, then configures, builds
# and runs a separate project that finds it with find_package(TinySvg), and
# once more with pkg-config alone.
#   -DSOURCE_DIR=<tinysvg source> -DBUILD_DIR=<tinysvg build> -DWORK_DIR=<scratch>
#   -DPACKAGE=<CMake package> -DNAME=<library and pkg-config name>: TinySvg and
#   tinysvg for a Qt 5 build, TinySvgQt6 and tinysvg-qt6 for a Qt 6 build
#   -DINCLUDE_SUBDIR=<folder of the headers under the prefix>: include, or
#   include/tinysvg-qt6 for a Qt 6 build
#   -DVERSION=<the library's version>: the host asks find_package for its
#   major.minor, and versions the installed package is not compatible with
#   must not be found
if(NOT INCLUDE_SUBDIR)
    set(INCLUDE_SUBDIR include)
endif()
if(NOT PACKAGE)
    set(PACKAGE TinySvg)
endif()
if(NOT NAME)
    set(NAME tinysvg)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/runstep.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/versions.cmake)

# The build was configured for another prefix (/usr/local by default): what
# is installed must describe where it was installed, not where it was meant to go.
run_step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed tools (when built) find the library of their own prefix
# through their RPATH, with no library path set.
unset(ENV{LD_LIBRARY_PATH})
get_filename_component(real_prefix ${prefix} REALPATH)
file(GLOB tools ${prefix}/bin/tinysvg-*)
foreach(tool ${tools})
    run_step(${tool} --version)
    execute_process(COMMAND ldd ${tool} OUTPUT_VARIABLE linked)
    if(NOT linked MATCHES "lib${NAME}\\.so[.0-9]* => ${real_prefix}/")
        message(FATAL_ERROR "${tool} does not find the library in ${prefix}:\n${linked}")
    endif()
endforeach()

installed_package_version(${prefix} ${PACKAGE} installed_version)
if(NOT installed_version STREQUAL VERSION)
    message(FATAL_ERROR "The installed ${PACKAGE} declares version ${installed_version}, the build ${VERSION}")
endif()
consumer_versions(${VERSION} request refused)
run_step(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer/project -B ${WORK_DIR}/build
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release -DCONSUMER_PACKAGE=${PACKAGE}
         -DCONSUMER_VERSION=${request})
run_step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run_step(${WORK_DIR}/build/consumer)
expect_version_refused(${SOURCE_DIR}/tests/consumer/project ${WORK_DIR}/build-refused ${prefix} ${PACKAGE} ${refused})

find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG)
    message(STATUS "pkg-config not found: the pkg-config file is not checked")
    return()
endif()
file(GLOB_RECURSE pc_files ${prefix}/*/${NAME}.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
    message(FATAL_ERROR "Expected one installed ${NAME}.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})

# Every -I and -L of the library itself points into the prefix.
run_step(${PKG_CONFIG} --cflags --libs ${NAME})
string(STRIP "${step_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
get_filename_component(real_prefix ${prefix} REALPATH)
set(include_found OFF)
set(lib_found OFF)
foreach(flag ${flags})
    if(flag MATCHES "^-([IL])(.+)$")
        set(kind ${CMAKE_MATCH_1})
        get_filename_component(dir "${CMAKE_MATCH_2}" REALPATH)
        if(kind STREQUAL "I" AND dir STREQUAL "${real_prefix}/${INCLUDE_SUBDIR}")
            set(include_found ON)
        elseif(kind STREQUAL "L" AND EXISTS ${dir}/lib${NAME}.so AND dir MATCHES "^${real_prefix}/")
            set(lib_found ON)
        endif()
    endif()
endforeach()
if(NOT include_found OR NOT lib_found)
    message(FATAL_ERROR "pkg-config --cflags --libs ${NAME} does not point into ${prefix}:\n${step_output}")
endif()

# The module carries the library's version.
run_step(${PKG_CONFIG} --modversion ${NAME})
string(STRIP "${step_output}" pc_version)
if(NOT pc_version STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config --modversion ${NAME} gives ${pc_version}, not ${VERSION}")
endif()

# A host that knows only pkg-config builds and runs too.
run_step(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer/project -B ${WORK_DIR}/build-pkgconfig
         -DCONSUMER_USE_PKG_CONFIG=ON -DCONSUMER_PKG_CONFIG_MODULE=${NAME} -DCMAKE_BUILD_TYPE=Release)
run_step(${CMAKE_COMMAND} --build ${WORK_DIR}/build-pkgconfig)
run_step(${WORK_DIR}/build-pkgconfig/consumer)
