# Bit-matrix arithmetic: the class, the free matrix functions, and the failed checks.
add_tembris_test(bitmatrix_test ${CMAKE_CURRENT_LIST_DIR}/bitmatrix_test.cpp tembris_bitmatrix)
add_tembris_test(matrix_ops_test ${CMAKE_CURRENT_LIST_DIR}/matrix_ops_test.cpp tembris_bitmatrix)
# Defines its own end_process, which throws, so the test survives the check.
add_tembris_test(failed_check_test ${CMAKE_CURRENT_LIST_DIR}/failed_check_test.cpp
  OWN_PROCESS_END tembris_bitmatrix)
# The algebra beside the matrices: inversion and reduction modulo a span.
add_tembris_test(inversion_test ${CMAKE_CURRENT_LIST_DIR}/inversion_test.cpp tembris_bitmatrix)
add_tembris_test(span_reduction_test ${CMAKE_CURRENT_LIST_DIR}/span_reduction_test.cpp
  tembris_bitmatrix)
