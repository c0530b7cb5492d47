#!/usr/bin/env bash
# The examples of `tembris help COMMAND`, typed one after the other in a fresh folder, as a
# reader tries them: each must succeed. phrase.txt is there; an example that names no phrase
# source gets one from the environment, where a reader would type the phrase at the prompt.
# usage: help_examples_test.sh PROGRAM COMMAND
set -euo pipefail
program=${1:?usage: help_examples_test.sh PROGRAM COMMAND}
command=${2:?usage: help_examples_test.sh PROGRAM COMMAND}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/bin"
ln -s "$program" "$folder/bin/tembris"
printf 'the examples phrase\n' >"$folder/phrase.txt"

"$program" help "$command" | sed -n '/^Examples:$/,$p' | sed -n 's/^  //p' >"$folder/examples"
[ -s "$folder/examples" ] || { echo "help $command: no examples"; exit 1; }
failures=0
while IFS= read -r example; do
  typed=$example
  case "$example" in
    *--phrase-file* | *--phrase-fd* | *--phrase-env* | *" -k "* | *--private-key\ *) ;;
    *) typed="$example --phrase-env TEMBRIS_EXAMPLE_PHRASE" ;;
  esac
  status=0
  (cd "$folder" && env PATH="$folder/bin:$PATH" TEMBRIS_EXAMPLE_PHRASE='the examples phrase' \
    bash -c "$typed" </dev/null >"$folder/out" 2>"$folder/err") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "help $command: '$example' ended with status $status: $(cat "$folder/err")"
    failures=$((failures + 1))
  fi
done <"$folder/examples"
[ "$failures" -eq 0 ] || exit 1
echo "help $command: its $(wc -l <"$folder/examples") examples run one after the other"
