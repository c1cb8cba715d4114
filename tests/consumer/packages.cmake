# Makes the Debian packages of a Qt 5 and a Qt 6 build with CPack, checks
# their names and that no two of them hold one file, unpacks all four into
# one scratch root (dpkg -x, no root rights or chroot needed), then builds
# and runs the host project against that root for each Qt version, with its
# CMake package and with pkg-config; runs the packaged tools, and loads the
# packaged QML module with qmltestrunner when the Qt 6 build made one.
#   -DSOURCE_DIR=<tinysvg source> -DQT5_BUILD_DIR=<build> -DQT6_BUILD_DIR=<build>
#   -DWORK_DIR=<scratch>
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
set(prefix ${root}/usr)
file(MAKE_DIRECTORY ${root})

include(${CMAKE_CURRENT_LIST_DIR}/runstep.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/versions.cmake)

get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
set(CPACK ${cmake_bin}/cpack)

set(packaged "")
set(debs "")
foreach(pair "${QT5_BUILD_DIR};qt5;libtinysvg0.2;libtinysvg-dev"
             "${QT6_BUILD_DIR};qt6;libtinysvg-qt6-0.2;libtinysvg-qt6-dev")
    list(GET pair 0 build)
    list(GET pair 1 qt)
    list(GET pair 2 runtime)
    list(GET pair 3 development)
    run_step(${CPACK} --config ${build}/CPackConfig.cmake -B ${WORK_DIR}/cpack-${qt}
             -D CPACK_OUTPUT_FILE_PREFIX=${WORK_DIR}/packages-${qt})
    foreach(package ${runtime} ${development})
        file(GLOB deb ${WORK_DIR}/packages-${qt}/${package}_*.deb)
        if(NOT deb)
            message(FATAL_ERROR "cpack made no package ${package} from ${build}")
        endif()
        list(APPEND debs ${deb})
        run_step(dpkg-deb -f ${deb} Package)
        string(STRIP "${step_output}" name)
        if(NOT name STREQUAL package)
            message(FATAL_ERROR "${deb} is named ${name}, not ${package}")
        endif()
        # Every file (not folder) of the package, once over all packages.
        execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE listing)
        string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" files "${listing}")
        foreach(file ${files})
            string(STRIP "${file}" file)
            string(REGEX REPLACE " -> .*" "" file "${file}")
            if(file IN_LIST packaged)
                message(FATAL_ERROR "Two packages hold ${file} (the second is ${package})")
            endif()
            list(APPEND packaged ${file})
        endforeach()
        run_step(dpkg -x ${deb} ${root})
    endforeach()
endforeach()

# The runtime package holds the library and the tools, the development
# package what builds against them.
foreach(path lib/libtinysvg.so.0.2 lib/libtinysvg-qt6.so.0.2 bin/tinysvg-render bin/tinysvg-render-qt6
             include/tinysvg/tinysvgsource.h include/tinysvg-qt6/tinysvg/tinysvgsource.h
             lib/cmake/TinySvg/TinySvgConfig.cmake lib/cmake/TinySvgQt6/TinySvgQt6Config.cmake
             lib/pkgconfig/tinysvg.pc lib/pkgconfig/tinysvg-qt6.pc)
    if(NOT EXISTS ${prefix}/${path})
        message(FATAL_ERROR "The packages do not install /usr/${path}")
    endif()
endforeach()

unset(ENV{LD_LIBRARY_PATH})
get_filename_component(real_prefix ${prefix} REALPATH)
foreach(tool tinysvg-render tinysvg-render-qt6)
    run_step(${prefix}/bin/${tool} --version)
    execute_process(COMMAND ldd ${prefix}/bin/${tool} OUTPUT_VARIABLE linked)
    if(NOT linked MATCHES "libtinysvg(-qt6)?\\.so[.0-9]* => ${real_prefix}/(bin/\\.\\./)?lib/")
        message(FATAL_ERROR "${tool} does not find the library of the unpacked packages:\n${linked}")
    endif()
endforeach()

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
foreach(pair "TinySvg;tinysvg" "TinySvgQt6;tinysvg-qt6")
    list(GET pair 0 package)
    list(GET pair 1 module)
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
        execute_process(COMMAND ldd ${dir}/consumer OUTPUT_VARIABLE linked)
        if(NOT linked MATCHES "lib${module}\\.so[.0-9]* => ${real_prefix}/(bin/\\.\\./)?lib/")
            message(FATAL_ERROR "${dir}/consumer does not link the unpacked library:\n${linked}")
        endif()
    endforeach()
endforeach()

# The QML module, from the Qt 6 runtime package, on no import path but its own folder's.
file(GLOB qmldir ${prefix}/lib/*/qt6/qml/TinySvg/qmldir ${prefix}/lib/qt6/qml/TinySvg/qmldir)
if(EXISTS ${QT6_BUILD_DIR}/qml/TinySvg/qmldir)
    if(NOT qmldir)
        message(FATAL_ERROR "The Qt 6 build made the QML module, but its package does not hold it")
    endif()
    list(GET qmldir 0 qmldir)
    get_filename_component(module_dir ${qmldir} DIRECTORY)
    get_filename_component(import_dir ${module_dir} DIRECTORY)
    find_program(QMLTESTRUNNER qmltestrunner HINTS /usr/lib/qt6/bin)
    if(QMLTESTRUNNER)
        run_step(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
                 ${QMLTESTRUNNER} -import ${import_dir} -input ${CMAKE_CURRENT_LIST_DIR}/qml)
    else()
        message(STATUS "qmltestrunner not found: the packaged QML module is not loaded")
    endif()
endif()
message(STATUS "The Debian packages of both builds unpack side by side; hosts build and run against them")
