#!/usr/bin/env bash
# The manual's EXAMPLES, typed one after the other in one fresh folder with the program on
# PATH: every command line after "$ " must succeed. The dialogue's example ("$ tembris"
# alone, what follows it typed at its prompts) is the README's too, and its test runs it.
# usage: manual_examples_test.sh MANUAL PROGRAM
set -euo pipefail
manual=${1:?usage: manual_examples_test.sh MANUAL PROGRAM}
program=${2:?usage: manual_examples_test.sh MANUAL PROGRAM}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/bin" "$folder/work"
ln -s "$program" "$folder/bin/tembris"

# The examples' commands, roff's escapes undone (\e is a backslash, \& nothing) and a line
# that ends in a backslash joined with the next. They run in one shell, as typed into one
# terminal: an export holds for the commands after it.
sed -n '/^\.Sh EXAMPLES$/,/^\.Sh /p' "$manual" | sed -e 's/\\e/\\/g' -e 's/\\&//g' |
  sed -e ':join' -e '/\\$/{N;s/\\\n */ /;b join' -e '}' | sed -n 's/^\$ //p' |
  grep -vx 'tembris' >"$folder/commands" || true
[ -s "$folder/commands" ] || { echo "manual: no example commands"; exit 1; }
(
  cd "$folder/work"
  export PATH="$folder/bin:$PATH"
  unset TEMBRIS_PHRASE
  failures=0
  while IFS= read -r typed; do
    status=0
    eval "$typed" </dev/null >"$folder/out" 2>"$folder/err" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "manual: '$typed' ended with status $status: $(cat "$folder/err")"
      failures=$((failures + 1))
    fi
  done <"$folder/commands"
  [ "$failures" -eq 0 ]
)
echo "manual: its $(wc -l <"$folder/commands") example commands run one after the other"
