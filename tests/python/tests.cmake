# The Python module's tests: pytest finds them, and each becomes a test of its own in CTest,
# run with the module of this build (PYTHONPATH), the test data and the built program.
if(NOT TARGET tembris_python)
  return()
endif()
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pytest" RESULT_VARIABLE tembris_pytest
                OUTPUT_QUIET ERROR_QUIET)
if(NOT tembris_pytest EQUAL 0)
  message(NOTICE "pytest not found for ${Python3_EXECUTABLE} (Debian package python3-pytest):"
                 " the Python module's tests are left out.")
  return()
endif()

set(tembris_python_tests ${CMAKE_CURRENT_LIST_DIR})
set(tembris_python_environment
    PYTHONPATH=${TEMBRIS_PYTHON_DIR}
    PYTHONDONTWRITEBYTECODE=1
    TEMBRIS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data
    TEMBRIS_PROGRAM=${PROJECT_BINARY_DIR}/tembris
    TEMBRIS_SOURCE=${PROJECT_SOURCE_DIR})
# Under AddressSanitizer the interpreter, which is not built with it, loads its runtime first,
# and the C++ library with it, so that the runtime finds the exceptions' throw it wraps; the
# interpreter's own allocations that live until the end are no leaks of ours.
if(TEMBRIS_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE tembris_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                  OUTPUT_VARIABLE tembris_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND tembris_python_environment "LD_PRELOAD=${tembris_libasan} ${tembris_libstdcxx}"
       ASAN_OPTIONS=detect_leaks=0)
endif()

# CTest runs this script before it runs any test: pytest lists the tests of the module as it
# is built now, and each one is added under its pytest name.
# The tests' own folder is pytest's root (the checkout's pyproject.toml would be otherwise),
# so that each test is named from its file.
set(tembris_pytest_command ${Python3_EXECUTABLE} -m pytest -p no:cacheprovider -q
    --rootdir=${tembris_python_tests})
set(tembris_discovery ${CMAKE_CURRENT_BINARY_DIR}/python_tests.cmake)
list(JOIN tembris_python_environment ";" tembris_environment_text)
file(WRITE ${tembris_discovery} "
set(environment [==[${tembris_environment_text}]==])
execute_process(COMMAND ${CMAKE_COMMAND} -E env \${environment} ${tembris_pytest_command}
                        --collect-only ${tembris_python_tests}
                WORKING_DIRECTORY [==[${tembris_python_tests}]==]
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status)
string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
set(found 0)
foreach(line IN LISTS lines)
  if(line MATCHES \"^test_[a-z_]+[.]py::\")
    add_test(\"python/\${line}\" ${CMAKE_COMMAND} -E env \${environment} ${tembris_pytest_command}
             \"\${line}\")
    set_tests_properties(\"python/\${line}\" PROPERTIES WORKING_DIRECTORY [==[${tembris_python_tests}]==])
    math(EXPR found \"\${found} + 1\")
  endif()
endforeach()
if(NOT status EQUAL 0 OR found EQUAL 0)
  # The listing itself failed (the module not built, a test that does not import): one test
  # that fails with what pytest said.
  add_test(python_tests_listed ${CMAKE_COMMAND} -E echo \"pytest could not list the tests: \${listing}\")
  set_tests_properties(python_tests_listed PROPERTIES FAIL_REGULAR_EXPRESSION \"could not list\")
endif()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tembris_discovery})
