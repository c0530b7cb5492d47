add_tembris_test(file_commands_test ${CMAKE_CURRENT_LIST_DIR}/file_commands_test.cpp
  tembris_console)
target_include_directories(file_commands_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../blockio)
