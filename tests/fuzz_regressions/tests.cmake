# Inputs with which the fuzzers found faults, replayed through the same harnesses in
# every test run (and under the sanitizers in CI).
if(NOT TARGET tembris_fuzz_harness)
  include(${PROJECT_SOURCE_DIR}/fuzz/harnesses.cmake)
endif()
add_tembris_test(fuzz_regressions_test ${CMAKE_CURRENT_LIST_DIR}/fuzz_regressions_test.cpp
  OWN_PROCESS_END tembris_fuzz_harness)
target_compile_definitions(fuzz_regressions_test PRIVATE
  TEMBRIS_FUZZ_REGRESSIONS="${CMAKE_CURRENT_LIST_DIR}")
