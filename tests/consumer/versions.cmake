# What an installed package of a version must accept and refuse, for the
# consumer scripts. Before 1.0 each minor version is a break: 0.2.x satisfies
# a request for 0.2 and none for 0.1 or 0.3; from 1.0 a request for a lower
# minor of the same major is satisfied too.

# consumer_versions(<version> <request> <refused>): sets <request> to the
# major.minor request that <version> satisfies and <refused> to requests it
# must refuse (the next minor, the next major, and for 0.x the minor before).
function(consumer_versions version request_var refused_var)
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" ignored "${version}")
    set(major ${CMAKE_MATCH_1})
    set(minor ${CMAKE_MATCH_2})
    math(EXPR next_minor "${minor} + 1")
    math(EXPR next_major "${major} + 1")
    set(refused ${major}.${next_minor} ${next_major}.0)
    if(major EQUAL 0 AND minor GREATER 0)
        math(EXPR previous_minor "${minor} - 1")
        list(APPEND refused 0.${previous_minor})
    endif()
    set(${request_var} ${major}.${minor} PARENT_SCOPE)
    set(${refused_var} ${refused} PARENT_SCOPE)
endfunction()

# installed_package_version(<prefix> <package> <var>): the version that the
# package installed under <prefix> declares in its version file.
function(installed_package_version prefix package var)
    file(GLOB files ${prefix}/*/cmake/${package}/${package}ConfigVersion.cmake)
    list(LENGTH files count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "Expected one installed ${package}ConfigVersion.cmake under ${prefix}, found: ${files}")
    endif()
    file(STRINGS ${files} line REGEX "^set\\(PACKAGE_VERSION \"")
    string(REGEX REPLACE "^set\\(PACKAGE_VERSION \"([^\"]*)\"\\)$" "\\1" version "${line}")
    set(${var} ${version} PARENT_SCOPE)
endfunction()

# expect_version_refused(<source> <build dir> <prefix> <package> <request>...):
# configuring the host with find_package(<package> <request> REQUIRED) fails
# for every request, because the installed version is not compatible with it.
function(expect_version_refused source dir prefix package)
    foreach(request ${ARGN})
        execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${dir}
                -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
                -DCONSUMER_PACKAGE=${package} -DCONSUMER_VERSION=${request}
            RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(result EQUAL 0 OR NOT output MATCHES "compatible with requested version \"${request}\"")
            message(FATAL_ERROR "find_package(${package} ${request}) should find no compatible version (${result}):\n${output}")
        endif()
    endforeach()
endfunction()
