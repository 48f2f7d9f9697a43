#!/usr/bin/env bash
# tellwick.exe under Wine from outside: --version answers, Main opens with its caption, F4
# brings up the settings window, and a second start hands its file to the first and ends.
# Usage: check_program.sh WINE_RUN TELLWICK_EXE
set -euo pipefail
wine_run=$1 program=$2
source "$(dirname "$0")/wine_desktop.sh"

out=$("$wine_run" "$program" --version | tr -d '\r') || fail "--version ended with $?"
[ "$out" = "Tellwick 1.0" ] || fail "--version printed '$out'"
echo "PASS: --version"

"$wine_run" "$program" >"$work/first.log" 2>&1 &
pids+=($!)
wait_for_window "Tellwick [メイン]" 90
main=$window
echo "PASS: Main is titled \"Tellwick [メイン]\""
xdotool key --clearmodifiers F4
wait_for_window "Tellwick [再生設定]" 30
echo "PASS: F4 brings up \"Tellwick [再生設定]\""

: >"$work/empty.twl"
status=0
timeout 60 "$wine_run" "$program" "$(windows_path "$work/empty.twl")" >"$work/second.log" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status"
kill -0 "${pids[0]}" 2>/dev/null || fail "the first program ended after the hand-over"
# The running program runs its open command on the file, which is no play list: its message.
wait_for_window "Tellwk" 30
mains=$( (xdotool search --onlyvisible --name '^Tellwick \[メイン\]$' || true) | wc -l)
[ "$mains" -eq 1 ] || fail "$mains Main windows after the hand-over"
echo "PASS: a second start handed its file over and ended with 0"
untouched_home
