# The library generator and the key-phrase random source.
add_tembris_test(random_test ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp tembris_random)
