#!/usr/bin/env bash
# The README's quick start, typed as a newcomer types it: in a fresh folder where build/ is the
# build, standard input closed, each line after "$ " run in turn; what they show on either
# stream must be the README's lines below them, byte for byte.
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
echo "README: the quick start's $(grep -c '^\$ ' "$expected") commands show what it says"
