#!/usr/bin/env bash
# The bash completion of tembris and tembris-diag, called as bash calls it on a Tab.
# usage: completion_test.sh COMPLETION_SCRIPT PROGRAM
set -uo pipefail
source "$1"
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" && touch letter.txt letter.enc "two words.txt" phrase

failures=0
# expect FUNCTION "WORDS BEFORE THE CURSOR" "WORD AT THE CURSOR" "EXPECTED, SORTED"
expect() {
  local function=$1 cur=$3 wanted=$4
  read -r -a COMP_WORDS <<<"$2"
  COMP_WORDS+=("$cur")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
  if [ "$got" != "$wanted" ]; then
    echo "completing '$2 $cur': got '$got', wanted '$wanted'"
    failures=$((failures + 1))
  fi
}

expect _tembris "tembris" "" "--help|--version|-h|attack|decrypt|encrypt|help|keygen|report|show"
expect _tembris "tembris" "de" "decrypt"
expect _tembris "tembris" "--v" "--version"
expect _tembris "tembris encrypt" "--r" "--raw"
expect _tembris "tembris encrypt" "--ph" "--phrase-env|--phrase-fd|--phrase-file"
expect _tembris "tembris decrypt" "--pri" "--private-key"
expect _tembris "tembris keygen" "--pri" "--private-key-out"
expect _tembris "tembris keygen -g" "" "1|2|3|4|5"
expect _tembris "tembris show --groups" "" "1|2|3|4|5"
expect _tembris "tembris show -g 2" "A_" "A_expanded|A_inverse"
expect _tembris "tembris show -g 2" "key_T" "key_T_replaced|key_T_to_be_jumbled|key_T_with_noise"
expect _tembris "tembris help" "k" "keygen"
expect _tembris "tembris" "at" "attack"
expect _tembris "tembris attack" "--r" "--raw"
expect _tembris "tembris attack -k my.pub" "letter" "letter.enc|letter.txt"
expect _tembris "tembris show -k my.pub" "att" "attack_view_of_public_key_K"
expect _tembris "tembris show -g 2 --format" "" "svg|text"
expect _tembris "tembris show -g 2" "--f" "--format"
expect _tembris "tembris report" "--b" "--block"
expect _tembris "tembris report -g 2 --block" "" ""
expect _tembris "tembris report -g 2 -o" "letter" "letter.enc|letter.txt"
# File names, a name with a blank kept whole, after an option and as the input.
expect _tembris "tembris encrypt -g 1 --phrase-file phrase -o" "letter" "letter.enc|letter.txt"
expect _tembris "tembris decrypt --private-key my.priv" "two" "two words.txt"
expect _tembris "tembris encrypt -k" "ph" "phrase"
expect _tembris "tembris decrypt --phrase-fd" "" ""
TEMBRIS_TEST_PHRASE=x expect _tembris "tembris show --phrase-env" "TEMBRIS_TEST_P" "TEMBRIS_TEST_PHRASE"
expect _tembris_diag "tembris-diag" "" "--version|show|test_rw"
expect _tembris_diag "tembris-diag test_rw" "" "120|24|48|72|96"
expect _tembris_diag "tembris-diag show 24" "" ""

# In step with the program: the commands and the options that its own help lists.
# help_options HELP_TEXT: the names in the option column of its Options section, sorted.
help_options() {
  awk '/^Options:$/ { inside = 1; next } inside && /^$/ { exit }
    inside { sub(/^  /, ""); sub(/  .*/, ""); gsub(/,/, ""); print }' <<<"$1" |
    tr ' ' '\n' | grep '^-' | sort | paste -sd '|'
}
top_help=$("$program" --help)
commands=$(awk '/^Commands:$/ { inside = 1; next } inside && /^$/ { exit }
  inside && /^  [^ ]/ { print $1 }' <<<"$top_help")
[ -n "$commands" ] || { echo "no command found in tembris --help"; failures=$((failures + 1)); }
expect _tembris "tembris" "" "$({ printf '%s\n' $commands; help_options "$top_help" | tr '|' '\n'; } |
  sort | paste -sd '|')"
for command in $commands; do
  [ "$command" = help ] && continue
  expect _tembris "tembris $command" "-" "$(help_options "$("$program" help "$command")")"
done
expect _tembris "tembris help" "" "$(printf '%s\n' $commands | grep -vx help | sort | paste -sd '|')"
expect _tembris "tembris encrypt --public-key" "letter" "letter.enc|letter.txt"
expect _tembris "tembris show -g 1 --output" "letter" "letter.enc|letter.txt"

if [ "$failures" -ne 0 ]; then
  echo "completion_test: $failures completions differ"
  exit 1
fi
echo "completion_test: every completion as expected"
