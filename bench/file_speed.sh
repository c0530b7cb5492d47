#!/usr/bin/env bash
# File speed: the program's E and D commands against openssl enc and a dd copy, medians.
#
#   bash bench/file_speed.sh            # 64 MiB and 256 MiB files, 5 runs each
#   RUNS=3 SIZES_MIB="16" bash bench/file_speed.sh
#
# Builds build/tembris in Release, makes files of random bytes, and in every run times, one
# after another on the same file: a dd copy, openssl enc -aes-128-ctr, and E then D of the
# program at 5 groups and at 1 group, each driven through standard input as a user types
# it (count, phrase, command letter, file names, X). The E and D times include starting
# the program and generating the keys. Prints the medians, the ratios the file commands
# are held to, and the peak memory of E and D.
set -euo pipefail

root=${TEMBRIS_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
runs=${RUNS:-5}
sizes=${SIZES_MIB:-"64 256"}
phrase="file speed benchmark key"

for tool in cmake openssl dd; do
  command -v "$tool" >/dev/null || { echo "file_speed: $tool is needed" >&2; exit 1; }
done
if [ ! -x /usr/bin/time ]; then
  echo "== installing time (for peak memory)"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
  else
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
  fi || echo "file_speed: could not install time; peak memory is not measured" >&2
fi

echo "== building $root/build in Release"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target tembris >/dev/null
bin=$root/build/tembris

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seconds taken by a command run with standard input from $1, to the microsecond; its
# peak memory in KiB goes to the file $work/peak_kib.
timed() {
  local input=$1 start end
  shift
  start=$(date +%s%N)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/peak" "$@" <"$input" >"$work/run.out" 2>"$work/run.err"
  else
    "$@" <"$input" >"$work/run.out" 2>"$work/run.err"
  fi
  end=$(date +%s%N)
  if [ -f "$work/peak" ]; then tail -n 1 "$work/peak" >"$work/peak_kib"; else : >"$work/peak_kib"; fi
  rm -f "$work/peak"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", (e - s) / 1e9 }'
}

# The standard input of one session: count, phrase, one file command, exit.
script() {  # groups letter input output
  printf '%s\n%s\n%s\n%s\n%s\nX\n' "$1" "$phrase" "$2" "$3" "$4" >"$work/session.$2$1"
  echo "$work/session.$2$1"
}
aes_key=(-K 000102030405060708090a0b0c0d0e0f -iv 0f0e0d0c0b0a09080706050403020100)

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times peaks
ops="dd openssl E5 D5 E1 D1"
for mib in $sizes; do
  echo "== $mib MiB: making the file and running $runs rounds"
  head -c "$((mib * 1048576))" /dev/urandom >plain
  for ((r = 1; r <= runs; ++r)); do
    for op in $ops; do
      rm -f out
      case $op in
        dd) t=$(timed /dev/null dd if=plain of=out bs=1M status=none) ;;
        openssl) t=$(timed /dev/null openssl enc -aes-128-ctr "${aes_key[@]}" -in plain -out out) ;;
        E5) t=$(timed "$(script 5 E plain cipher5)" "$bin") ;;
        D5) t=$(timed "$(script 5 D cipher5 out)" "$bin") ;;
        E1) t=$(timed "$(script 1 E plain cipher1)" "$bin") ;;
        D1) t=$(timed "$(script 1 D cipher1 out)" "$bin") ;;
      esac
      times[$mib,$op]="${times[$mib,$op]:-} $t"
      peak_kib=$(cat "$work/peak_kib")
      [ -n "$peak_kib" ] && peaks[$mib,$op]=$(( ${peaks[$mib,$op]:-0} > peak_kib ? ${peaks[$mib,$op]:-0} : peak_kib ))
      if [ "$op" = D5 ] || [ "$op" = D1 ]; then
        # Decryption gives back the file completed with zero bytes to a whole block.
        cmp -s -n "$((mib * 1048576))" plain out || { echo "file_speed: $op did not give the file back" >&2; exit 1; }
      fi
    done
  done
  rm -f plain out cipher5 cipher1
done

echo
echo "| file | operation | median s | MB/s | time / openssl | peak memory |"
echo "|---|---|---|---|---|---|"
for mib in $sizes; do
  base=$(median ${times[$mib,openssl]})
  for op in $ops; do
    m=$(median ${times[$mib,$op]})
    case $op in
      dd) name="dd copy" ;; openssl) name="openssl enc -aes-128-ctr" ;;
      E5) name="tembris E, 5 groups" ;; D5) name="tembris D, 5 groups" ;;
      E1) name="tembris E, 1 group" ;; D1) name="tembris D, 1 group" ;;
    esac
    peak=${peaks[$mib,$op]:-}
    awk -v mib="$mib" -v name="$name" -v m="$m" -v b="$base" -v p="$peak" 'BEGIN {
      printf "| %d MiB | %s | %.3f | %.0f | %.2f | %s |\n", mib, name, m, mib * 1.048576 / m, m / b,
             (p == "" ? "-" : sprintf("%.1f MiB", p / 1024)) }'
  done
done

echo
echo "Targets (5 groups unless named): E at most 1.2 x openssl, D at most 4 x openssl,"
echo "1 group per byte at most 2 x 5 groups, peak memory of E and D under 16 MiB."
status=0
for mib in $sizes; do
  base=$(median ${times[$mib,openssl]})
  e5=$(median ${times[$mib,E5]}); d5=$(median ${times[$mib,D5]})
  e1=$(median ${times[$mib,E1]}); d1=$(median ${times[$mib,D1]})
  for check in "E/openssl $e5 $base 1.2" "D/openssl $d5 $base 4" \
               "E1/E5 $e1 $e5 2" "D1/D5 $d1 $d5 2"; do
    set -- $check
    if awk -v a="$2" -v b="$3" -v lim="$4" 'BEGIN { exit !(a / b <= lim) }'; then verdict=met; else verdict=MISSED; status=1; fi
    awk -v mib="$mib" -v what="$1" -v a="$2" -v b="$3" -v lim="$4" -v v="$verdict" \
      'BEGIN { printf "  %d MiB  %-9s %.2f (at most %s)  %s\n", mib, what, a / b, lim, v }'
  done
  for op in E5 D5 E1 D1; do
    peak=${peaks[$mib,$op]:-}
    [ -z "$peak" ] && continue
    if [ "$peak" -lt 16384 ]; then verdict=met; else verdict=MISSED; status=1; fi
    printf '  %d MiB  %-9s peak %.1f MiB (under 16)  %s\n' "$mib" "$op" "$(awk -v p="$peak" 'BEGIN { print p / 1024 }')" "$verdict"
  done
done
exit $status
