#!/usr/bin/env bash
# Remakes docs/tembris.html from the sources: the web preset's build (Emscripten), then
# the page copied into docs/. Run it after a change to the engine, the pictures, the
# attack or web/, and commit the page.
# usage: web/make_page.sh [OUTPUT]   (default docs/tembris.html)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/docs/tembris.html}
cd "$root"
for tool in em++ cmake; do
  command -v "$tool" >/dev/null || {
    echo "make_page.sh: $tool is missing (apt-get install emscripten node-acorn cmake)" >&2
    exit 1
  }
done
# Emscripten's own scripts need Debian's node modules even under another node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${TEMBRIS_JOBS:-4}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A build folder configured by another generator or toolchain is made again.
if ! cmake --preset web >"$log" 2>&1; then
  rm -rf build-web
  cmake --preset web >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
cmake --build --preset web -j "$jobs" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cp build-web/web/tembris.html "$output.tmp"
mv "$output.tmp" "$output"
cmake -DSOURCE_ROOT="$root" -DPAGE="$output" -P web/check_page.cmake
