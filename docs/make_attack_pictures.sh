#!/usr/bin/env bash
# Remakes the pictures of docs/attack.md from the public key of the sample key set of
# docs/cipher.md alone (group count 2, key phrase "sample key set"): the attack's view of
# it. The key itself is docs/pictures/public_key_K.svg (docs/make_pictures.sh).
# Usage: docs/make_attack_pictures.sh [PROGRAM [FOLDER]]  (default: build/tembris, docs/attack_pictures)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/tembris}
folder=${2:-$here/attack_pictures}
mkdir -p "$folder"
work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-attack-pictures-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TEMBRIS_SAMPLE_PHRASE='sample key set'
"$program" keygen -g 2 --phrase-env TEMBRIS_SAMPLE_PHRASE -o "$work/sample.pub"
"$program" show -k "$work/sample.pub" --format svg attack_view_of_public_key_K \
  -o "$folder/attack_view_of_public_key_K.svg"
