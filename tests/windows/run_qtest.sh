#!/usr/bin/env bash
# Runs a cross-built QTest executable under Wine and shows what it reports. A Windows program
# without a console window sends QTest's report to the debugger, so it is written to a file.
# Usage: run_qtest.sh WINE_RUN TEST.exe [args...]
set -uo pipefail
wine_run=$1 test=$2
shift 2
report=$(mktemp "${TMPDIR:-/tmp}/tellwick-qtest.XXXXXX")
trap 'rm -f "$report"' EXIT
status=0
"$wine_run" "$test" -o "Z:${report//\//\\},txt" "$@" || status=$?
cat "$report"
exit $status
