# The `docs` target: the API reference of the public headers, made by Doxygen
# (Debian package doxygen) into ${PROJECT_BINARY_DIR}/docs/html. A warning
# fails it, and so does a public header without a page of its own (its
# enumerations and free functions would be left out without a word). Without
# Doxygen the target says so and fails, so that a CI run that asks for the
# reference cannot pass without one.
#
# `cmake --install` installs the reference when it has been built, into
# share/doc/tinysvg/html (share/doc/tinysvg-qt6/html for a Qt 6 build, so
# that both install side by side).
find_package(Doxygen QUIET)
set(TINYSVG_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(TINYSVG_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tinysvg${TINYSVG_NAME_SUFFIX} CACHE PATH
    "Folder under the prefix for the API reference (its html/ folder)")
# The main page names the packages with the version a host asks for.
set(TINYSVG_DOCS_API_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
configure_file(${PROJECT_SOURCE_DIR}/docs/mainpage.md ${TINYSVG_DOCS_OUTPUT}/mainpage.md @ONLY)
if(DOXYGEN_FOUND)
    configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${TINYSVG_DOCS_OUTPUT}/Doxyfile @ONLY)
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E remove_directory ${TINYSVG_DOCS_OUTPUT}/html
        COMMAND ${DOXYGEN_EXECUTABLE} ${TINYSVG_DOCS_OUTPUT}/Doxyfile
        COMMAND ${CMAKE_COMMAND} -DHEADERS_DIR=${PROJECT_SOURCE_DIR}/include/tinysvg
            -DHTML_DIR=${TINYSVG_DOCS_OUTPUT}/html -P ${PROJECT_SOURCE_DIR}/cmake/docscheck.cmake
        WORKING_DIRECTORY ${TINYSVG_DOCS_OUTPUT}
        COMMENT "API reference in ${TINYSVG_DOCS_OUTPUT}/html/index.html"
        VERBATIM)
else()
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E echo "docs: Doxygen not found (Debian package doxygen)"
        COMMAND ${CMAKE_COMMAND} -E false
        VERBATIM)
endif()
install(DIRECTORY ${TINYSVG_DOCS_OUTPUT}/html DESTINATION ${TINYSVG_INSTALL_DOCDIR} OPTIONAL COMPONENT development)
