# The command line's harness library: the framed reader's and the argument lists'
# drivers, over the shared harness (its end_process that unwinds, memory files, the
# scratch folder).
if(NOT TARGET tembris_fuzz_harness)
  include(${CMAKE_CURRENT_LIST_DIR}/harnesses.cmake)
endif()
add_library(tembris_cli_fuzz_harness OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/framed_reader_fuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arguments_fuzz.cpp)
target_include_directories(tembris_cli_fuzz_harness PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tembris_cli_fuzz_harness PUBLIC tembris_fuzz_harness tembris_cli)
