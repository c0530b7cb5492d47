# The table-driven engines and every block kernel this machine has, held to the cipher's
# block operations.
add_tembris_test(kernel_test ${CMAKE_CURRENT_LIST_DIR}/kernel_test.cpp
  tembris_engines tembris_keystore cipher_test_fixtures)
add_tembris_test(fast_engine_test ${CMAKE_CURRENT_LIST_DIR}/fast_engine_test.cpp
  tembris_engines tembris_test_block_runs)
