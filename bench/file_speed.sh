#!/usr/bin/env bash
# File speed: the program's E and D (and the command line's encrypt, decrypt and attack,
# when the built program has them, at one job and at the default jobs, and under
# taskset -c 0,1) against cat, a dd copy, openssl enc -aes-128-ctr and age, in one run;
# and a 4 KiB file through encrypt -k and decrypt --private-key, at the default jobs, at
# -j 1 and against age, where start-up is nearly all of the time.
#
#   bash bench/file_speed.sh                  # one 256 MiB file, 11 rounds
#   ROUNDS=7 SIZE_MIB=64 SMALL_RUNS=20 bash bench/file_speed.sh
#   SIZES="4K 1M 16M" CORE_SETS="0-4" bash bench/file_speed.sh   # the size rows alone: below
#
# Then, for every size of SIZES (by default 4 KiB, 64 KiB, 1 MiB, 4, 8, 16 and 256 MiB and
# 1 GiB) and every processor set of CORE_SETS (by default five processors, 0-4, and two,
# 0,1), pinned with taskset: cat, and encrypt, decrypt and attack (framed, by key file) at
# -j 1 and at the default jobs, each against cat of its own input, the default against
# -j 1 (no knee: at most 1.05 at every size), and their page faults; and tembris --version
# against /bin/true. Runs of files under 1 MiB are timed SMALL_RUNS at a time. SIZES=none
# skips them; SIZES alone (with ROUNDS) runs them without the 256 MiB rounds above when
# ONLY_SIZES=1.
#
# Builds the program in Release in a folder of its own (build-speed, tests and benchmarks
# off), or measures the one TEMBRIS_SPEED_BIN names. age (Debian's age) is installed when
# missing and this runs as root with apt-get; any other tool that is missing is named and what needs it skipped. The files live in a
# folder of the build folder, on the repository's disk (not a tmpfs), so that output goes
# to the disk of the input. At least 7 rounds; each row shows the median load average
# (1 minute) of its own runs, and the run says whether it started quiet (under 2).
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
if [ "$rounds" -lt 7 ]; then
  echo "file_speed: $rounds rounds is too few for a median of paired rounds; running 7" >&2
  rounds=7
fi
mib=${SIZE_MIB:-256}
small_runs=${SMALL_RUNS:-20}
phrase="file speed benchmark key"

have() { command -v "$1" >/dev/null 2>&1; }
skipped=()
for tool in cmake; do
  have "$tool" || { echo "file_speed: $tool is missing; nothing can be built" >&2; exit 2; }
done
have openssl || skipped+=("openssl (no AES-CTR baseline, no ratios)")
have dd || skipped+=("dd (no copy baseline)")
[ -x /usr/bin/time ] || skipped+=("/usr/bin/time (no peak memory)")
if ! have age && [ "$(id -u)" = 0 ] && have apt-get; then
  echo "file_speed: installing age (Debian's age) for its rows" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends age >/dev/null 2>&1 ||
    { apt-get update >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends age >/dev/null 2>&1; } || true
fi
have age && have age-keygen || skipped+=("age (not installed and not installable here: no age rows)")
for s in "${skipped[@]}"; do echo "file_speed: skipping $s" >&2; done

if [ -n "${TEMBRIS_SPEED_BIN:-}" ]; then
  # A program built elsewhere (another commit's, to set beside this one); its files go to $build.
  bin=$(cd "$(dirname "$TEMBRIS_SPEED_BIN")" && pwd)/$(basename "$TEMBRIS_SPEED_BIN")
  mkdir -p "$build"
else
  echo "== building $build in Release (tests and benchmarks off)"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTEMBRIS_BUILD_TESTS=OFF \
    -DTEMBRIS_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j 4 --target tembris >/dev/null
  bin=$build/tembris
fi

# The command line front end, measured only where the built program has it.
cli=0
if "$bin" encrypt --help </dev/null >/dev/null 2>&1; then
  cli=1
else
  echo "file_speed: skipping the command line (tembris encrypt --help does not succeed)" >&2
fi

