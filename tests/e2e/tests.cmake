# End-to-end runs of the built programs with scripted standard input.
add_library(tembris_e2e_model STATIC ${CMAKE_CURRENT_LIST_DIR}/vector_model.cpp)
target_include_directories(tembris_e2e_model PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tembris_e2e_model PUBLIC tembris_test_support)

add_tembris_test(dialogue_test ${CMAKE_CURRENT_LIST_DIR}/dialogue_test.cpp tembris_e2e_model)
target_compile_definitions(dialogue_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(dialogue_test tembris)
