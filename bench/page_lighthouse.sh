#!/usr/bin/env bash
# Lighthouse's four scores for the browser page served locally, on a phone (its mobile run)
# and a desktop: performance, accessibility, best practices and SEO. A benchmark, not a
# gate: the scores move with the machine. Needs npm ci (lighthouse) and Chromium.
# usage: bench/page_lighthouse.sh [PAGE]   (default docs/tembris.html)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$(realpath "${1:-$root/docs/tembris.html}")
lighthouse=$root/node_modules/.bin/lighthouse
[ -x "$lighthouse" ] || { echo "page_lighthouse.sh: run npm ci first" >&2; exit 1; }
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
cp "$page" "$work/tembris.html"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/tembris.html')" \
    2>/dev/null && break
  sleep 0.1
done
flags="--headless=new --disable-gpu --no-first-run"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
for form in mobile desktop; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=/usr/bin/chromium "$lighthouse" "http://127.0.0.1:$port/tembris.html" \
    "${preset[@]}" --quiet --chrome-flags="$flags" --output=json \
    --output-path="$work/$form.json" --only-categories=performance,accessibility,best-practices,seo
  node -e '
    const r = require(process.argv[1]);
    const score = (c) => Math.round(r.categories[c].score * 100);
    const failed = Object.values(r.audits)
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === "binary")
      .map((a) => a.id);
    console.log(`${process.argv[2].padEnd(7)} performance ${score("performance")}, ` +
      `accessibility ${score("accessibility")}, best practices ${score("best-practices")}, ` +
      `SEO ${score("seo")}` + (failed.length ? ` (failed: ${failed.join(", ")})` : ""));
  ' "$work/$form.json" "$form"
done
