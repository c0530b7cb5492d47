# The table-driven engines and every block kernel this machine has (the attack's too), held
# to the cipher's block operations.
add_tembris_test(kernel_test ${CMAKE_CURRENT_LIST_DIR}/kernel_test.cpp
  tembris_engines tembris_cryptanalysis tembris_keystore cipher_test_fixtures)
add_tembris_test(fast_engine_test ${CMAKE_CURRENT_LIST_DIR}/fast_engine_test.cpp
  tembris_engines tembris_test_block_runs)
# No copy of an inline function compiled for AVX2 or AVX-512 reaches the linker.
add_test(NAME kernels_share_no_inline_code
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kernels_share_no_inline_code.sh ${CMAKE_NM}
                 $<TARGET_FILE:tembris_kernels>)
