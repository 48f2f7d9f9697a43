#!/usr/bin/env bash
# The Windows build's code page 932 tables against the Linux build's: every line that differs
# must be one of the known differences, and every known difference must still be there.
# Usage: check_cp932.sh WINE_RUN WINDOWS_TABLE_EXE LINUX_TABLE DIFFERENCES
set -euo pipefail
wine_run=$1 windows=$2 linux=$3 known=$4
[ -x "$linux" ] || { echo "FAIL: no Linux table program at $linux (build it first)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tellwick-cp932.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$linux" >"$work/linux"
"$wine_run" "$windows" | tr -d '\r' >"$work/windows"
lines=$(wc -l <"$work/linux")
[ "$(wc -l <"$work/windows")" -eq "$lines" ] ||
  { echo "FAIL: the tables differ in length: $lines against $(wc -l <"$work/windows")"; exit 1; }

# "D 80 bad 0080": what Linux and Windows make of the same line's key.
paste -d ' ' "$work/linux" "$work/windows" |
  awk '$1 != $4 || $2 != $5 { print "FAIL: the tables are out of step at " $1 " " $2 > "/dev/stderr"; exit 1 }
       $3 != $6 { print $1, $2, $3, $6 }' | sort >"$work/found"
{ grep -v '^#' "$known" || true; } | awk 'NF { print $1, $2, $3, $4 }' | sort >"$work/known"

status=0
if ! diff -u --label known --label found "$work/known" "$work/found" >"$work/diff"; then
  echo "FAIL: the tables differ otherwise than known (- known, + found):"
  grep '^[-+][DE]' "$work/diff" | head -50
  status=1
fi
echo "$(wc -l <"$work/found") known differences in $lines lines"
exit $status
