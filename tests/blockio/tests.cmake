add_tembris_test(block_transfer_test ${CMAKE_CURRENT_LIST_DIR}/block_transfer_test.cpp
  tembris_blockio)
