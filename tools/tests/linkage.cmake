# Each tool program uses the library through the shared library alone: the
# dynamic section names it (NEEDED), and the program defines none of the
# library's classes, as it would if the library's objects were linked in.
#   -DTOOLS=<program;...> -DLIBRARY=<soname of the shared library>
#   -DREADELF=<readelf> -DNM=<nm>
set(library_classes SvgDocument AnimatableAttribute DocumentRules SourcePositions FrameSanitizer
    ClipCompositor StyleRegistry ConditionalTiming ShapeReading TinySvgItem)
foreach(tool ${TOOLS})
    execute_process(COMMAND ${READELF} -d ${tool} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
    string(REPLACE "." "\\." library_pattern "${LIBRARY}")
    if(NOT result EQUAL 0 OR NOT dynamic MATCHES "NEEDED[^\n]*\\[${library_pattern}\\]")
        message(FATAL_ERROR "${tool} does not depend on ${LIBRARY}:\n${dynamic}")
    endif()
    execute_process(COMMAND ${NM} -C --defined-only ${tool} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${tool}")
    endif()
    foreach(class ${library_classes})
        if(symbols MATCHES "[ :]${class}::")
            string(REGEX MATCH "[^\n]*[ :]${class}::[^\n]*" example "${symbols}")
            message(FATAL_ERROR "${tool} holds the library's ${class}: ${example}")
        endif()
    endforeach()
endforeach()
