#!/usr/bin/env bash
# Remakes docs/report.png, the README's picture of a report page: `tembris report` for the
# sample key set of docs/cipher.md (group count 2, key phrase "sample key set"), rendered
# by headless Chromium in a window of 1280 x 1600.
# Usage: docs/make_screenshot.sh [PROGRAM [PNG]]  (default: build/tembris, docs/report.png)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/tembris}
png=${2:-$here/report.png}
chromium=/usr/bin/chromium
if [ ! -x "$chromium" ]; then
  echo "make_screenshot.sh: $chromium is not installed (apt-get install chromium)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TEMBRIS_SAMPLE_PHRASE='sample key set' "$program" report -g 2 \
  --phrase-env TEMBRIS_SAMPLE_PHRASE -o "$work/report.html"
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync "--user-data-dir=$work/profile"
  "--screenshot=$work/report.png" --window-size=1280,1600)
# Chromium's sandbox refuses to run as root.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
"$chromium" "${flags[@]}" "file://$work/report.html" 2>"$work/chromium.log" ||
  { cat "$work/chromium.log" >&2; exit 1; }
cp "$work/report.png" "$png"
