#!/usr/bin/env bash
# File speed: the program's E and D (and the command line's encrypt and decrypt, when the
# built program has them) against openssl enc -aes-128-ctr and a dd copy.
#
#   bash bench/file_speed.sh                  # one 256 MiB file, 11 rounds
#   ROUNDS=5 SIZE_MIB=64 bash bench/file_speed.sh
#
# Builds the program in Release in a folder of its own (build-speed, tests and benchmarks
# off) and installs nothing: a tool that is missing is named and what needs it skipped.
# Every round runs each operation once, one after another on the same page-cached file,
# so that a change in the machine's load falls on all of them alike. E and D are driven
# through standard input as a user types them (count, phrase, command letter, file
# names, X); their times include starting the program, generating the keys and building
# the tables. Prints medians, the ratio to openssl paired round by round (the median of
# the rounds' ratios), peak memory, and each target met or missed (exit status 1 if any
# is missed).
set -euo pipefail

root=${TEMBRIS_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
build=${TEMBRIS_SPEED_BUILD:-$root/build-speed}
rounds=${ROUNDS:-11}
mib=${SIZE_MIB:-256}
phrase="file speed benchmark key"

have() { command -v "$1" >/dev/null 2>&1; }
skipped=()
for tool in cmake; do
  have "$tool" || { echo "file_speed: $tool is missing; nothing can be built" >&2; exit 2; }
done
have openssl || skipped+=("openssl (no AES-CTR baseline, no ratios)")
have dd || skipped+=("dd (no copy baseline)")
[ -x /usr/bin/time ] || skipped+=("/usr/bin/time (no peak memory)")
for s in "${skipped[@]}"; do echo "file_speed: skipping $s" >&2; done

echo "== building $build in Release (tests and benchmarks off)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTEMBRIS_BUILD_TESTS=OFF \
  -DTEMBRIS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 4 --target tembris >/dev/null
bin=$build/tembris

# The command line front end, measured only where the built program has it.
cli=0
if "$bin" encrypt --help </dev/null >/dev/null 2>&1; then
  cli=1
else
  echo "file_speed: skipping the command line (tembris encrypt --help does not succeed)" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s' "$phrase" >phrase

# Seconds taken by a command run with standard input from $1, to the microsecond; its
# peak memory in KiB goes to the file peak_kib (empty without /usr/bin/time).
timed() {
  local input=$1 start end
  shift
  : >peak_kib
  start=$(date +%s%N)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o peak "$@" <"$input" >run.out 2>run.err
    tail -n 1 peak >peak_kib
  else
    "$@" <"$input" >run.out 2>run.err
  fi
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", (e - s) / 1e9 }'
}

# The standard input of one session: count, phrase, one file command, exit.
session() {  # groups letter input output
  printf '%s\n%s\n%s\n%s\n%s\nX\n' "$1" "$phrase" "$2" "$3" "$4" >"session.$2$1"
  echo "session.$2$1"
}
aes_key=(-K 000102030405060708090a0b0c0d0e0f -iv 0f0e0d0c0b0a09080706050403020100)

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ops=""
have dd && ops+=" dd"
have openssl && ops+=" openssl"
ops+=" E5 D5 E1 D1"
[ "$cli" = 1 ] && ops+=" cE5 cD5 cE1 cD1"
# The attack, from the public key alone, beside decrypt with the key set.
attack=0
if [ "$cli" = 1 ] && "$bin" attack --help </dev/null >/dev/null 2>&1; then
  attack=1
  ops+=" cA5 cA1"
  for g in 5 1; do "$bin" keygen -g "$g" --phrase-file phrase -o "key$g.pub"; done
fi

declare -A times peaks ratios
echo "== $mib MiB: making the file and running $rounds rounds"
head -c "$((mib * 1048576))" /dev/urandom >plain
for ((r = 1; r <= rounds; ++r)); do
  declare -A this=()
  for op in $ops; do
    # Every operation writes a file that does not exist yet: truncating the previous
    # round's 256 MiB would be charged to whoever opens it.
    rm -f out
    case $op in
      E5 | E1) rm -f "cipher${op#E}" ;;
      cE5 | cE1) rm -f "ccipher${op#cE}" ;;
    esac
    case $op in
      dd) t=$(timed /dev/null dd if=plain of=out bs=1M status=none) ;;
      openssl) t=$(timed /dev/null openssl enc -aes-128-ctr "${aes_key[@]}" -in plain -out out) ;;
      E5) t=$(timed "$(session 5 E plain cipher5)" "$bin") ;;
      D5) t=$(timed "$(session 5 D cipher5 out)" "$bin") ;;
      E1) t=$(timed "$(session 1 E plain cipher1)" "$bin") ;;
      D1) t=$(timed "$(session 1 D cipher1 out)" "$bin") ;;
      cE5) t=$(timed /dev/null "$bin" encrypt --raw -g 5 --phrase-file phrase -o ccipher5 plain) ;;
      cD5) t=$(timed /dev/null "$bin" decrypt --raw -g 5 --phrase-file phrase -o out ccipher5) ;;
      cE1) t=$(timed /dev/null "$bin" encrypt --raw -g 1 --phrase-file phrase -o ccipher1 plain) ;;
      cD1) t=$(timed /dev/null "$bin" decrypt --raw -g 1 --phrase-file phrase -o out ccipher1) ;;
      cA5 | cA1) t=$(timed /dev/null "$bin" attack --raw -k "key${op#cA}.pub" -o out "ccipher${op#cA}") ;;
    esac
    this[$op]=$t
    times[$op]="${times[$op]:-} $t"
    peak_kib=$(cat peak_kib)
    [ -n "$peak_kib" ] && peaks[$op]=$(( ${peaks[$op]:-0} > peak_kib ? ${peaks[$op]:-0} : peak_kib ))
    case $op in
      D5 | D1 | cD5 | cD1 | cA5 | cA1)
        # Decryption gives back the file completed with zero bytes to a whole block.
        cmp -s -n "$((mib * 1048576))" plain out ||
          { echo "file_speed: $op did not give the file back" >&2; exit 1; } ;;
    esac
  done
  # Ratios paired within the round.
  for op in $ops; do
    if [ -n "${this[openssl]:-}" ]; then
      ratios[$op]="${ratios[$op]:-} $(awk -v a="${this[$op]}" -v b="${this[openssl]}" 'BEGIN { printf "%.6f", a / b }')"
    fi
    case $op in
      cA*) ratios[$op/decrypt]="${ratios[$op/decrypt]:-} $(awk -v a="${this[$op]}" -v b="${this[cD${op#cA}]}" 'BEGIN { printf "%.6f", a / b }')" ;;
      c*) ratios[$op/dialogue]="${ratios[$op/dialogue]:-} $(awk -v a="${this[$op]}" -v b="${this[${op#c}]}" 'BEGIN { printf "%.6f", a / b }')" ;;
    esac
  done
  unset this
  printf '.'
done
echo
rm -f plain out cipher5 cipher1 ccipher5 ccipher1 key5.pub key1.pub

name_of() {
  case $1 in
    dd) echo "dd copy, bs=1M" ;; openssl) echo "openssl enc -aes-128-ctr" ;;
    E5) echo "tembris E, 5 groups" ;; D5) echo "tembris D, 5 groups" ;;
    E1) echo "tembris E, 1 group" ;; D1) echo "tembris D, 1 group" ;;
    cE5) echo "tembris encrypt --raw -g 5" ;; cD5) echo "tembris decrypt --raw -g 5" ;;
    cE1) echo "tembris encrypt --raw -g 1" ;; cD1) echo "tembris decrypt --raw -g 1" ;;
    cA5) echo "tembris attack --raw, 5 groups" ;; cA1) echo "tembris attack --raw, 1 group" ;;
  esac
}

