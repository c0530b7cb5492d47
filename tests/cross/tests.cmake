# The known-answer script that .ci/cross-check runs on every machine, run here on this one
# (through the emulator in a cross build): the keys, ciphertexts and framed files of every
# group count are the committed known answers. Its outputs go to a scratch folder.
set(tembris_cross_jobs "1 3 8")
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "qemu-i386")
  set(tembris_cross_jobs 1)  # qemu-i386 hangs at the first thread start
endif()
add_test(NAME known_answers_script
         COMMAND bash -c "out=$(mktemp -d) && bash \"$0\" \"$out\" \"$@\"; s=$?; rm -rf \"$out\"; exit $s"
                 ${CMAKE_CURRENT_LIST_DIR}/known_answers.sh ${PROJECT_SOURCE_DIR}/tests/data/vectors
                 $<TARGET_FILE:tembris> $<TARGET_FILE:tembris-diag> ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(known_answers_script PROPERTIES ENVIRONMENT "TEMBRIS_CROSS_JOBS=${tembris_cross_jobs}")
