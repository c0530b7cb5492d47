#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs as a user would.
# usage: install_test.sh CMAKE BUILD_FOLDER VERSION VECTORS_FOLDER
set -euo pipefail
cmake=$1 build=$2 version=$3 vectors=$4
root=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

fail() {
  echo "install_test: $*" >&2
  exit 1
}

for file in bin/tembris bin/tembris-diag \
  share/man/man1/tembris.1.gz share/man/man1/tembris-diag.1.gz \
  share/doc/tembris/copyright share/doc/tembris/changelog.gz \
  share/bash-completion/completions/tembris share/bash-completion/completions/tembris-diag \
  share/doc/tembris/README.md; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/tembris" ] && [ -x "$prefix/bin/tembris-diag" ] || fail "a program is not executable"

# --version: the release's name on standard output, nothing on the error stream, status 0.
expect_version() {
  local out status=0
  out=$("$prefix/bin/$1" --version 2>"$work/version.err") || status=$?
  [ "$status" -eq 0 ] || fail "$1 --version ended with status $status"
  [ "$out" = "$1 $version" ] || fail "$1 --version printed '$out', not '$1 $version'"
  [ ! -s "$work/version.err" ] || fail "$1 --version wrote to the error stream"
}
expect_version tembris
expect_version tembris-diag

# The installed dialogue makes the known-answer public key for one group and ends as X ends it.
mkdir "$work/session"
{
  echo 1
  head -n 1 "$vectors/g1.phrase"
  echo "S key"
  echo X
} >"$work/session/script"
status=0
(cd "$work/session" && "$prefix/bin/tembris" <script >out 2>err) || status=$?
[ "$status" -eq 0 ] || fail "the installed dialogue ended with status $status"
cmp -s "$work/session/key" "$vectors/g1.pub" || fail "the installed dialogue's S differs from g1.pub"
tail -c 5 "$work/session/out" | cmp -s - <(printf '\ndone') || fail "the dialogue did not end with done"
[ ! -s "$work/session/err" ] || fail "the dialogue wrote to the error stream"

# The installed pages and documents are the project's own (the pages and the changelog
# compressed), and the completion loads.
for page in tembris.1 tembris-diag.1; do
  gzip -dc "$prefix/share/man/man1/$page.gz" | cmp -s - "$root/man/$page" ||
    fail "the installed $page.gz is not man/$page compressed"
done
gzip -dc "$prefix/share/doc/tembris/changelog.gz" | cmp -s - "$root/packaging/changelog" ||
  fail "the installed changelog.gz is not packaging/changelog compressed"
if [ -d "$root/docs" ]; then
  diff -r "$root/docs" "$prefix/share/doc/tembris/docs" >/dev/null || fail "docs/ is not installed whole"
fi
bash -c 'source "$1" && complete -p tembris && complete -p tembris-diag' _ \
  "$prefix/share/bash-completion/completions/tembris" >/dev/null ||
  fail "the installed completion does not register both programs"

# The Python module, when this build made it: imported from the prefix alone, by the
# interpreter it was built for, it makes the known-answer public key.
if compgen -G "$build/python/tembris/_engine*.so" >/dev/null; then
  python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
  site=$prefix/lib/python3/dist-packages
  compgen -G "$site/tembris/_engine*.so" >/dev/null || fail "the Python module is not installed in $site"
  for file in __init__.py __init__.pyi py.typed; do
    [ -f "$site/tembris/$file" ] || fail "the package's $file is not installed"
  done
  # A module built under AddressSanitizer needs its runtime loaded first, as its own tests do.
  preload=()
  if grep -q '^TEMBRIS_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    preload=("LD_PRELOAD=$("$cxx" -print-file-name=libasan.so) $("$cxx" -print-file-name=libstdc++.so)"
      ASAN_OPTIONS=detect_leaks=0)
  fi
  (cd "$work" && env -u PYTHONPATH PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 "${preload[@]}" "$python" -c '
import sys, tembris
assert tembris.__file__.startswith(sys.argv[1]), tembris.__file__
phrase = open(sys.argv[2] + "/g1.phrase", "rb").read().split(b"\n")[0]
key = open(sys.argv[2] + "/g1.pub", "rb").read()
assert tembris.KeySet(1, phrase).public_key_file() == key
' "$site" "$vectors") || fail "the installed module does not import from $site or makes another key"
fi
echo "install_test: $prefix holds the programs, pages, completion, docs and module, and they run"