work=$(mktemp -d "${TEMBRIS_SPEED_WORK:-$build}/speed-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ "$(stat -f -c %T "$work" 2>/dev/null)" = tmpfs ]; then
  echo "file_speed: $work is on a tmpfs, not a disk: the times are memory's" >&2
fi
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

# The taskset runs need the tool and processors 0 and 1.
pair=0
if have taskset && taskset -c 0,1 true 2>/dev/null; then
  pair=1
else
  skipped+=("taskset -c 0,1 (no two-processor runs)")
  echo "file_speed: skipping the two-processor runs (taskset -c 0,1)" >&2
fi

ops="cat"
have dd && ops+=" dd"
have openssl && ops+=" openssl"
aged=0
if have age && have age-keygen; then
  aged=1
  age-keygen -o age.key 2>/dev/null
  recipient=$(age-keygen -y age.key)
  ops+=" age aged"
fi
ops+=" E5 D5 E1 D1"
# The attack, from the public key alone, beside decrypt with the key set.
attack=0
if [ "$cli" = 1 ] && "$bin" attack --help </dev/null >/dev/null 2>&1; then
  attack=1
fi
if [ "$cli" = 1 ]; then
  # Raw at one job (the pump's loop without threads), raw and framed at the default jobs,
  # framed at one job beside raw at one job (the framed form's own cost: its CRC-32). A
  # command runs right after the one it is paired with, so that the other work of the
  # round (the writeback of what the commands between them wrote, above all) falls on
  # both alike.
  ops+=" cE5 f1E5 cD5 cE1 cD1 rE5 rD5"
  [ "$attack" = 1 ] && ops+=" cA5"
  ops+=" rE1 rD1"
  [ "$attack" = 1 ] && ops+=" cA1"
  ops+=" fE5 fD5 fE1 fD1"
  if [ "$pair" = 1 ]; then
    ops+=" pcat pE5 pE5j1 pD5 pD5j1"
    [ "$attack" = 1 ] && ops+=" pA5"
  fi
  for g in 5 1; do
    "$bin" keygen -g "$g" --phrase-file phrase -o "key$g.pub" --private-key-out "key$g.key"
  done
  # A small file: start-up, key files and tables against the whole of age's run.
  head -c 4096 /dev/urandom >small
  "$bin" encrypt -k key5.pub -o small.enc small
  ops+=" sE sE1 sD sD1"
  if [ "$aged" = 1 ]; then
    age -r "$recipient" -o small.age small
    ops+=" sage saged"
  fi
fi
jobs_default=$(nproc)
[ "$jobs_default" -gt 8 ] && jobs_default=8

declare -A times peaks ratios loads

# Seconds of one run of a small command, from the total of $small_runs runs in a row.
timed_small() {
  local start end i
  start=$(date +%s%N)
  for ((i = 0; i < small_runs; ++i)); do
    "$@" </dev/null >/dev/null 2>run.err || { echo "file_speed: $* failed" >&2; cat run.err >&2; exit 1; }
  done
  end=$(date +%s%N)
  : >peak_kib
  awk -v s="$start" -v e="$end" -v n="$small_runs" 'BEGIN { printf "%.6f", (e - s) / 1e9 / n }'
}
load_now() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo 0; }
# The reference each row is paired with, round by round, for its own targets.
declare -A paired=([f1E5]=cE5 [pE5]=pcat [pD5]=pcat [pA5]=pcat [sE]=sE1 [sD]=sD1
                   [sE1]=sage [sD1]=saged [age]=cat [aged]=cat)

