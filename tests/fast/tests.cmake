# The table-driven engines and file streams, held to the object's block operations and
# to the file commands' own block loop.
add_tembris_test(fast_engine_test ${CMAKE_CURRENT_LIST_DIR}/fast_engine_test.cpp tembris_console)
