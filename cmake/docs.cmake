# The `docs` target: the API reference of the public headers, made by Doxygen
# (Debian package doxygen) into ${PROJECT_BINARY_DIR}/docs/html. A warning
# fails it. Without Doxygen the target says so and fails, so that a CI run
# that asks for the reference cannot pass without one.
find_package(Doxygen QUIET)
set(TINYSVG_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
if(DOXYGEN_FOUND)
    configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${TINYSVG_DOCS_OUTPUT}/Doxyfile @ONLY)
    add_custom_target(docs
        COMMAND ${DOXYGEN_EXECUTABLE} ${TINYSVG_DOCS_OUTPUT}/Doxyfile
        WORKING_DIRECTORY ${TINYSVG_DOCS_OUTPUT}
        COMMENT "API reference in ${TINYSVG_DOCS_OUTPUT}/html/index.html"
        VERBATIM)
else()
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E echo "docs: Doxygen not found (Debian package doxygen)"
        COMMAND ${CMAKE_COMMAND} -E false
        VERBATIM)
endif()
