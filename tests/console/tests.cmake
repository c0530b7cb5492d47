add_tembris_test(printouts_test ${CMAKE_CURRENT_LIST_DIR}/printouts_test.cpp tembris_console)
