add_tembris_test(file_commands_test ${CMAKE_CURRENT_LIST_DIR}/file_commands_test.cpp
  tembris_console)

add_tembris_test(file_commands_program_test
  ${CMAKE_CURRENT_LIST_DIR}/file_commands_program_test.cpp tembris_bitmatrix)
target_compile_definitions(file_commands_program_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(file_commands_program_test tembris)
