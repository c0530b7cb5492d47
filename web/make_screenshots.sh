#!/usr/bin/env bash
# Remakes the pictures of the browser page: docs/tembris.html for the sample key set of
# docs/cipher.md (group count 2, key phrase "sample key set") in headless Chromium, 1280
# pixels wide with each task opened (the fragment's view=): the key set, the files, the
# attack; and 390 pixels wide, a phone's, with the files opened; then, with puppeteer-core
# (npm ci), the files with a job running, on a phone and on a desktop, and one step of each
# of the lesson's steppers on a phone.
# usage: web/make_screenshots.sh [PROGRAM]   (default build/tembris, to make the file that
# the page decrypts)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/tembris}
chromium=/usr/bin/chromium
[ -x "$chromium" ] || { echo "make_screenshots.sh: $chromium is missing (apt-get install chromium)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'sample key set\n' >"$work/phrase"
printf 'A letter to a friend, encrypted by tembris encrypt.\n' >"$work/letter.txt"
"$program" encrypt -g 2 --phrase-file "$work/phrase" -o "$work/letter.tbr" "$work/letter.txt"
cipher=$(base64 -w0 "$work/letter.tbr" | sed 's/+/%2B/g; s/\//%2F/g; s/=/%3D/g')
base="groups=2&phrase=sample%20key%20set&text=A%20text%20typed%20in%20the%20page.&cipher=$cipher"
shoot() { # NAME WIDTH HEIGHT VIEW
  local flags=(--headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    "--user-data-dir=$work/profile-$1" "--screenshot=$work/$1.png" "--window-size=$2,$3"
    --virtual-time-budget=20000)
  # Chromium's sandbox refuses to run as root.
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  "$chromium" "${flags[@]}" "file://$root/docs/tembris.html#$base${4:+&view=$4}" 2>"$work/chromium.log" ||
    { cat "$work/chromium.log" >&2; exit 1; }
  cp "$work/$1.png" "$root/docs/$1.png"
}
shoot page-keys 1280 900 ""
shoot page-files 1280 800 files
shoot page-attack 1280 1200 attacking
shoot page-phone 390 1700 files
node "$root/web/job_screenshots.mjs" "$root/docs"
node "$root/web/lesson_screenshots.mjs" "$root/docs"
