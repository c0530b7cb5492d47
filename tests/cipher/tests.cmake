# The cipher's steps: object, invertible pairs, structure generators, key assembly, blocks.
add_library(cipher_test_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/cipher_fixtures.cpp)
target_include_directories(cipher_test_fixtures PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(cipher_test_fixtures PUBLIC tembris_bitmatrix tembris_test_support GTest::gtest)

foreach(topic crypto key_set key_generation_stages invertible_pair structure_generators key_assembly block_cipher)
  add_tembris_test(${topic}_test ${CMAKE_CURRENT_LIST_DIR}/${topic}_test.cpp
    tembris_cipher cipher_test_fixtures)
endforeach()
