#!/usr/bin/env bash
# Configures the project as a packager or a user without the test libraries would, and checks
# that the program is still configured, that what is left out is said once, and that no test
# is registered then.
# usage: configure_test.sh CMAKE CTEST SOURCE_FOLDER [TOOLCHAIN_FILE]
set -uo pipefail
cmake=$1 ctest=$2 source=$3
# A cross build's configures are cross builds too, with the same toolchain file.
toolchain=()
# A cross build leaves the Python module out by default, without a word (its machine's Python
# is not the one found here), so pybind11 is not even looked for.
cross=no
if [ -n "${4:-}" ]; then
  toolchain=(--toolchain "$4" --no-warn-unused-cli)
  cross=yes
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-configure-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "configure_test: $*"
  failures=$((failures + 1))
}

gtest_message="GoogleTest not found (Debian package libgtest-dev): the tests are left out;\
 -DTEMBRIS_BUILD_TESTS=OFF leaves them out without this message."
bench_message="Google Benchmark not found (Debian package libbenchmark-dev): the benchmarks\
 are left out; -DTEMBRIS_BUILD_BENCH=OFF leaves them out without this message."

# configure CASE EXPECTED_MESSAGES TESTS OPTIONS...: configures into a folder of its own; the
# messages on the error stream must be exactly the expected ones, and TESTS says whether
# test programs are built and tests registered ("none" or "some").
configure() {
  local case=$1 expected=$2 tests=$3
  shift 3
  if ! "$cmake" -S "$source" -B "$work/$case" "${toolchain[@]}" "$@" >"$work/$case.out" 2>"$work/$case.err"; then
    fail "$case: the configure failed"
    cat "$work/$case.err"
    return
  fi
  [ "$(cat "$work/$case.err")" = "$expected" ] ||
    fail "$case: the error stream held '$(cat "$work/$case.err")', not '$expected'"
  "$cmake" --build "$work/$case" --target help >"$work/$case.targets"
  grep -qx '[.]* *tembris' "$work/$case.targets" || fail "$case: the program is not a target"
  local count programs
  count=$(cd "$work/$case" && "$ctest" -N | sed -n 's/^Total Tests: //p')
  programs=$(grep -c '_test$' "$work/$case.targets")
  case $tests in
    none)
      [ "$count" = 0 ] || fail "$case: $count tests are registered, not none"
      [ "$programs" = 0 ] || fail "$case: $programs test programs would be built, not none"
      ;;
    some)
      [ "${count:-0}" -gt 0 ] || fail "$case: no test is registered"
      [ "$programs" -gt 0 ] || fail "$case: no test program would be built"
      ;;
  esac
}

configure no_libraries "$gtest_message
$bench_message" none -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
configure build_testing_off "" none -DBUILD_TESTING=OFF -DTEMBRIS_BUILD_BENCH=OFF
configure tests_off "" none -DTEMBRIS_BUILD_TESTS=OFF -DTEMBRIS_BUILD_BENCH=OFF
python_message="pybind11, the Python headers or numpy not found (Debian packages pybind11-dev,\
 python3-dev, python3-numpy): the Python module is left out; -DTEMBRIS_BUILD_PYTHON=OFF leaves\
 it out without this message."
[ "$cross" = no ] || python_message=""
configure no_pybind11 "$python_message" some -DTEMBRIS_BUILD_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON
configure python_off "" some -DTEMBRIS_BUILD_BENCH=OFF -DTEMBRIS_BUILD_PYTHON=OFF
# The control: with GoogleTest there, the same checks see the tests.
configure with_gtest "" some -DTEMBRIS_BUILD_BENCH=OFF

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "configure_test: without the test libraries the program configures and says what is left out"