# The rows by size: start-up, the first MiB, the knee between -j 1 and the default jobs.
size_rows() {
  local sizes=${SIZES:-4K 64K 1M 4M 8M 16M 256M 1G} cores_sets=${CORE_SETS:-0-4 0,1}
  have taskset || cores_sets=all
  local size bytes cores r op runs t faults
  echo
  echo "== sizes: $sizes; processors: $cores_sets; $rounds rounds; ratios are medians of paired rounds"
  # Minor page faults of one run (the second of /usr/bin/time's %R), or - without it.
  faults_of() {
    if [ -x /usr/bin/time ]; then
      /usr/bin/time -f %R -o faults "$@" </dev/null >/dev/null 2>&1 && tail -n 1 faults
    else
      echo -
    fi
  }
  # Seconds of one run, from $1 runs in a row, on the processors the shell is pinned to; the
  # output of cat goes to sout (the others write it with -o). A large output is removed
  # before, never while, the run is timed.
  pinned() {
    local n=$1 start end i sink=/dev/null
    shift
    [ "$1" = cat ] && sink=sout
    [ "$n" = 1 ] && rm -f sout
    start=$(date +%s%N)
    for ((i = 0; i < n; ++i)); do
      "$@" </dev/null >"$sink" 2>run.err || { echo "file_speed: $* failed" >&2; cat run.err >&2; exit 1; }
    done
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" -v n="$n" 'BEGIN { printf "%.6f", (e - s) / 1e9 / n }'
  }
  # The shell itself is pinned, so that no taskset runs inside the timings.
  pin() { [ "$1" != all ] && taskset -pc "$1" $$ >/dev/null; }
  local everywhere
  everywhere=$(taskset -pc $$ 2>/dev/null | sed 's/.*: //')
  local vt=() tt=() vr=()
  for ((r = 1; r <= rounds; ++r)); do
    t=$(pinned "$small_runs" /bin/true); tt+=("$t")
    local v; v=$(pinned "$small_runs" "$bin" --version); vt+=("$v")
    vr+=("$(awk -v a="$v" -v b="$t" 'BEGIN { printf "%.6f", a / b }')")
  done
  echo "| start-up, $rounds rounds of $small_runs runs | median ms a run | / /bin/true | page faults |"
  echo "|---|---|---|---|"
  awk -v m="$(median "${tt[@]}")" -v f="$(faults_of /bin/true)" 'BEGIN { printf "| /bin/true | %.3f | 1.00 | %s |\n", m * 1000, f }'
  awk -v m="$(median "${vt[@]}")" -v q="$(median "${vr[@]}")" -v f="$(faults_of "$bin" --version)" 'BEGIN { printf "| tembris --version | %.3f | %.2f | %s |\n", m * 1000, q, f }'
  for cores in $cores_sets; do
    pin "$cores"
    echo
    echo "| processors $cores | size | median ms | × cat | default / -j 1 | page faults | load |"
    echo "|---|---|---|---|---|---|---|"
    for size in $sizes; do
      case $size in
        *K) bytes=$(( ${size%K} * 1024 )) ;;
        *M) bytes=$(( ${size%M} * 1048576 )) ;;
        *G) bytes=$(( ${size%G} * 1073741824 )) ;;
        *) bytes=$size ;;
      esac
      runs=1
      [ "$bytes" -lt 1048576 ] && runs=$small_runs
      [ -f "sized.$size" ] || { head -c "$bytes" /dev/urandom >"sized.$size"; "$bin" encrypt -q -k key5.pub -o "sized.$size.enc" "sized.$size"; }
      declare -A st=() sr=() sj=() sl=()
      for ((r = 1; r <= rounds; ++r)); do
        declare -A this=()
        for op in cat E1 E D1 D A1 A; do
          sl[$op]="${sl[$op]:-} $(load_now)"
          case $op in
            cat) t=$(pinned "$runs" cat "sized.$size") ;;
            E1) t=$(pinned "$runs" "$bin" encrypt -q -j 1 -k key5.pub -o sout "sized.$size") ;;
            E) t=$(pinned "$runs" "$bin" encrypt -q -k key5.pub -o sout "sized.$size") ;;
            D1) t=$(pinned "$runs" "$bin" decrypt -q -j 1 --private-key key5.key -o sout "sized.$size.enc") ;;
            D) t=$(pinned "$runs" "$bin" decrypt -q --private-key key5.key -o sout "sized.$size.enc") ;;
            A1) t=$(pinned "$runs" "$bin" attack -q -j 1 -k key5.pub -o sout "sized.$size.enc") ;;
            A) t=$(pinned "$runs" "$bin" attack -q -k key5.pub -o sout "sized.$size.enc") ;;
          esac
          this[$op]=$t
          st[$op]="${st[$op]:-} $t"
        done
        for op in E1 E D1 D A1 A; do
          sr[$op]="${sr[$op]:-} $(awk -v a="${this[$op]}" -v b="${this[cat]}" 'BEGIN { printf "%.6f", a / b }')"
        done
        for op in E D A; do
          sj[$op]="${sj[$op]:-} $(awk -v a="${this[$op]}" -v b="${this[${op}1]}" 'BEGIN { printf "%.6f", a / b }')"
        done
        unset this
      done
      local -A words=([cat]="cat" [E1]="encrypt -j 1" [E]="encrypt" [D1]="decrypt -j 1" [D]="decrypt" [A1]="attack -j 1" [A]="attack")
      for op in cat E1 E D1 D A1 A; do
        local f j1=()
        [ "${op: -1}" = 1 ] && j1=(-j 1)
        case $op in
          cat) f=$(faults_of cat "sized.$size") ;;
          E*) f=$(faults_of "$bin" encrypt -q "${j1[@]}" -k key5.pub -o sout "sized.$size") ;;
          D*) f=$(faults_of "$bin" decrypt -q "${j1[@]}" --private-key key5.key -o sout "sized.$size.enc") ;;
          A*) f=$(faults_of "$bin" attack -q "${j1[@]}" -k key5.pub -o sout "sized.$size.enc") ;;
        esac
        local c=1.00 j=-
        [ "$op" != cat ] && c=$(median ${sr[$op]})
        [ -n "${sj[$op]:-}" ] && j=$(median ${sj[$op]})
        awk -v w="${words[$op]}" -v s="$size" -v m="$(median ${st[$op]})" -v c="$c" -v j="$j" -v f="$f" -v l="$(median ${sl[$op]})" 'BEGIN {
          printf "| %s | %s | %.3f | %.2f | %s | %s | %.1f |\n", w, s, m * 1000, c, (j == "-" ? "-" : sprintf("%.2f", j)), f, l }'
      done
      unset st sr sj sl
    done
  done
  [ -n "$everywhere" ] && taskset -pc "$everywhere" $$ >/dev/null
  rm -f sized.* sout faults
  echo "  load average after the sizes: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
}
if [ "${ONLY_SIZES:-0}" = 1 ] && [ "$cli" = 1 ]; then
  size_rows
  exit 0
