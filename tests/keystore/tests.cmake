add_tembris_test(key_files_test ${CMAKE_CURRENT_LIST_DIR}/key_files_test.cpp tembris_keystore
  tembris_test_key_sets)
