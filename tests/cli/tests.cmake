# The command line: its byte formats and recovery as units, its commands through the
# built program.
find_package(ZLIB REQUIRED)

add_tembris_test(help_format_test ${CMAKE_CURRENT_LIST_DIR}/help_format_test.cpp tembris_cli)
add_tembris_test(closest_name_test ${CMAKE_CURRENT_LIST_DIR}/closest_name_test.cpp tembris_cli)

foreach(name cli_keys_test cli_files_test cli_usage_test cli_show_test cli_safety_test
        cli_terminal_test cli_jobs_test cli_attack_test cli_help_test cli_hardening_test
        cli_slips_test)
  add_tembris_test(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp tembris_e2e_model ZLIB::ZLIB
                   tembris_test_bad_key_files)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(${name} PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
  add_dependencies(${name} tembris)
endforeach()

# The command line's fuzz harnesses, on their seeds (their own end_process unwinds).
if(NOT TARGET tembris_cli_fuzz_harness)
  include(${PROJECT_SOURCE_DIR}/fuzz/cli_harnesses.cmake)
endif()
add_tembris_test(cli_fuzz_harness_test ${CMAKE_CURRENT_LIST_DIR}/cli_fuzz_harness_test.cpp
  OWN_PROCESS_END tembris_cli_fuzz_harness tembris_fuzz_harness)
target_compile_definitions(cli_fuzz_harness_test PRIVATE
  TEMBRIS_FUZZ_SEEDS="${PROJECT_SOURCE_DIR}/fuzz/seeds")
target_link_libraries(cli_jobs_test PRIVATE tembris_blockio)
add_tembris_test(block_pumps_test ${CMAKE_CURRENT_LIST_DIR}/block_pumps_test.cpp tembris_cli
                 tembris_test_key_sets)

# Files past 2 and 4 GiB, sparse. The input whose size the system cannot tell comes from a
# preloaded library, which a statically linked program (the cross builds') does not take.
add_tembris_test(cli_large_files_test ${CMAKE_CURRENT_LIST_DIR}/cli_large_files_test.cpp)
target_include_directories(cli_large_files_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(cli_large_files_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(cli_large_files_test tembris)
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
  add_library(fstat_fails_on_input MODULE ${CMAKE_CURRENT_LIST_DIR}/fstat_fails_on_input.cpp)
  target_compile_definitions(cli_large_files_test PRIVATE
    TEMBRIS_FSTAT_FAILS="$<TARGET_FILE:fstat_fails_on_input>")
  add_dependencies(cli_large_files_test fstat_fails_on_input)
endif()
