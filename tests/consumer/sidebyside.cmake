# Installs a Qt 5 build and a Qt 6 build into one prefix, checks that no file
# of one overwrote a file of the other, then builds and runs the host project
# against each: find_package(TinySvg) gets the Qt 5 library,
# find_package(TinySvgQt6) the Qt 6 one, and likewise with pkg-config. The
# hosts ask for the installed major.minor; a version the packages are not
# compatible with finds neither.
#   -DSOURCE_DIR=<tinysvg source> -DQT5_BUILD_DIR=<build> -DQT6_BUILD_DIR=<build>
#   -DWORK_DIR=<scratch>
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/runstep.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/versions.cmake)

set(installed "")
foreach(build ${QT5_BUILD_DIR} ${QT6_BUILD_DIR})
    run_step(${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
    file(STRINGS ${build}/install_manifest.txt files)
    foreach(path ${files})
        if(path IN_LIST installed)
            message(FATAL_ERROR "Both builds install ${path}")
        endif()
    endforeach()
    list(APPEND installed ${files})
endforeach()

# A build whose API reference was made installs it, each into a folder of its own.
foreach(pair "${QT5_BUILD_DIR};tinysvg" "${QT6_BUILD_DIR};tinysvg-qt6")
    list(GET pair 0 build)
    list(GET pair 1 module)
    if(EXISTS ${build}/docs/html/index.html AND NOT EXISTS ${prefix}/share/doc/${module}/html/index.html)
        message(FATAL_ERROR "${build} made the API reference, but it is not in ${prefix}/share/doc/${module}/html")
    endif()
endforeach()

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
foreach(pair "TinySvg;tinysvg;Qt5" "TinySvgQt6;tinysvg-qt6;Qt6")
    list(GET pair 0 package)
    list(GET pair 1 module)
    list(GET pair 2 qt)
    installed_package_version(${prefix} ${package} version)
    consumer_versions(${version} request refused)
    foreach(kind cmake pkgconfig)
        set(dir ${WORK_DIR}/${package}-${kind})
        set(options -DCONSUMER_PACKAGE=${package} -DCONSUMER_PKG_CONFIG_MODULE=${module} -DCONSUMER_VERSION=${request})
        if(kind STREQUAL "pkgconfig")
            list(APPEND options -DCONSUMER_USE_PKG_CONFIG=ON)
        endif()
        run_step(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer/project -B ${dir}
                 -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release ${options})
        run_step(${CMAKE_COMMAND} --build ${dir})
        run_step(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${dir}/consumer)
        # The host links the library of its own Qt version, and only that Qt.
        execute_process(COMMAND ldd ${dir}/consumer OUTPUT_VARIABLE linked)
        if(NOT linked MATCHES "lib${module}\\.so" OR NOT linked MATCHES "lib${qt}Core\\.so"
           OR (qt STREQUAL "Qt5" AND linked MATCHES "libQt6") OR (qt STREQUAL "Qt6" AND linked MATCHES "libQt5"))
            message(FATAL_ERROR "${dir}/consumer links the wrong libraries:\n${linked}")
        endif()
    endforeach()
    expect_version_refused(${SOURCE_DIR}/tests/consumer/project ${WORK_DIR}/${package}-refused ${prefix} ${package} ${refused})
endforeach()
message(STATUS "Qt 5 and Qt 6 builds install side by side; a host builds and runs against each")
