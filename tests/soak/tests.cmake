# Soak: random dialogue sessions against the built program (some seconds in Release).
add_tembris_test(soak_test ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp)
target_compile_definitions(soak_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(soak_test tembris)
# Under the sanitizers each run of the program takes tens of milliseconds more to start,
# so that build replays the first 150 sessions of the same stream; the normal build runs
# the whole thousand.
if(TEMBRIS_SANITIZE)
  target_compile_definitions(soak_test PRIVATE TEMBRIS_SOAK_SESSIONS=150)
else()
  target_compile_definitions(soak_test PRIVATE TEMBRIS_SOAK_SESSIONS=1000)
endif()
# The command line's random runs, in the same program; the sanitizer build runs the first
# few sessions of the same stream.
target_sources(soak_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/command_line_soak.cpp)
if(TEMBRIS_SANITIZE)
  target_compile_definitions(soak_test PRIVATE TEMBRIS_SOAK_CLI_SESSIONS=8)
else()
  target_compile_definitions(soak_test PRIVATE TEMBRIS_SOAK_CLI_SESSIONS=40)
endif()
