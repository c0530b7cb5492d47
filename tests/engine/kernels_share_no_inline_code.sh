#!/usr/bin/env bash
# Fails when an object of a source compiled for AVX2 or AVX-512 defines a weak symbol: the
# linker may keep that copy of an inline function for every caller, which then runs AVX2 or
# AVX-512 instructions on any processor. Elsewhere than x86-64 those sources are empty.
# usage: kernels_share_no_inline_code.sh NM KERNEL_LIBRARY
set -euo pipefail
nm=${1:?usage: kernels_share_no_inline_code.sh NM KERNEL_LIBRARY}
library=${2:?usage: kernels_share_no_inline_code.sh NM KERNEL_LIBRARY}

listing=$("$nm" -A -C --defined-only "$library")
wide=$(grep -E '_avx(2|512)\.cpp\.o(bj)?:' <<<"$listing" || true)
if ! grep -q ' T ' <<<"$wide"; then
  echo "kernels: no AVX2 or AVX-512 kernel is built for this machine"
  exit 0
fi
shared=$(grep -E ' [VWuiv] ' <<<"$wide" || true)
if [ -n "$shared" ]; then
  echo "kernels: code compiled for AVX2 or AVX-512 that the linker may share:"
  echo "$shared"
  exit 1
fi
echo "kernels: the AVX2 and AVX-512 sources share no inline code"
