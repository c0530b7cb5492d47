#!/usr/bin/env bash
# Runs both programs of one build through every known answer, for every group count, and
# keeps every output in OUT: the keys, ciphertexts and framed files are compared here with
# the committed known answers; what has none (show, report, the dialogue's transcript, the
# larger file at several job counts) is left for the caller to compare with another
# machine's OUT, byte for byte (.ci/cross-check compares each cross build with x86-64's).
# RUNNER runs the programs of another machine (qemu-aarch64); TEMBRIS_CROSS_JOBS lists the
# job counts (default "1 3 8"; qemu-i386 runs no thread, so "1" there).
# usage: known_answers.sh OUT VECTORS TEMBRIS TEMBRIS_DIAG [RUNNER...]
set -uo pipefail
[ $# -ge 4 ] || { echo "usage: known_answers.sh OUT VECTORS TEMBRIS TEMBRIS_DIAG [RUNNER...]" >&2; exit 2; }
out=$1 vectors=$2 tembris=$3 diag=$4
shift 4
runner=("$@")
jobs=${TEMBRIS_CROSS_JOBS:-1 3 8}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
vectors=$(cd "$vectors" && pwd)
tembris=$(realpath "$tembris")
diag=$(realpath "$diag")
version=$("${runner[@]}" "$tembris" --version 2>&1) || {
  echo "known_answers: ${runner[*]:+${runner[*]} }$tembris does not run: $version"
  exit 1
}
failures=0
checked=0
fail() {
  echo "known_answers: $*"
  failures=$((failures + 1))
}

# run NAME ARGUMENTS...: tembris with ARGUMENTS in the current folder; its standard output,
# error stream and exit status are kept as NAME.out, NAME.err and NAME.status.
run() {
  local name=$1
  shift
  "${runner[@]}" "$tembris" "$@" >"$name.out" 2>"$name.err" </dev/null
  echo $? >"$name.status"
}
# expect NAME STATUS: the run NAME ended with STATUS.
expect() {
  [ "$(cat "$1.status")" = "$2" ] ||
    fail "$(basename "$PWD")/$1 ended with status $(cat "$1.status"), not $2: $(head -c 300 "$1.err")"
}
# same FILE KNOWN: FILE holds exactly the bytes of KNOWN.
same() {
  checked=$((checked + 1))
  cmp -s "$1" "$2" || fail "$(basename "$PWD")/$1 is not $(basename "$2")"
}

# A plaintext of several pump buffers (about 3 MiB, not whole blocks of any count), so that
# each job count splits it differently.
seq 1 420000 | head -c 3145739 >"$out/large.plain"
cp "$vectors/sample.plain" "$out/sample.plain"
: >"$out/empty.plain"

for g in 1 2 3 4 5; do
  mkdir -p "$out/g$g"
  cd "$out/g$g" || exit 1
  cp "$vectors/g$g.phrase" phrase
  phrase=(-g "$g" --phrase-file phrase)

  # Keys: the public and the private key file.
  run keygen keygen "${phrase[@]}" -o key.pub --private-key-out key.priv
  expect keygen 0
  same key.pub "$vectors/g$g.pub"
  same key.priv "$vectors/g$g.priv"

  # The dialogue: S, E, D and L, its whole transcript kept.
  {
    echo "$g"
    cat phrase
    printf '%s\n' "S dialogue.pub" "E ../sample.plain dialogue.cipher" \
      "D dialogue.cipher dialogue.decrypted" L X
  } >dialogue.in
  "${runner[@]}" "$tembris" <dialogue.in >dialogue.out 2>dialogue.err
  echo $? >dialogue.status
  expect dialogue 0
  same dialogue.pub "$vectors/g$g.pub"
  same dialogue.cipher "$vectors/g$g.cipher"
  same dialogue.decrypted "$vectors/g$g.decrypted"

  # encrypt, raw and framed, by phrase and by public key, at every job count.
  for j in $jobs; do
    run "encrypt-raw-j$j" encrypt --raw -q -j "$j" "${phrase[@]}" -o "sample-j$j.cipher" ../sample.plain
    expect "encrypt-raw-j$j" 0
    same "sample-j$j.cipher" "$vectors/g$g.cipher"
    run "encrypt-j$j" encrypt -q -j "$j" "${phrase[@]}" -o "sample-j$j.tbr" ../sample.plain
    expect "encrypt-j$j" 0
    same "sample-j$j.tbr" "$vectors/g$g.v2.tbr"
    run "encrypt-key-j$j" encrypt -q -j "$j" -k key.pub -o "sample-key-j$j.tbr" ../sample.plain
    expect "encrypt-key-j$j" 0
    same "sample-key-j$j.tbr" "$vectors/g$g.v2.tbr"
    run "encrypt-large-j$j" encrypt -q -j "$j" "${phrase[@]}" -o "large-j$j.tbr" ../large.plain
    expect "encrypt-large-j$j" 0
    run "decrypt-large-j$j" decrypt -q -j "$j" "${phrase[@]}" -o "large-j$j.back" "large-j$j.tbr"
    expect "decrypt-large-j$j" 0
    same "large-j$j.back" ../large.plain
    rm -f "large-j$j.back"
    # Threads never change a byte: every job count writes the first one's file.
    same "large-j$j.tbr" "large-j${jobs%% *}.tbr"
  done
  run encrypt-empty encrypt -q "${phrase[@]}" -o empty.tbr ../empty.plain
  expect encrypt-empty 0
  same empty.tbr "$vectors/g$g.empty.v2.tbr"

  # decrypt of version 1, version 2 and raw files, the empty ones too, by phrase and by
  # private key.
  for kind in v1 v2 empty.v1 empty.v2; do
    plain=../sample.plain
    [ "${kind#empty}" = "$kind" ] || plain=../empty.plain
    run "decrypt-$kind" decrypt -q "${phrase[@]}" -o "$kind.back" "$vectors/g$g.$kind.tbr"
    expect "decrypt-$kind" 0
    same "$kind.back" "$plain"
    run "decrypt-private-$kind" decrypt -q --private-key key.priv -o "$kind.private.back" \
      "$vectors/g$g.$kind.tbr"
    expect "decrypt-private-$kind" 0
    same "$kind.private.back" "$plain"
  done
  run decrypt-raw decrypt --raw -q "${phrase[@]}" -o raw.back "$vectors/g$g.cipher"
  expect decrypt-raw 0
  same raw.back "$vectors/g$g.decrypted"

  # attack: the public key alone, framed and raw.
  run attack attack -q -k key.pub -o attack.back "$vectors/g$g.v2.tbr"
  expect attack 0
  same attack.back ../sample.plain
  run attack-v1 attack -q -k key.pub -o attack-v1.back "$vectors/g$g.v1.tbr"
  expect attack-v1 0
  same attack-v1.back ../sample.plain
  run attack-raw attack --raw -q -k key.pub -o attack-raw.back "$vectors/g$g.cipher"
  expect attack-raw 0
  same attack-raw.back "$vectors/g$g.decrypted"

  # A refusal on every machine alike: another count's key.
  run refused decrypt -q -g "$((g % 5 + 1))" --phrase-file phrase -o refused.back \
    "$vectors/g$g.v2.tbr"
  expect refused 1

  # show and report: every matrix as text and as a picture, the pages of the key set and
  # of the attack.
  run show show "${phrase[@]}"
  expect show 0
  matrices=(public_key_K key_M key_M_inverse key_I replacement_rows key_T_with_noise
    key_T_replaced key_T_to_be_jumbled key_Jumble A A_inverse A_expanded B)
  run show-all show "${phrase[@]}" "${matrices[@]}"
  expect show-all 0
  for matrix in "${matrices[@]}" attack_view_of_public_key_K; do
    run "svg-$matrix" show "${phrase[@]}" --format svg -o "$matrix.svg" "$matrix"
    expect "svg-$matrix" 0
  done
  run show-key show -k key.pub
  expect show-key 0
  run report report "${phrase[@]}" -o report.html
  expect report 0
  run report-block report "${phrase[@]}" --block "$(printf '%0*x' $((6 * g)) 0)" -o report-zero.html
  expect report-block 0
  run report-key report -k key.pub -o report-key.html
  expect report-key 0
done

# The diagnostics' key sets come from the clock: only their statuses are the same
# everywhere.
cd "$out" || exit 1
printf 'diag.priv\ndiag.priv\n' | "${runner[@]}" "$diag" test_rw 24 >/dev/null 2>diag.err
[ $? = 0 ] || fail "tembris-diag test_rw 24 failed: $(head -c 300 diag.err)"
rm -f diag.err diag.priv

if [ "$failures" -ne 0 ]; then
  echo "known_answers: $failures failures"
  exit 1
fi
echo "known_answers: $checked comparisons passed, every group count," \
  "jobs $jobs${runner[*]:+, under ${runner[*]}}"
