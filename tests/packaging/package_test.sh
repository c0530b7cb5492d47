#!/usr/bin/env bash
# The Debian package as Debian would judge it: lintian reports no error and no warning, the
# manual pages and the changelog are compressed, the copyright file is there, and
# bash-completion is recommended.
# usage: package_test.sh CPACK BUILD_FOLDER LINTIAN
set -euo pipefail
cpack=$1 build=$2 lintian=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$work"/tembris_*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/share/man/man1/tembris.1.gz ./usr/share/man/man1/tembris-diag.1.gz \
  ./usr/share/doc/tembris/copyright ./usr/share/doc/tembris/changelog.gz \
  ./usr/share/bash-completion/completions/tembris; do
  grep -qx "$file" "$work/contents" || fail "the package holds no $file"
done
if grep -q '^./usr/share/man/.*[0-9]$' "$work/contents"; then
  fail "the package holds an uncompressed manual page"
fi
[ "$(dpkg-deb -f "$deb" Recommends)" = "bash-completion" ] ||
  fail "the package does not recommend bash-completion"

# lintian prints one line a tag; a tag of error or warning level fails the check.
"$lintian" --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian refuses the package"; }
grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"

# With the Python module, a second package carries it, and only it depends on Python.
python_deb=$(ls "$work"/python3-tembris_*.deb 2>/dev/null || true)
if [ -n "$python_deb" ]; then
  dpkg-deb -f "$deb" Depends | grep -q python && fail "the tembris package depends on Python"
  dpkg-deb -c "$deb" | grep -q dist-packages && fail "the tembris package holds the module"
  depends=$(dpkg-deb -f "$python_deb" Depends)
  for need in 'python3 (>=' 'python3 (<<' 'python3-numpy (>=' 'python3-numpy-abi' 'libc6'; do
    case "$depends" in *"$need"*) ;; *) fail "python3-tembris does not depend on $need: $depends" ;; esac
  done
  dpkg-deb -c "$python_deb" | awk '{print $6}' >"$work/python-contents"
  grep -qE '^./usr/lib/python3/dist-packages/tembris/_engine[.]cpython-[0-9]+-.*[.]so$' "$work/python-contents" ||
    fail "python3-tembris holds no module in /usr/lib/python3/dist-packages"
  for file in ./usr/lib/python3/dist-packages/tembris/__init__.py \
    ./usr/lib/python3/dist-packages/tembris/__init__.pyi ./usr/lib/python3/dist-packages/tembris/py.typed \
    ./usr/share/doc/python3-tembris/copyright \
    ./usr/share/doc/python3-tembris/changelog.gz; do
    grep -qx "$file" "$work/python-contents" || fail "python3-tembris holds no $file"
  done
  "$lintian" --fail-on error,warning "$python_deb" >"$work/lintian-python.log" 2>&1 ||
    { cat "$work/lintian-python.log" >&2; fail "lintian refuses python3-tembris"; }
  grep -E '^[EW]: ' "$work/lintian-python.log" && fail "lintian reports errors or warnings on python3-tembris"
  echo "package_test: $(basename "$python_deb") is lintian-clean and depends on $depends"
fi
echo "package_test: $(basename "$deb") is lintian-clean, its pages compressed, bash-completion recommended"