fi

echo "== $mib MiB: making the file and running $rounds rounds"
head -c "$((mib * 1048576))" /dev/urandom >plain
[ "$aged" = 1 ] && age -r "$recipient" -o plain.age plain
load_before=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)
for ((r = 1; r <= rounds; ++r)); do
  declare -A this=()
  for op in $ops; do
    # Every operation writes a file that does not exist yet: truncating the previous
    # round's 256 MiB would be charged to whoever opens it.
    rm -f out
    case $op in
      E5 | E1) rm -f "cipher${op#E}" ;;
      cE5 | cE1) rm -f "ccipher${op#cE}" ;;
      fE5 | fE1) rm -f "fcipher${op#fE}" ;;
    esac
    g=${op: -1}
    [[ $op == *j1 ]] && g=5
    loads[$op]="${loads[$op]:-} $(load_now)"
    case $op in
      cat) t=$(timed /dev/null sh -c 'cat plain >out') ;;
      dd) t=$(timed /dev/null dd if=plain of=out bs=1M status=none) ;;
      openssl) t=$(timed /dev/null openssl enc -aes-128-ctr "${aes_key[@]}" -in plain -out out) ;;
      E5) t=$(timed "$(session 5 E plain cipher5)" "$bin") ;;
      D5) t=$(timed "$(session 5 D cipher5 out)" "$bin") ;;
      E1) t=$(timed "$(session 1 E plain cipher1)" "$bin") ;;
      D1) t=$(timed "$(session 1 D cipher1 out)" "$bin") ;;
      cE5) t=$(timed /dev/null "$bin" encrypt --raw -g 5 -j 1 --phrase-file phrase -o ccipher5 plain) ;;
      cD5) t=$(timed /dev/null "$bin" decrypt --raw -g 5 -j 1 --phrase-file phrase -o out ccipher5) ;;
      cE1) t=$(timed /dev/null "$bin" encrypt --raw -g 1 -j 1 --phrase-file phrase -o ccipher1 plain) ;;
      cD1) t=$(timed /dev/null "$bin" decrypt --raw -g 1 -j 1 --phrase-file phrase -o out ccipher1) ;;
      rE?) t=$(timed /dev/null "$bin" encrypt --raw -g "$g" --phrase-file phrase -o out plain) ;;
      rD?) t=$(timed /dev/null "$bin" decrypt --raw -g "$g" --phrase-file phrase -o out "ccipher$g") ;;
      fE?) t=$(timed /dev/null "$bin" encrypt -g "$g" --phrase-file phrase -o "fcipher$g" plain) ;;
      fD?) t=$(timed /dev/null "$bin" decrypt -g "$g" --phrase-file phrase -o out "fcipher$g") ;;
      pE5) t=$(timed /dev/null taskset -c 0,1 "$bin" encrypt -g 5 --phrase-file phrase -o out plain) ;;
      pE5j1) t=$(timed /dev/null taskset -c 0,1 "$bin" encrypt -j 1 -g 5 --phrase-file phrase -o out plain) ;;
      pD5) t=$(timed /dev/null taskset -c 0,1 "$bin" decrypt -g 5 --phrase-file phrase -o out fcipher5) ;;
      pD5j1) t=$(timed /dev/null taskset -c 0,1 "$bin" decrypt -j 1 -g 5 --phrase-file phrase -o out fcipher5) ;;
      cA5 | cA1) t=$(timed /dev/null "$bin" attack --raw -k "key${op#cA}.pub" -o out "ccipher${op#cA}") ;;
      age) t=$(timed /dev/null age -r "$recipient" -o out plain) ;;
      aged) t=$(timed /dev/null age -d -i age.key -o out plain.age) ;;
      f1E5) t=$(timed /dev/null "$bin" encrypt -g 5 -j 1 --phrase-file phrase -o out plain) ;;
      pcat) t=$(timed /dev/null taskset -c 0,1 sh -c 'cat plain >out') ;;
      pA5) t=$(timed /dev/null taskset -c 0,1 "$bin" attack -k key5.pub -o out fcipher5) ;;
      sE) t=$(timed_small "$bin" encrypt -k key5.pub -o sout small) ;;
      sE1) t=$(timed_small "$bin" encrypt -j 1 -k key5.pub -o sout small) ;;
      sD) t=$(timed_small "$bin" decrypt --private-key key5.key -o sout small.enc) ;;
      sD1) t=$(timed_small "$bin" decrypt -j 1 --private-key key5.key -o sout small.enc) ;;
      sage) t=$(timed_small age -r "$recipient" -o sout small) ;;
      saged) t=$(timed_small age -d -i age.key -o sout small.age) ;;
    esac
    this[$op]=$t
    times[$op]="${times[$op]:-} $t"
    peak_kib=$(cat peak_kib)
    [ -n "$peak_kib" ] && peaks[$op]=$(( ${peaks[$op]:-0} > peak_kib ? ${peaks[$op]:-0} : peak_kib ))
    case $op in
      D5 | D1 | cD5 | cD1 | rD? | fD? | pD5 | pD5j1 | cA5 | cA1 | pA5 | aged)
        # Decryption gives back the file completed with zero bytes to a whole block.
        cmp -s -n "$((mib * 1048576))" plain out ||
          { echo "file_speed: $op did not give the file back" >&2; exit 1; } ;;
    esac
  done
  # Ratios paired within the round.
  for op in $ops; do
    ratios[$op/cat]="${ratios[$op/cat]:-} $(awk -v a="${this[$op]}" -v b="${this[cat]}" 'BEGIN { printf "%.6f", a / b }')"
    case $op in
      fE?) ratios[$op/raw]="${ratios[$op/raw]:-} $(awk -v a="${this[$op]}" -v b="${this[r${op#f}]}" 'BEGIN { printf "%.6f", a / b }')" ;;
      cA*) ratios[$op/decrypt]="${ratios[$op/decrypt]:-} $(awk -v a="${this[$op]}" -v b="${this[rD${op#cA}]}" 'BEGIN { printf "%.6f", a / b }')" ;;
      pE5 | pD5) ratios[$op/j1]="${ratios[$op/j1]:-} $(awk -v a="${this[$op]}" -v b="${this[${op}j1]}" 'BEGIN { printf "%.6f", a / b }')" ;;
    esac
    if [ -n "${this[openssl]:-}" ]; then
      ratios[$op]="${ratios[$op]:-} $(awk -v a="${this[$op]}" -v b="${this[openssl]}" 'BEGIN { printf "%.6f", a / b }')"
    fi
    ref=${paired[$op]:-}
    if [ -n "$ref" ] && [ -n "${this[$ref]:-}" ]; then
      ratios[$op/$ref]="${ratios[$op/$ref]:-} $(awk -v a="${this[$op]}" -v b="${this[$ref]}" 'BEGIN { printf "%.6f", a / b }')"
    fi
    case $op in
      cE? | cD?) ratios[$op/dialogue]="${ratios[$op/dialogue]:-} $(awk -v a="${this[$op]}" -v b="${this[${op#c}]}" 'BEGIN { printf "%.6f", a / b }')" ;;
    esac
  done
  unset this
  printf '.'
done
echo
rm -f plain plain.age out cipher5 cipher1 ccipher5 ccipher1 fcipher5 fcipher1

name_of() {
  case $1 in
    cat) echo "cat plain > out" ;;
    dd) echo "dd copy, bs=1M" ;; openssl) echo "openssl enc -aes-128-ctr" ;;
    E5) echo "tembris E, 5 groups" ;; D5) echo "tembris D, 5 groups" ;;
    E1) echo "tembris E, 1 group" ;; D1) echo "tembris D, 1 group" ;;
    cE5) echo "encrypt --raw -g 5 -j 1" ;; cD5) echo "decrypt --raw -g 5 -j 1" ;;
    cE1) echo "encrypt --raw -g 1 -j 1" ;; cD1) echo "decrypt --raw -g 1 -j 1" ;;
    rE?) echo "encrypt --raw -g ${1: -1}" ;; rD?) echo "decrypt --raw -g ${1: -1}" ;;
    fE?) echo "encrypt -g ${1: -1} (framed)" ;; fD?) echo "decrypt -g ${1: -1} (framed)" ;;
    pE5) echo "taskset 0,1: encrypt -g 5" ;; pE5j1) echo "taskset 0,1: encrypt -g 5 -j 1" ;;
    pD5) echo "taskset 0,1: decrypt -g 5" ;; pD5j1) echo "taskset 0,1: decrypt -g 5 -j 1" ;;
    cA5) echo "attack --raw, 5 groups" ;; cA1) echo "attack --raw, 1 group" ;;
    age) echo "age -r (encrypt)" ;; aged) echo "age -d (decrypt)" ;;
    f1E5) echo "encrypt -g 5 -j 1 (framed)" ;;
    pcat) echo "taskset 0,1: cat plain > out" ;; pA5) echo "taskset 0,1: attack (framed)" ;;
    sE) echo "4 KiB: encrypt -k" ;; sE1) echo "4 KiB: encrypt -k -j 1" ;;
    sD) echo "4 KiB: decrypt --private-key" ;; sD1) echo "4 KiB: decrypt --private-key -j 1" ;;
    sage) echo "4 KiB: age -r" ;; saged) echo "4 KiB: age -d" ;;
  esac
}

