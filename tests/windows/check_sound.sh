#!/usr/bin/env bash
# tellwick.exe under Wine, driven by its keys alone, arms a countdown of three seconds over a
# play list of two tones and plays them through Wine's PulseAudio driver into the private
# server's null sink, which is recorded: both tones must be heard, in order, whole.
# Runs under tools/private-pulse.sh.
# Usage: check_sound.sh WINE_RUN TELLWICK_EXE LISTEN_FOR_TONES
set -euo pipefail
wine_run=$1 program=$2 listen=$3
source "$(dirname "$0")/wine_desktop.sh"
[ -x "$listen" ] || fail "no listening tool at $listen (build the Linux tests first)"

"$listen" write "$work" || fail "no tone files"

# The play list, as the program writes it: 1000 slots and the title and the two names, each a
# 16-bit little-endian length and the text (ASCII here, which code page 932 keeps as it is).
text() { local t=$1; printf "\\x$(printf %02x $((${#t} % 256)))\\x$(printf %02x $((${#t} / 256)))%s" "$t"; }
{
  text "$(windows_path "$work/first.wav")"
  text "$(windows_path "$work/second.wav")"
  for _ in $(seq 998); do printf '\0\0'; done
  text "tones"; text "B"; text "A"
} >"$work/tones.twl"

key() { xdotool key --clearmodifiers --delay 60 "$@"; }
"$wine_run" "$program" "$(windows_path "$work/tones.twl")" >"$work/program.log" 2>&1 &
pids+=($!)
wait_for_window "Tellwick [メイン]" 90
main=$window
# The list is read at start, and the program says so.
wait_for_window "Tellwk" 30
key Return
xdotool windowfocus --sync "$main"
key F4
wait_for_window "Tellwick [再生設定]" 30
# No control has the keyboard yet: the first Tab gives it to the play list, the fourteenth to
# the countdown's seconds ▲, pressed three times; three more to the clock-time option button,
# and Down chooses the countdown's; two more reach 確定.
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
key space space space
key Tab Tab Tab Down Tab Tab

"$listen" listen 12 "$work/listening" >"$work/listen.log" 2>&1 &
listener=$!
pids+=($listener)
for _ in $(seq 100); do [ -e "$work/listening" ] && break; sleep 0.1; done
[ -e "$work/listening" ] || fail "the recording did not start"
key space
# The question after 確定: Yes, the main window minimised and the message waiting.
wait_for_window "Tellwk" 10
key Return
status=0
wait "$listener" || status=$?
cat "$work/listen.log"
[ "$status" -eq 0 ] || fail "the tones were not heard whole and in order"
echo "PASS: both tones heard, in order, whole"
untouched_home