echo
echo "| $mib MiB file, $rounds rounds | median s | MB/s | time / openssl | peak memory |"
echo "|---|---|---|---|---|"
for op in $ops; do
  m=$(median ${times[$op]})
  ratio=-
  [ -n "${ratios[$op]:-}" ] && ratio=$(median ${ratios[$op]})
  awk -v mib="$mib" -v name="$(name_of "$op")" -v m="$m" -v q="$ratio" -v p="${peaks[$op]:-}" 'BEGIN {
    printf "| %s | %.3f | %.0f | %s | %s |\n", name, m, mib * 1.048576 / m,
           (q == "-" ? "-" : sprintf("%.2f", q)), (p == "" ? "-" : sprintf("%.1f MiB", p / 1024)) }'
done

echo
echo "Targets:"
status=0
verdict() {  # what value limit
  local v
  if awk -v a="$2" -v lim="$3" 'BEGIN { exit !(a <= lim) }'; then v=met; else v=MISSED; status=1; fi
  awk -v what="$1" -v a="$2" -v lim="$3" -v v="$v" 'BEGIN { printf "  %-30s %.2f (at most %s)  %s\n", what, a, lim, v }'
}
if [ -n "${ratios[E5]:-}" ]; then
  verdict "E, 5 groups / openssl" "$(median ${ratios[E5]})" 0.5
  verdict "D, 5 groups / openssl" "$(median ${ratios[D5]})" 1.2
  verdict "E, 1 group / openssl" "$(median ${ratios[E1]})" 0.6
  verdict "D, 1 group / openssl" "$(median ${ratios[D1]})" 1.0
fi
if [ "$cli" = 1 ]; then
  for op in cE5 cD5 cE1 cD1; do
    verdict "$(name_of "$op") / ${op:1:1}" "$(median ${ratios[$op/dialogue]})" 1.10
  done
fi
if [ "$attack" = 1 ]; then
  for op in cA5 cA1; do
    verdict "$(name_of "$op") / decrypt" "$(median ${ratios[$op/decrypt]})" 1.25
  done
fi
for op in E5 D5 E1 D1 cE5 cD5 cE1 cD1 cA5 cA1; do
  [ -z "${peaks[$op]:-}" ] && continue
  peak=${peaks[$op]}
  if [ "$peak" -lt 16384 ]; then v=met; else v=MISSED; status=1; fi
  printf '  %-30s peak %.1f MiB (under 16)  %s\n' "$(name_of "$op")" "$(awk -v p="$peak" 'BEGIN { print p / 1024 }')" "$v"
done
echo "  load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
exit $status
