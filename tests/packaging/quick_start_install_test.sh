#!/usr/bin/env bash
# The README's install line, typed after the quick start's build: in a fresh build folder that
# holds the two programs and nothing else the full build makes (no Python module, no test),
# with HOME a folder of its own. It must install the programs, their pages, the completion
# and the documents, say in one line what it left out, and the installed program must start.
# usage: quick_start_install_test.sh CMAKE SOURCE_FOLDER TEMBRIS TEMBRIS_DIAG BUILD_FOLDER VERSION
set -euo pipefail
cmake=$1 source=$2 tembris=$3 diag=$4 build=$5 version=$6

work=$(mktemp -d "${TMPDIR:-/tmp}/tembris-quick-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "quick_start_install_test: $*" >&2
  exit 1
}

line=$(sed -n '/^<!-- install-command -->$/,/^<!-- \/install-command -->$/p' "$source/README.md" |
  sed -e '/^<!--/d' -e '/^```/d')
[ -n "$line" ] || fail "README.md holds no command between <!-- install-command --> and <!-- /install-command -->"

# The quick start's configure, and of its build only what --target tembris tembris-diag
# makes: the two programs, where this build put them (building them again would show
# nothing more, and take half a minute).
"$cmake" -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMBRIS_BUILD_TESTS=OFF \
  -DTEMBRIS_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  fail "the configure failed"
}
for program in "$tembris" "$diag"; do
  cp -p "$program" "$work/build/${program#"$build"/}"
done
python_target=no
if "$cmake" --build "$work/build" --target help | grep -q '^tembris_python:'; then
  python_target=yes
fi

mkdir "$work/home"
status=0
(cd "$work" && env HOME="$work/home" bash -c "$line") >"$work/install.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || {
  cat "$work/install.log"
  fail "'$line' ended with status $status"
}

prefix=$work/home/.local
for file in bin/tembris bin/tembris-diag share/man/man1/tembris.1.gz share/man/man1/tembris-diag.1.gz \
  share/bash-completion/completions/tembris share/bash-completion/completions/tembris-diag \
  share/doc/tembris/copyright share/doc/tembris/changelog.gz share/doc/tembris/README.md \
  share/doc/tembris/docs/command-line.md; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ ! -e "$prefix/lib" ] || fail "the module's folder lib/ is installed though the module was not built"
[ ! -e "$prefix/share/doc/python3-tembris" ] || fail "the module's documents are installed without it"
left_out="-- Python module not built (target tembris_python): left out of the install"
count=$(grep -cxF -- "$left_out" "$work/install.log" || true)
if [ "$python_target" = yes ]; then
  [ "$count" = 1 ] || fail "the install said '$left_out' $count times, not once"
fi
grep -v '^-- Install' "$work/install.log" | grep -vxF -- "$left_out" | grep . &&
  fail "the install wrote more than its list of files and the line above"

out=$(env HOME="$work/home" "$prefix/bin/tembris" --version 2>"$work/version.err") ||
  fail "the installed tembris --version failed"
[ "$out" = "tembris $version" ] || fail "the installed tembris --version printed '$out'"
[ ! -s "$work/version.err" ] || fail "the installed tembris --version wrote to the error stream"
echo "quick_start_install_test: '$line' after the quick start's build installs the programs and starts them"
