# The harness library: the fuzz inputs' drivers and the end_process that unwinds.
# Its end_process is the only definition these programs link (the normal one lives in
# tembris_process_end, which they leave out).
set(tembris_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(tembris_fuzz_harness OBJECT
  ${tembris_fuzz_dir}/process_end_throws.cpp
  ${tembris_fuzz_dir}/memory_file.cpp
  ${tembris_fuzz_dir}/key_file_fuzz.cpp
  ${tembris_fuzz_dir}/dialogue_fuzz.cpp
  ${tembris_fuzz_dir}/shared_key_sets.cpp
  ${tembris_fuzz_dir}/shared_block_tables.cpp)
target_include_directories(tembris_fuzz_harness PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tembris_fuzz_harness PUBLIC tembris_console)
target_compile_definitions(tembris_fuzz_harness PRIVATE
  TEMBRIS_FUZZ_VECTORS="${PROJECT_SOURCE_DIR}/tests/data/vectors")
# Key generation from a phrase goes through fuzz/shared_key_sets.cpp, which installs itself
# (one generation per group count and phrase, copied into later runs). The block tables
# and the buffers of E and D come from the engine supply that fuzz/shared_block_tables.cpp
# puts in place (one build per key, small buffers).
