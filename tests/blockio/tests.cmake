# Blocks between bytes and vectors, and the buffered streams against the block loop.
add_tembris_test(block_transfer_test ${CMAKE_CURRENT_LIST_DIR}/block_transfer_test.cpp
  tembris_blockio)
add_tembris_test(file_pumps_test ${CMAKE_CURRENT_LIST_DIR}/file_pumps_test.cpp
  tembris_blockio tembris_test_block_runs)
add_tembris_test(framed_format_test ${CMAKE_CURRENT_LIST_DIR}/framed_format_test.cpp
  tembris_blockio)
add_tembris_test(library_crc32_test ${CMAKE_CURRENT_LIST_DIR}/library_crc32_test.cpp
  tembris_library_crc32)
add_tembris_test(block_pump_test ${CMAKE_CURRENT_LIST_DIR}/block_pump_test.cpp tembris_blockio)
add_tembris_test(framed_stream_test ${CMAKE_CURRENT_LIST_DIR}/framed_stream_test.cpp
  tembris_test_bad_framed_files)
