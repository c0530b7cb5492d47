# The platform's shared helpers.
add_tembris_test(shown_name_test ${CMAKE_CURRENT_LIST_DIR}/shown_name_test.cpp tembris_platform)
