#!/usr/bin/env bash
# The page's engine alone in node against the native program, in the same rounds, on one
# processor: the engine as the page's worker starts and calls it (bench/page_speed.js),
# timing its streamed encryption of a file and decryption of the framed file it made;
# the program's encrypt and decrypt at -j 1, with its default kernel and with
# TEMBRIS_KERNEL=portable (the same C++ the page compiles). Prints medians, the ratios
# paired round by round (the median of the rounds' ratios) with the median load average
# of their rounds, and each target met or missed (exit status 1 if any is missed).
#
#   bash bench/page_speed.sh                       # 64 MiB, 5 groups, 9 rounds
#   ROUNDS=7 SIZE_MIB=32 GROUP_COUNT=1 CPU=3 bash bench/page_speed.sh
#
# The page is docs/tembris.html, remade first into the work folder when it is not current
# with its sources; PAGE=... names another page, or an engine's .js with its .wasm beside
# it, taken as it is. The program is built in Release in build-speed (tests and benchmarks
# off) unless TEMBRIS_PROGRAM names one. The files live in a folder of build-speed. Both
# run under taskset -c CPU (default: the last processor). The engine's time covers its tables and the job, not starting node or
# making the keys; the program's is its whole run (start, key generation, tables, reading
# and writing the page-cached file), which favours the engine. The framed file the engine
# makes must be the program's, byte for byte, and its decryption the input again.
set -euo pipefail

root=${TEMBRIS_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
build=${TEMBRIS_SPEED_BUILD:-$root/build-speed}
rounds=${ROUNDS:-9}
if [ "$rounds" -lt 5 ]; then
  echo "page_speed: $rounds rounds is too few for a median of paired rounds; running 5" >&2
  rounds=5
fi
mib=${SIZE_MIB:-64}
groups=${GROUP_COUNT:-5}
cpu=${CPU:-$(($(nproc) - 1))}
page=${PAGE:-$root/docs/tembris.html}

for tool in node taskset cmake; do
  command -v "$tool" >/dev/null || { echo "page_speed: $tool is missing" >&2; exit 2; }
done

mkdir -p "$build"
work=$(mktemp -d "${TEMBRIS_SPEED_WORK:-$build}/page-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ -z "${PAGE:-}" ] &&
  ! cmake -DSOURCE_ROOT="$root" -DPAGE="$page" -P "$root/web/check_page.cmake" >/dev/null 2>&1; then
  echo "== $page is not current with its sources: remaking the page into $work"
  bash "$root/web/make_page.sh" "$work/tembris.html" >/dev/null
  page=$work/tembris.html
fi

if [ -n "${TEMBRIS_PROGRAM:-}" ]; then
  bin=$(cd "$(dirname "$TEMBRIS_PROGRAM")" && pwd)/$(basename "$TEMBRIS_PROGRAM")
else
  echo "== building $build in Release (tests and benchmarks off)"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTEMBRIS_BUILD_TESTS=OFF \
    -DTEMBRIS_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j 4 --target tembris >/dev/null
  bin=$build/tembris
fi

cd "$work"
echo "page speed benchmark key" >phrase
head -c "$((mib * 1048576))" /dev/urandom >plain
one=(taskset -c "$cpu")

# Milliseconds of one run of the program; its output must not exist yet.
native() {  # kernel command input output
  local kernel=$1 command=$2 input=$3 output=$4 start end
  rm -f "$output"
  start=$(date +%s%N)
  TEMBRIS_KERNEL=$kernel "${one[@]}" "$bin" "$command" -j 1 -q -g "$groups" \
    --phrase-file phrase -o "$output" "$input" || { echo "page_speed: $command failed" >&2; exit 1; }
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e6 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
load_now() { cut -d' ' -f1 /proc/loadavg; }

declare -A times loads
# An empty TEMBRIS_KERNEL lets the processor decide, as when it is unset.
kernel_default=
echo "== $mib MiB, $groups groups, $rounds rounds on processor $cpu (load $(cut -d' ' -f1-3 /proc/loadavg))"
for ((r = 1; r <= rounds; ++r)); do
  load=$(load_now)
  # The engine's job and the program's runs alternate in order from round to round.
  if ((r % 2)); then order="page native"; else order="native page"; fi
  for side in $order; do
    if [ "$side" = page ]; then
      rm -f page.enc
      answer=$("${one[@]}" node "$root/bench/page_speed.js" "$page" plain "$groups" phrase page.enc)
      times[pE]+=" $(sed -E 's/.*"encrypt_ms":([0-9.]+).*/\1/' <<<"$answer")"
      times[pD]+=" $(sed -E 's/.*"decrypt_ms":([0-9.]+).*/\1/' <<<"$answer")"
    else
      times[nE]+=" $(native "$kernel_default" encrypt plain native.enc)"
      times[nD]+=" $(native "$kernel_default" decrypt native.enc native.out)"
      times[qE]+=" $(native portable encrypt plain portable.enc)"
      times[qD]+=" $(native portable decrypt portable.enc portable.out)"
    fi
  done
  loads[r]=$load
  if [ "$r" = 1 ]; then
    cmp -s page.enc native.enc || { echo "page_speed: the engine's framed file is not the program's" >&2; exit 1; }
    cmp -s native.out plain && cmp -s portable.out plain && cmp -s portable.enc native.enc ||
      { echo "page_speed: the program's kernels disagree" >&2; exit 1; }
  fi
done

echo "median ms"
for row in "pE engine in node: encrypt" "pD engine in node: decrypt" \
  "nE program -j 1: encrypt" "nD program -j 1: decrypt" \
  "qE program -j 1, portable kernel: encrypt" "qD program -j 1, portable kernel: decrypt"; do
  key=${row%% *}
  read -ra all <<<"${times[$key]}"
  printf '  %-44s %10.1f\n' "${row#* }" "$(median "${all[@]}")"
done

missed=0
echo "ratios, median of the rounds' own         median   target   load"
for target in "pE nE 4.0 encrypt, engine / program" "pD nD 6.0 decrypt, engine / program" \
  "pE qE 1.7 encrypt, engine / program (portable)" "pD qD 1.4 decrypt, engine / program (portable)"; do
  read -r top bottom most label <<<"$target"
  read -ra tops <<<"${times[$top]}"
  read -ra bottoms <<<"${times[$bottom]}"
  ratios=()
  for ((i = 0; i < rounds; ++i)); do
    ratios+=("$(awk -v a="${tops[i]}" -v b="${bottoms[i]}" 'BEGIN { printf "%.3f", a / b }')")
  done
  ratio=$(median "${ratios[@]}")
  verdict=$(awk -v r="$ratio" -v m="$most" 'BEGIN { print (r <= m) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || missed=1
  printf '  %-40s %6.2f  <= %-5s %-6s %s\n' "$label" "$ratio" "$most" "$verdict" \
    "$(median "${loads[@]}")"
done
if [ "$(awk -v l="$(median "${loads[@]}")" 'BEGIN { print (l < 2) }')" = 0 ]; then
  echo "page_speed: the machine was not quiet (load average 2 or more): take the figures again on a quiet one"
fi
exit $missed
