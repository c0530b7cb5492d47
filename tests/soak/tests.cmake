# Soak: random dialogue sessions against the built program (about ten seconds in Release).
add_tembris_test(soak_test ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp)
target_compile_definitions(soak_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(soak_test tembris)