echo
quiet="not quiet (load average 2 or more)"
awk -v l="${load_before%% *}" 'BEGIN { exit !(l < 2) }' && quiet="quiet (load average under 2)"
echo "$(nproc) processors, default jobs $jobs_default; load average before: $load_before: $quiet"
echo "| $mib MiB file, $rounds rounds | median s | MB/s | time / cat | time / openssl | peak memory | load |"
echo "|---|---|---|---|---|---|---|"
for op in $ops; do
  case $op in s*) continue ;; esac
  m=$(median ${times[$op]})
  ratio=-
  [ -n "${ratios[$op]:-}" ] && ratio=$(median ${ratios[$op]})
  c=$(median ${ratios[$op/cat]})
  awk -v mib="$mib" -v name="$(name_of "$op")" -v m="$m" -v c="$c" -v q="$ratio" -v p="${peaks[$op]:-}" -v l="$(median ${loads[$op]})" 'BEGIN {
    printf "| %s | %.3f | %.0f | %.2f | %s | %s | %.1f |\n", name, m, mib * 1.048576 / m, c,
           (q == "-" ? "-" : sprintf("%.2f", q)), (p == "" ? "-" : sprintf("%.1f MiB", p / 1024)), l }'
done
if [[ " $ops " == *" sE "* ]]; then
  echo
  echo "| 4 KiB file, $rounds rounds of $small_runs runs | median ms a run | load |"
  echo "|---|---|---|"
  for op in $ops; do
    case $op in s*) ;; *) continue ;; esac
    awk -v name="$(name_of "$op")" -v m="$(median ${times[$op]})" -v l="$(median ${loads[$op]})" 'BEGIN {
      printf "| %s | %.2f | %.1f |\n", name, m * 1000, l }'
  done
