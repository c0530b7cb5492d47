#!/usr/bin/env bash
# The check itself: a copy of the product with a console header included from keystore,
# and one with a folder of sources that is no layer, must both be refused.
set -euo pipefail
root=${1:?usage: layering_selftest.sh SOURCE_ROOT}
check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-layering-XXXXXX")
trap 'rm -rf "$work"' EXIT

for layer in platform bitmatrix random cipher blockio keystore console; do
  cp -r "$root/$layer" "$work/$layer"
done
bash "$check" "$work" >/dev/null

echo '#include "console/TEMBRIS4.h"' >>"$work/keystore/key_files.cpp"
if out=$(bash "$check" "$work"); then
  echo "a console header included from keystore was not refused"
  exit 1
fi
grep -q 'keystore/key_files.cpp:[0-9]* includes console/TEMBRIS4.h' <<<"$out"
sed -i '$d' "$work/keystore/key_files.cpp"

mkdir "$work/stray"
echo '#include "cipher/crypto.h"' >"$work/stray/stray.cpp"
if bash "$check" "$work" >/dev/null; then
  echo "a folder of sources outside the layers was not refused"
  exit 1
fi
echo "layering check refuses what it must"
