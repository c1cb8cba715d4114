# The corpus test takes its folder from the environment when the build names
# none: CTest reports it skipped when the folder is absent, and it reads the
# files of a folder that exists.
#   -DCTEST=<ctest> -DTESTS_BUILD_DIR=<build>/tests -DCORPUS_TEST=<tst_corpus> -DWORK_DIR=<scratch>

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/corpus)
file(WRITE ${WORK_DIR}/corpus/one-square.svg
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10'/></svg>\n")

# Absent folder: skipped, not passed. The nested CTest keeps its log beside this script's files.
set(ENV{TINYSVG_CORPUS_DIR} ${WORK_DIR}/absent)
execute_process(COMMAND ${CTEST} -R "^tst_corpus$" --output-on-failure
    WORKING_DIRECTORY ${TESTS_BUILD_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "tst_corpus [.]+[*]+Skipped")
    message(FATAL_ERROR "With an absent corpus folder CTest must report tst_corpus skipped (${result}):\n${output}")
endif()

# Existing folder: its file is a row of the test.
set(ENV{TINYSVG_CORPUS_DIR} ${WORK_DIR}/corpus)
execute_process(COMMAND ${CORPUS_TEST}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "PASS   : TestCorpus::everyFileIsHandled[(]one-square.svg[)]")
    message(FATAL_ERROR "The corpus test must read the folder that TINYSVG_CORPUS_DIR names (${result}):\n${output}")
endif()
