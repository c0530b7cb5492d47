#!/usr/bin/env bash
# Each manual page as man shows it in a terminal of 80 columns: no line wider than that.
# usage: man_width_test.sh MANDOC PAGE...
set -euo pipefail
mandoc=${1:?usage: man_width_test.sh MANDOC PAGE...}
shift
export LC_ALL=C.UTF-8
wide=0
for page in "$@"; do
  # Bold and underline are a character, a backspace and a character; tabs are columns.
  lines=$("$mandoc" -T utf8 -O width=80 "$page" | sed 's/.\x08//g' | expand | grep -n '.\{81,\}' || true)
  if [ -n "$lines" ]; then
    echo "$(basename "$page"): lines over 80 columns:"
    echo "$lines"
    wide=1
  fi
done
if [ $wide -ne 0 ]; then
  exit 1
fi
echo "every line of $# pages fits 80 columns"
