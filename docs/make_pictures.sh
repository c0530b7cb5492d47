#!/usr/bin/env bash
# Remakes the pictures of docs/cipher.md: every key matrix of the sample key set, group
# count 2 and key phrase "sample key set", as `tembris show --format svg` writes it.
# Usage: docs/make_pictures.sh [PROGRAM [FOLDER]]  (default: build/tembris, docs/pictures)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/tembris}
folder=${2:-$here/pictures}
mkdir -p "$folder"
export TEMBRIS_SAMPLE_PHRASE='sample key set'
for matrix in key_Jumble replacement_rows key_M key_M_inverse key_I B A A_inverse A_expanded \
  key_T_with_noise key_T_replaced key_T_to_be_jumbled public_key_K; do
  "$program" show -g 2 --phrase-env TEMBRIS_SAMPLE_PHRASE --format svg "$matrix" \
    -o "$folder/$matrix.svg"
done
