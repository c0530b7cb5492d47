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
echo "package_test: $(basename "$deb") is lintian-clean, its pages compressed, bash-completion recommended"
