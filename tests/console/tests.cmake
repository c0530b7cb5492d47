add_tembris_test(printouts_test ${CMAKE_CURRENT_LIST_DIR}/printouts_test.cpp tembris_console)
# The file commands E and D in the process, their prompts, reports and vectors.
add_tembris_test(file_commands_test ${CMAKE_CURRENT_LIST_DIR}/file_commands_test.cpp
  tembris_console tembris_test_key_sets)