fi

echo
echo "Targets:"
status=0
verdict() {  # what value limit
  local v
  if awk -v a="$2" -v lim="$3" 'BEGIN { exit !(a <= lim) }'; then v=met; else v=MISSED; status=1; fi
  awk -v what="$1" -v a="$2" -v lim="$3" -v v="$v" 'BEGIN { printf "  %-38s %.2f (at most %s)  %s\n", what, a, lim, v }'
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
  # On a machine of at least 8 processors; fewer give the workers less to run on.
  for g in 5 1; do
    verdict "encrypt -g $g / cat" "$(median ${ratios[fE$g/cat]})" 1.15
    verdict "decrypt -g $g / cat" "$(median ${ratios[fD$g/cat]})" 1.30
    verdict "encrypt -g $g / encrypt --raw" "$(median ${ratios[fE$g/raw]})" 1.10
  done
  if [ "$attack" = 1 ]; then
    for g in 5 1; do
      groups_word=groups
      [ "$g" = 1 ] && groups_word=group
      verdict "attack, $g $groups_word / cat" "$(median ${ratios[cA$g/cat]})" 1.40
      verdict "attack, $g $groups_word / decrypt --raw" "$(median ${ratios[cA$g/decrypt]})" 1.25
    done
  fi
  verdict "encrypt -j 1, framed / --raw" "$(median ${ratios[f1E5/cE5]})" 1.05
  if [ "$pair" = 1 ]; then
    # "Never slower": the default against -j 1 within the noise of a shared machine.
    verdict "taskset 0,1: encrypt default / -j 1" "$(median ${ratios[pE5/j1]})" 1.05
    verdict "taskset 0,1: decrypt default / -j 1" "$(median ${ratios[pD5/j1]})" 1.05
    # Two processors against cat pinned the same way.
    verdict "taskset 0,1: encrypt / cat" "$(median ${ratios[pE5/pcat]})" 1.05
    verdict "taskset 0,1: decrypt / cat" "$(median ${ratios[pD5/pcat]})" 1.15
    [ "$attack" = 1 ] && verdict "taskset 0,1: attack / cat" "$(median ${ratios[pA5/pcat]})" 1.15
  fi
  # A small file takes the small path: the default jobs as fast as one, one as fast as age.
  verdict "4 KiB encrypt default / -j 1" "$(median ${ratios[sE/sE1]})" 1.10
  verdict "4 KiB decrypt default / -j 1" "$(median ${ratios[sD/sD1]})" 1.10
  if [ "$aged" = 1 ]; then
    verdict "4 KiB encrypt -j 1 / age" "$(median ${ratios[sE1/sage]})" 1.00
    verdict "4 KiB decrypt -j 1 / age -d" "$(median ${ratios[sD1/saged]})" 1.00
  fi
fi
for op in $ops; do
  case $op in cat | dd | openssl) continue ;; esac
  case $op in age | aged | pcat | s*) continue ;; esac
  [ -z "${peaks[$op]:-}" ] && continue
  peak=${peaks[$op]}
  # One job within 16 MiB, the default jobs (at most 8) within 32.
  limit=32768
  case $op in E? | D? | cE? | cD? | f1E5 | p?5j1) limit=16384 ;; esac
  if [ "$peak" -lt "$limit" ]; then v=met; else v=MISSED; status=1; fi
  printf '  %-38s peak %.1f MiB (under %d)  %s\n' "$(name_of "$op")" "$(awk -v p="$peak" 'BEGIN { print p / 1024 }')" $((limit / 1024)) "$v"
done
echo "  load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
[ "$cli" = 1 ] && [ "${SIZES:-}" != none ] && size_rows
exit $status
