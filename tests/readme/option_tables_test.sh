#!/usr/bin/env bash
# docs/command-line.md names every option of every command in one table per command, in the
# words of `tembris help COMMAND`: each table's rows must be the help's Arguments and Options,
# in the help's order, the names as the help writes them and the same text beside them.
# usage: option_tables_test.sh COMMAND_LINE_DOC PROGRAM
set -euo pipefail
doc=${1:?usage: option_tables_test.sh COMMAND_LINE_DOC PROGRAM}
program=${2:?usage: option_tables_test.sh COMMAND_LINE_DOC PROGRAM}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# help_rows: the help on standard input, as "NAMES<TAB>TEXT" lines, one for each argument and
# option; a text the help wraps onto more lines is joined with single spaces.
help_rows() {
  awk '
    /^(Arguments|Options):$/ { inside = 1; next }
    /^[^ ]/ || /^$/ { inside = 0 }
    inside && /^  [^ ]/ {
      if (row != "") print row
      line = substr($0, 3)
      split_at = match(line, /  +/)
      row = substr(line, 1, split_at - 1) "\t" substr(line, split_at + RLENGTH)
      next
    }
    inside && /^   +[^ ]/ { sub(/^ +/, ""); row = row " " $0; next }
    END { if (row != "") print row }
  '
}

# table_rows HEADING: the table under the heading "### `HEADING`" of the document, as
# "NAMES<TAB>TEXT" lines, the code marks of the names taken off.
table_rows() {
  awk -v heading="### \`$1\`" '
    $0 == heading { inside = 1; next }
    inside && /^#/ { exit }
    inside && /^\| / {
      if ($0 ~ /^\| *(Option|Argument|Name)/) next
      line = $0
      sub(/^\| */, "", line)
      sub(/ *\|$/, "", line)
      split_at = index(line, " | ")
      names = substr(line, 1, split_at - 1)
      text = substr(line, split_at + 3)
      gsub(/`/, "", names)
      print names "\t" text
    }
  ' "$doc"
}

check() {
  local heading=$1
  shift
  "$program" "$@" | help_rows >"$work/help"
  table_rows "$heading" >"$work/table"
  if [ ! -s "$work/table" ]; then
    echo "docs: no table of options under ### \`$heading\`"
    failures=$((failures + 1))
  elif ! diff -u --label "help: $*" --label "the table under $heading" "$work/help" "$work/table"; then
    failures=$((failures + 1))
  fi
}

check "tembris" --help
for command in keygen encrypt decrypt attack show report help; do
  check "tembris $command" help "$command"
done
# Every command of the program has its table: none is added without one.
"$program" --help | awk '/^Commands:$/ { inside = 1; next } /^$/ { inside = 0 } inside { print $1 }' \
  >"$work/commands"
for command in $(cat "$work/commands"); do
  grep -qxF "### \`tembris $command\`" "$doc" || {
    echo "docs: tembris $command has no table of options"
    failures=$((failures + 1))
  }
done

if [ "$failures" -ne 0 ]; then
  echo "docs: $failures option tables are not the help's (- help, + docs/command-line.md)"
  exit 1
fi
echo "docs: the option tables of docs/command-line.md are the help of every command"
