#!/usr/bin/env bash
# The check itself: a copy of the product with a console header included from keystore,
# one with a kernel that includes its engine, and one with a folder of sources that is no
# layer, must all be refused.
set -euo pipefail
root=${1:?usage: layering_selftest.sh SOURCE_ROOT}
check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-layering-XXXXXX")
trap 'rm -rf "$work"' EXIT

for layer in platform bitmatrix random cipher engine blockio keystore console; do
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

# A sub-folder layer is held below its parent: a kernel may not reach up into engine/.
echo '#include "engine/kernel_choice.h"' >>"$work/engine/kernels/encryption_portable.cpp"
if out=$(bash "$check" "$work"); then
  echo "an engine header included from a kernel was not refused"
  exit 1
fi
grep -q 'engine/kernels/encryption_portable.cpp:[0-9]* includes engine/kernel_choice.h' <<<"$out"
sed -i '$d' "$work/engine/kernels/encryption_portable.cpp"
bash "$check" "$work" >/dev/null

mkdir "$work/stray"
echo '#include "cipher/crypto.h"' >"$work/stray/stray.cpp"
if bash "$check" "$work" >/dev/null; then
  echo "a folder of sources outside the layers was not refused"
  exit 1
fi
echo "layering check refuses what it must"
