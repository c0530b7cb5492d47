# The cryptanalysis: the chain of a public key, its straightforward and fast recoveries.
add_tembris_test(peeling_chain_test ${CMAKE_CURRENT_LIST_DIR}/peeling_chain_test.cpp
  tembris_cryptanalysis cipher_test_fixtures tembris_test_key_sets)
add_tembris_test(fast_attack_test ${CMAKE_CURRENT_LIST_DIR}/fast_attack_test.cpp
  tembris_cryptanalysis cipher_test_fixtures tembris_test_key_sets)
