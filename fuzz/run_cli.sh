#!/usr/bin/env bash
# Runs the command line's fuzz targets (the framed reader, the argument lists) for a
# bounded time each, from the seeds in fuzz/seeds.
# usage: fuzz/run_cli.sh BUILD_FOLDER [SECONDS_PER_TARGET]   (built with -DTEMBRIS_FUZZ=ON)
# A crash input is printed so that it can be kept as a test; everything else a run writes
# stays in one scratch folder, removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-fuzz-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/artifacts" "$work/tmp"

status=0
for target in framed_reader arguments; do
  mkdir -p "$work/$target"
  cp "$root/fuzz/seeds/$target"/* "$work/$target/"
  echo "-- fuzz_$target: $seconds s"
  # Absolute paths: the arguments target enters its own scratch folder (under TMPDIR)
  # before it reads the corpus. Allocation stacks are left out of ASan's bookkeeping,
  # which costs more than the commands themselves; rerun a crash input without that.
  if (cd "$work" && TMPDIR="$work/tmp" ASAN_OPTIONS=malloc_context_size=0 \
    timeout -k 10 $((seconds + 120)) "$build/fuzz/fuzz_$target" "$work/$target" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/$target-" -close_fd_mask=3 \
    >"$work/$target.log" 2>&1); then
    grep -E '^(#[0-9]+[[:space:]]+DONE|Done)' "$work/$target.log" || true
  else
    status=1
    echo "fuzz_$target FAILED:"
    tail -n 60 "$work/$target.log"
    for input in "$work/artifacts/$target-"*; do
      [ -e "$input" ] || continue
      echo "input $(basename "$input"):"
      od -A d -c "$input" | head -n 40
    done
  fi
done
exit $status
