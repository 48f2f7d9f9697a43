#!/usr/bin/env bash
# Installs the build into a fresh prefix and compares what landed there with the list of
# files the desktop needs, neither more nor less.
# Usage: check_install.sh CMAKE BUILD_DIR PREFIX EXPECTED_LIST
set -euo pipefail
cmake="$1" build="$2" prefix="$3" expected="$4"

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

actual="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
if ! diff -u <(LC_ALL=C sort "$expected") <(echo "$actual"); then
  echo "FAIL: the installed files differ from $expected (- missing, + unexpected)"
  exit 1
fi

if [ ! -x "$prefix/bin/tellwick" ] || ! file -b "$prefix/bin/tellwick" | grep -q '^ELF'; then
  echo "FAIL: bin/tellwick is not an executable program"
  exit 1
fi
echo "PASS: $(echo "$actual" | wc -l) files installed as listed"
