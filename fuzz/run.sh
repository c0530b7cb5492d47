#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, from seeds made of the known-answer vectors.
# usage: fuzz/run.sh BUILD_FOLDER [SECONDS_PER_TARGET]   (the folder built with -DTEMBRIS_FUZZ=ON)
# Everything a run writes (corpus, crash inputs, the dialogue's files) stays in one scratch
# folder, removed at the end; a crash input is printed so that it can be kept as a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
vectors=$root/tests/data/vectors

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/key_file" "$work/dialogue" "$work/artifacts" "$work/tmp"

# Key-file seeds: every key file of the vectors, each also cut inside its header and
# inside its data, and a public key followed by another group count's private key.
for f in "$vectors"/*.pub "$vectors"/*.priv; do
  name=$(basename "$f")
  cp "$f" "$work/key_file/$name"
  head -c 5 "$f" >"$work/key_file/$name.header_cut"
  head -c 100 "$f" >"$work/key_file/$name.data_cut"
done
cat "$vectors/g1.pub" "$vectors/g2.priv" >"$work/key_file/g1.pub+g2.priv"
# Dialogue seeds: sessions with the vectors' phrases over the files the target lays out
# (see fuzz/dialogue_fuzz.h), and the inputs that once found faults.
cp "$root"/fuzz/seeds/dialogue/* "$root"/tests/fuzz_regressions/dialogue/* "$work/dialogue/"

status=0
for target in key_file dialogue; do
  echo "-- fuzz_$target: $seconds s"
  # Absolute paths throughout: the dialogue target enters its own scratch folder (made
  # under TMPDIR) before it reads the corpus.
  if (cd "$work" && TMPDIR="$work/tmp" timeout -k 10 $((seconds + 120)) \
    "$build/fuzz/fuzz_$target" "$work/$target" \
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
