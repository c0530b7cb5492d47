# End-to-end runs of the built programs with scripted standard input.
add_library(tembris_e2e_model STATIC ${CMAKE_CURRENT_LIST_DIR}/vector_model.cpp)
target_include_directories(tembris_e2e_model PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tembris_e2e_model PUBLIC tembris_test_support)

foreach(name dialogue_test file_commands_e2e_test file_commands_program_test diag_test kernel_switch_test
             prompt_visibility_test)
  add_tembris_test(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp tembris_e2e_model)
  target_compile_definitions(${name} PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>"
                             TEMBRIS_DIAG_BIN="$<TARGET_FILE:tembris-diag>")
  add_dependencies(${name} tembris tembris-diag)
endforeach()
target_link_libraries(kernel_switch_test PRIVATE tembris_engines)
