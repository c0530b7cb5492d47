#!/usr/bin/env bash
# The README's quick start, typed as a newcomer types it: in a fresh folder where build/ is the
# build, standard input closed, each line after "$ " run in turn; what they show on either
# stream must be the README's lines below them, byte for byte. Then, in the same folder, the
# README's dialogue with what it shows typed: it must encrypt and decrypt the letter the
# quick start wrote.
# usage: quick_start_test.sh README PROGRAM_FOLDER
set -euo pipefail
readme=${1:?usage: quick_start_test.sh README PROGRAM_FOLDER}
programs=${2:?usage: quick_start_test.sh README PROGRAM_FOLDER}

# The lines of the fenced block between the two markers, the fences left out.
expected=$(mktemp)
actual=$(mktemp)
folder=$(mktemp -d)
trap 'rm -rf "$expected" "$actual" "$folder"' EXIT
sed -n '/^<!-- quick-start -->$/,/^<!-- \/quick-start -->$/p' "$readme" |
  sed -e '1d' -e '$d' | sed -e '/^```/d' >"$expected"
if ! grep -q '^\$ ' "$expected"; then
  echo "README: no command between <!-- quick-start --> and <!-- /quick-start -->"
  exit 1
fi

ln -s "$programs" "$folder/build"
while IFS= read -r line; do
  case "$line" in
    '$ '*)
      printf '%s\n' "$line" >>"$actual"
      # A command's own failure is part of what it shows; the comparison below judges it.
      (cd "$folder" && bash -c "${line#'$ '}") >>"$actual" 2>&1 0<&- || true
      ;;
  esac
done <"$expected"

if ! diff -u "$expected" "$actual"; then
  echo "README: the quick start does not show what it says (- README, + what it showed)"
  exit 1
fi

# The dialogue's block: its first line starts the program, and the lines after it are the
# program's prompts with what is typed after their "? " or ": ", or a typed line of its own
# (the phrase). The two lines that only ask are typed nothing.
sed -n '/^<!-- dialogue -->$/,/^<!-- \/dialogue -->$/p' "$readme" | sed -e '1d' -e '$d' |
  sed -e '/^```/d' >"$folder/dialogue"
start=$(head -n 1 "$folder/dialogue")
if [ "$start" != '$ build/tembris' ]; then
  echo "README: the block between <!-- dialogue --> and <!-- /dialogue --> does not start with \$ build/tembris"
  exit 1
fi
# A newcomer reads from the top: the dialogue uses the letter, so it comes after the quick start.
if [ "$(grep -n -m 1 '^<!-- dialogue -->$' "$readme" | cut -d: -f1)" -lt \
  "$(grep -n -m 1 '^<!-- /quick-start -->$' "$readme" | cut -d: -f1)" ]; then
  echo "README: the dialogue comes before the quick start that writes its letter"
  exit 1
fi
tail -n +2 "$folder/dialogue" | while IFS= read -r line; do
  case "$line" in
    'How many '* | 'Please enter '*) ;;
    '(enter '*'? '*) printf '%s\n' "${line#*'? '}" ;;
    'Press '*': '*) printf '%s\n' "${line#*': '}" ;;
    *) printf '%s\n' "$line" ;;
  esac
done >"$folder/typed"
status=0
(cd "$folder" && "${start#'$ '}" <typed >dialogue.out 2>dialogue.err) || status=$?
if [ "$status" -ne 0 ] || [ -s "$folder/dialogue.err" ]; then
  echo "README: the dialogue ended with status $status: $(cat "$folder/dialogue.err")"
  exit 1
fi
# D gives the letter back with the zero bytes that completed its last block.
if ! { cat "$folder/letter.txt" && head -c $(((15 - $(wc -c <"$folder/letter.txt") % 15) % 15)) /dev/zero; } |
  cmp -s - "$folder/letter.out"; then
  echo "README: the dialogue's D did not give back letter.txt completed to whole blocks"
  exit 1
fi
echo "README: the quick start's $(grep -c '^\$ ' "$expected") commands show what it says, and the dialogue after them decrypts the letter"
