#!/usr/bin/env bash
# Remakes the two pictures of a report page (docs/pictures.md), `tembris report` for the sample key
# set of docs/cipher.md (group count 2, key phrase "sample key set"), rendered by headless
# Chromium in a window of 1280 x 1600: docs/report.png shows the worked block (its vectors
# and the rows of public_key_K it selects), docs/report-peeling.png the peeling, step by
# step. Each is the page as written, with a style rule added to its copy that hides the
# sections before the part shown, so that the part starts at the top of the window.
# Usage: docs/make_screenshot.sh [PROGRAM [FOLDER]]  (default: build/tembris, docs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/tembris}
folder=${2:-$here}
chromium=/usr/bin/chromium
if [ ! -x "$chromium" ]; then
  echo "make_screenshot.sh: $chromium is not installed (apt-get install chromium)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TEMBRIS_SAMPLE_PHRASE='sample key set' "$program" report -g 2 \
  --phrase-env TEMBRIS_SAMPLE_PHRASE -o "$work/page.html"

# shot NAME HIDDEN: the page with the elements HIDDEN (a CSS selector) not displayed.
shot() {
  sed "s|</style>|$2{display:none}</style>|" "$work/page.html" >"$work/$1.html"
  local flags=(--headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    --hide-scrollbars "--user-data-dir=$work/profile" "--screenshot=$work/$1.png"
    --window-size=1280,1600)
  # Chromium's sandbox refuses to run as root.
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  "$chromium" "${flags[@]}" "file://$work/$1.html" 2>"$work/chromium.log" ||
    { cat "$work/chromium.log" >&2; exit 1; }
  cp "$work/$1.png" "$folder/$1.png"
}
shot report 'body>:not(#worked_block)'
shot report-peeling 'body>:not(#worked_block),#worked_block>:not(#peeling_steps)'
