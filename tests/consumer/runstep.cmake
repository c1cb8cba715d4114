# run_step(command args...): runs one step of a consumer script and stops the
# script with the step's output when it fails; the output is left in
# step_output for the caller.
function(run_step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Step failed (${result}): ${ARGN}\n${output}")
    endif()
    set(step_output "${output}" PARENT_SCOPE)
endfunction()
