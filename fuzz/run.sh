#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, from seeds made of the known-answer vectors,
# and prints how many inputs each one tried and how fast.
# Everything a run writes (corpus, logs, the dialogue's files) stays in one scratch folder,
# removed at the end; an input that found a fault is printed and copied to fuzz-out/, to be
# kept as a regression input in tests/fuzz_regressions/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat >&2 <<'TEXT'
usage: fuzz/run.sh BUILD_FOLDER [SECONDS_PER_TARGET] [-j JOBS] [-n INPUTS] [-t TARGET]...
  BUILD_FOLDER        a build made with -DTEMBRIS_FUZZ=ON (below)
  SECONDS_PER_TARGET  how long each target runs at most (default 60)
  -j JOBS             run each target on JOBS cores at once (libFuzzer's -jobs and
                      -workers, over one shared corpus); default 1
  -n INPUTS           stop each target once it has tried INPUTS inputs in all
  -t TARGET           run only this target (repeatable): key_file, dialogue,
                      framed_reader, arguments (default: all)
Make a fuzz build with:
  cmake -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEMBRIS_FUZZ=ON -DTEMBRIS_WERROR=ON -DTEMBRIS_BUILD_TESTS=OFF -DTEMBRIS_BUILD_BENCH=OFF
  cmake --build build-fuzz -j4
TEXT
  exit 2
}

# Every fuzz/NAME_target.cpp is a target, built as fuzz_NAME.
all_targets=()
for source in "$root"/fuzz/*_target.cpp; do
  name=$(basename "$source" _target.cpp)
  all_targets+=("$name")
done

build=
seconds=60
jobs=1
inputs_wanted=
targets=()
positional=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -t) [ $# -ge 2 ] || usage; targets+=("$2"); shift 2 ;;
    -n) [ $# -ge 2 ] || usage; inputs_wanted=$2; shift 2 ;;
    -h | --help) usage ;;
    -*) echo "fuzz/run.sh: unknown option $1" >&2; usage ;;
    *)
      case $positional in
        0) build=$1 ;;
        1) seconds=$1 ;;
        *) echo "fuzz/run.sh: too many arguments" >&2; usage ;;
      esac
      positional=$((positional + 1))
      shift
      ;;
  esac
done
[ -n "$build" ] || usage
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz/run.sh: SECONDS_PER_TARGET must be a whole number of seconds, not '$seconds'" >&2; usage; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz/run.sh: JOBS must be a whole number, not '$jobs'" >&2; usage; }
[ -z "$inputs_wanted" ] || [[ "$inputs_wanted" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz/run.sh: INPUTS must be a whole number, not '$inputs_wanted'" >&2; usage; }
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
[ -d "$build" ] || { echo "fuzz/run.sh: no build folder $build" >&2; usage; }
build=$(cd "$build" && pwd)
for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ]; then
    echo "fuzz/run.sh: $build has no fuzz target fuzz_$target (targets: ${all_targets[*]})" >&2
    usage
  fi
done

vectors=$root/tests/data/vectors
work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/artifacts" "$work/tmp"
for target in "${all_targets[@]}"; do
  mkdir -p "$work/$target"
done

# Key-file seeds: every key file of the vectors, each also cut inside its header and
# inside its data, and a public key followed by another group count's private key.
for f in "$vectors"/*.pub "$vectors"/*.priv; do
  name=$(basename "$f")
  cp "$f" "$work/key_file/$name"
  head -c 5 "$f" >"$work/key_file/$name.header_cut"
  head -c 100 "$f" >"$work/key_file/$name.data_cut"
done
cat "$vectors/g1.pub" "$vectors/g2.priv" >"$work/key_file/g1.pub+g2.priv"
# Every target's own seeds (the dialogue's are sessions with the vectors' phrases over the
# files its harness lays out, see fuzz/dialogue_fuzz.h), and the inputs that once found
# faults.
for target in "${all_targets[@]}"; do
  for kept in "$root/fuzz/seeds/$target" "$root/tests/fuzz_regressions/$target"; do
    if [ -d "$kept" ]; then
      cp "$kept"/* "$work/$target/"
    fi
  done
done

# The allocator's quarantine is kept small, so that freed memory is reused while it is
# still mapped: the default quarantine sends every new buffer to fresh pages.
asan_options=${ASAN_OPTIONS:-quarantine_size_mb=16}

# The inputs one libFuzzer log reports as tried: its last "#N" line.
tried() {
  grep -aE '^#[0-9]+' "$1" | tail -n 1 | sed -E 's/^#([0-9]+).*/\1/'
}

