add_tembris_test(fast_engine_test ${CMAKE_CURRENT_LIST_DIR}/fast_engine_test.cpp tembris_cipher)
