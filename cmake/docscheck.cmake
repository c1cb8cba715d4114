# Run by the `docs` target after Doxygen: every public header has its page in
# the reference. Doxygen leaves out the enumerations and free functions of a
# header that has no \file block, and says nothing; docs/headers.dox holds
# those blocks.
#   -DHEADERS_DIR=<include/tinysvg> -DHTML_DIR=<the reference's html folder>
file(GLOB headers RELATIVE ${HEADERS_DIR} ${HEADERS_DIR}/*.h)
set(missing "")
foreach(header ${headers})
    string(REPLACE "." "_8" page ${header})
    if(NOT EXISTS ${HTML_DIR}/${page}.html)
        list(APPEND missing ${header})
    endif()
endforeach()
if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    message(FATAL_ERROR "docs: no page for ${missing}; give each a \\file block in docs/headers.dox")
endif()