status=0
for target in "${targets[@]}"; do
  limits=(-max_total_time="$seconds")
  if [ -n "$inputs_wanted" ]; then
    limits+=(-runs=$(((inputs_wanted + jobs - 1) / jobs)))
  fi
  logs=$work/$target-logs
  mkdir -p "$logs"
  if [ "$jobs" -gt 1 ]; then
    echo "-- fuzz_$target: at most $seconds s on $jobs cores${inputs_wanted:+, $inputs_wanted inputs}"
    # Each worker fuzzes the whole time and writes its log as fuzz-K.log in the folder it
    # starts in; all of them add to and reload from the one corpus.
    parallel=(-jobs="$jobs" -workers="$jobs")
  else
    echo "-- fuzz_$target: at most $seconds s${inputs_wanted:+, $inputs_wanted inputs}"
    parallel=()
  fi
  options=$asan_options
  if [ "$target" = arguments ] || [ "$target" = key_file ]; then
    # Allocation stacks are left out of ASan's bookkeeping, which costs more than the
    # commands (or the key files' reads) themselves; rerun a fault's input without this
    # for them.
    options+=:malloc_context_size=0
  fi
  if [ "$target" = key_file ] && [ -z "${ASAN_OPTIONS:-}" ]; then
    # An input frees about 175 KiB in some 500 pieces, most of them small (the key sets
    # the readers make, the block tables' builders): a freed piece is handed out again once
    # the quarantine has passed it, by then far out of the processor's caches, and those
    # misses cost more than the reads. 4 MiB still hold the frees of some 20 inputs: a
    # use after free within an input, or in the next ones, is still reported.
    options+=:quarantine_size_mb=4
  fi
  started=$(date +%s)
  # Absolute paths throughout: the dialogue target enters its own scratch folder (made
  # under TMPDIR) at its first input.
  (cd "$logs" && ASAN_OPTIONS=$options TMPDIR="$work/tmp" timeout -k 10 $((seconds + 120)) \
    "$build/fuzz/fuzz_$target" "$work/$target" "${parallel[@]}" "${limits[@]}" \
    -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/$target-" \
    -close_fd_mask=3 >"$logs/main.log" 2>&1) || true
  took=$(($(date +%s) - started))
  if [ "$jobs" -gt 1 ]; then
    worker_logs=("$logs"/fuzz-*.log)
  else
    worker_logs=("$logs/main.log")
  fi
  total=0
  ended=0
  rates=0
  for log in "${worker_logs[@]}"; do
    [ -e "$log" ] || continue
    total=$((total + $(tried "$log" || echo 0)))
    done_line=$(grep -aE '^#[0-9]+[[:space:]]+DONE' "$log" || true)
    if [ -n "$done_line" ]; then
      ended=$((ended + 1))
      # libFuzzer's own rate for the process: inputs per second of its run.
      rates=$((rates + $(sed -E 's/.*exec\/s: ([0-9]+).*/\1/' <<<"$done_line")))
    fi
  done
  found=$(find "$work/artifacts" -name "$target-*" | wc -l)
  if [ "$found" -eq 0 ] && [ "$ended" -eq "$jobs" ]; then
    echo "fuzz_$target: $total inputs in $took s on $jobs core(s), $((rates / jobs)) inputs/s" \
      "per core (libFuzzer's exec/s); nothing found"
  else
    status=1
    echo "fuzz_$target FAILED after $total inputs in $took s:"
    for log in "${worker_logs[@]}"; do
      if ! grep -qaE '^#[0-9]+[[:space:]]+DONE' "$log"; then
        tail -n 60 "$log"
      fi
    done
    for input in "$work/artifacts/$target-"*; do
      [ -e "$input" ] || continue
      # Kept outside the scratch folder, to be replayed and stored as a regression input.
      mkdir -p "$root/fuzz-out"
      cp "$input" "$root/fuzz-out/"
      echo "input $(basename "$input") (kept as fuzz-out/$(basename "$input")):"
      od -A d -c "$input" | head -n 40
    done
  fi
done
exit $status
