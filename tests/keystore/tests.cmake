add_tembris_test(key_files_test ${CMAKE_CURRENT_LIST_DIR}/key_files_test.cpp tembris_keystore
  tembris_test_key_sets)
add_tembris_test(key_file_bytes_test ${CMAKE_CURRENT_LIST_DIR}/key_file_bytes_test.cpp
  tembris_keystore tembris_test_key_sets tembris_test_bad_key_files)
add_tembris_test(private_key_recovery_test
                 ${CMAKE_CURRENT_LIST_DIR}/private_key_recovery_test.cpp tembris_keystore)
