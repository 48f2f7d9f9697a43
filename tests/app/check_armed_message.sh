#!/usr/bin/env bash
# The real program keeps an armed message across an end nobody chose, from outside: armed
# through its windows, then killed (SIGKILL), ended as a logout ends it (SIGTERM), cut off from
# its display, killed during its run, or closed by the user with Main's close box, and started
# afresh. Each case runs on a private X server of its own (Xvfb, with openbox for the frames
# and the close box), a private session bus and private XDG folders, so that the cases run
# side by side. The keys reach the windows through XTEST (xdotool).
# Usage: check_armed_message.sh TELLWICK CASE
#   CASE: kept-across-sigkill, kept-across-sigterm, forgotten-by-the-close-box,
#         forgotten-by-no, damaged-moved-aside, kept-across-a-lost-display,
#         edits-reach-the-record, run-cut-short (under tools/private-pulse.sh)
set -euo pipefail
program="$1"
case_name="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tellwick-armed.XXXXXX")"
pids=()
xvfb_pid=""
program_pid=""
ended_status=0
stop() { if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi; }
cleanup() {
  stop "$program_pid"
  for pid in "${pids[@]}"; do stop "$pid"; done
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

command -v xdotool >/dev/null || fail "xdotool is not installed (tools/install-deps.sh)"

mkdir -m 700 "$work/home" "$work/runtime" "$work/config" "$work/state" "$work/cache"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_FATAL_WARNINGS=0
# Only the run's case plays, into the private server it is given; the others have none.
if [ "$case_name" = run-cut-short ]; then
  [ -n "${TELLWICK_SINK:-}" ] || { echo "FAIL: run-cut-short needs tools/private-pulse.sh"; exit 1; }
else
  export PULSE_SERVER=unix:/nonexistent
fi
record="$XDG_STATE_HOME/tellwick/armed.twl"
autostart="$XDG_CONFIG_HOME/autostart/tellwick.desktop"
mark='Tellwick armed schedule 1'

start_display() {
  rm -f "$work/display" "$work/wm-ready"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do grep -q '[0-9]' "$work/display" 2>/dev/null && break; sleep 0.05; done
  grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -e "$work/wm-ready" ] && break; sleep 0.05; done
  [ -e "$work/wm-ready" ] || fail "openbox did not start"
}

dbus-daemon --config-file="$(dirname "$0")/../support/private-bus.conf" --nofork --print-address=3 --address="unix:path=$work/bus" \
  3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -q unix "$work/bus-address" 2>/dev/null && break; sleep 0.05; done
grep -q unix "$work/bus-address" || fail "dbus-daemon did not start"
DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus-address")"
export DBUS_SESSION_BUS_ADDRESS
start_display

# A play list of one entry, titled "テスト" (code page 932), from A to B.
text() {  # one text: its 2-byte count, then its bytes (given as printf escapes)
  local length
  length=$(printf '%b' "$1" | wc -c)
  printf "\\x$(printf %02x "$length")\\x00"
  printf '%b' "$1"
}
{
  text '/tmp/tellwick/a.wav'
  head -c 1998 /dev/zero
  text '\x83\x65\x83\x58\x83\x67'
  text 'A'
  text 'B'
} >"$work/list.twl"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# Brings Main back from its icon, as a click on it in a task bar does.
restore_main() {  # WHAT
  xdotool windowactivate --sync "$(xdotool search --name 'メイン' 2>/dev/null | head -1)" >/dev/null 2>&1 || true
  wait_focus 'メイン' "$1"
}
wait_window() {  # NAME WHAT
  for _ in $(seq 400); do
    [ -n "$(window_named "$1")" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "$2: the program ended"
    sleep 0.05
  done
  fail "$2: no window '$1'"
}
wait_gone() {  # NAME WHAT
  for _ in $(seq 400); do
    [ -z "$(window_named "$1")" ] && return 0
    sleep 0.05
  done
  fail "$2: the window '$1' stayed"
}
# A second start hands itself over, and ends only once the running program has answered it
# from its event loop: by then its start-up, the question and what the answer does, is over.
settled() {  # WHAT
  "$program" >>"$work/second.log" 2>&1 || fail "$1: a second start did not hand over"
}
# Waits until the window the keys go to is NAME's: a window shown is not yet one with the focus.
wait_focus() {  # NAME WHAT
  wait_window "$1" "$2"
  for _ in $(seq 400); do
    # The window manager names the active window before the display gives it the keyboard.
    xdotool getactivewindow getwindowname 2>/dev/null | grep -q "$1" &&
      xdotool getwindowfocus getwindowname 2>/dev/null | grep -q "$1" && return 0
    sleep 0.05
  done
  fail "$2: '$1' never took the focus"
}
# Keys to the window that has the focus, as the user types them; they reach it in order, and
# what each one does is waited for where it matters.
keys() { xdotool key --delay 40 "$@"; }
repeat() { local n="$1" key="$2" out=(); for _ in $(seq "$n"); do out+=("$key"); done; keys "${out[@]}"; }

launch() {  # LOG [ARGS...]
  local log="$1"
  shift
  "$program" "$@" >"$work/$log.log" 2>&1 &
  program_pid=$!
}
ended_within() {  # SECONDS
  for _ in $(seq $(($1 * 20))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      ended_status=0
      wait "$program_pid" 2>/dev/null || ended_status=$?
      program_pid=""
      return 0
    fi
    sleep 0.05
  done
  return 1
}
wait_for_file() {  # PATH WHAT
  for _ in $(seq 400); do [ -s "$1" ] && return 0; sleep 0.05; done
  fail "$2: no $1"
}
wait_for_no_file() {  # PATH SECONDS WHAT
  for _ in $(seq $(($2 * 20))); do [ -e "$1" ] || return 0; sleep 0.05; done
  fail "$3: $1 is still there"
}
# Waits until the record holds BYTES (printf escapes, no NUL).
wait_for_record_with() {  # BYTES WHAT
  local bytes
  bytes="$(printf '%b' "$1")"
  for _ in $(seq 400); do
    [ -f "$record" ] && LC_ALL=C grep -aqF -- "$bytes" "$record" && return 0
    sleep 0.05
  done
  fail "$2: the record never held $1: $(tail -1 "$record" 2>/dev/null)"
}
mode() { stat -c %a "$1"; }

# Starts the program with the list, then, as the user does: F4, the clock-time fields set to
# now, the hour one up, 確定, and Yes to waiting minimised.
arm_an_hour_ahead() {  # WHAT
  launch "$1" "$work/list.twl"
  wait_focus '^Tellwk$' "$1: the list's load message"
  keys Return
  wait_focus 'メイン' "$1"
  keys F4
  wait_focus '再生設定' "$1: F4"
  # The focus starts in the list; the keyboard order of the settings window goes on through
  # the title, 追加, 削除, the twelve ▲/▼ buttons, 現在の時刻に設定, the chosen option button,
  # サウンドレコーダーを開く and 確定.
  repeat 16 Tab
  local before after
  before=$(( (10#$(date +%H) + 1) % 24 ))
  keys space              # 現在の時刻に設定
  repeat 12 shift+Tab
  keys space              # ▲ of the hour
  repeat 15 Tab
  keys space              # 確定
  wait_focus '^Tellwk$' "$1: the confirmation"
  keys Return
  wait_for_file "$record" "$1: 確定"
  wait_for_file "$autostart" "$1: 確定"
  after=$(( (10#$(date +%H) + 1) % 24 ))
  tail -1 "$record" | grep -qE "\"ZH\":($before|$after)," ||
    fail "$1: the record holds another hour than $before: $(tail -1 "$record")"
}

# A fresh start finds the record: the question comes, and Yes arms the message again.
start_and_wait_again() {  # WHAT
  launch "$1"
  wait_focus '^Tellwk$' "$1: the question at start"
  cp "$record" "$work/before-yes"
  keys Return
  wait_gone '^Tellwk$' "$1: Yes"
  settled "$1: after Yes"
  [ -f "$record" ] || fail "$1: Yes forgot the record"
  cmp -s "$record" "$work/before-yes" || fail "$1: Yes armed another moment: $(tail -1 "$record")"
  [ -f "$autostart" ] || fail "$1: Yes took the autostart entry away"
}


# The program ends as a logout ends it, and waits for its end.
terminate() {  # WHAT
  kill -TERM "$program_pid"
  ended_within 10 || fail "$1: SIGTERM did not end the program"
  [ "$ended_status" -eq 0 ] || fail "$1: SIGTERM ended the program with $ended_status, not cleanly"
}
kill_program() {
  kill -KILL "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

case "$case_name" in
kept-across-sigkill)
  arm_an_hour_ahead "armed"
  [ "$(mode "$XDG_STATE_HOME/tellwick")" = 700 ] || fail "the state folder is $(mode "$XDG_STATE_HOME/tellwick")"
  [ "$(mode "$record")" = 600 ] || fail "the record is $(mode "$record")"
  [ "$(mode "$autostart")" = 600 ] || fail "the autostart entry is $(mode "$autostart")"
  grep -qx 'Exec=tellwick' "$autostart" || fail "the autostart entry does not start tellwick"
  head -c "$(stat -c %s "$work/list.twl")" "$record" | cmp -s - "$work/list.twl" || fail "the record does not begin with the play list"
  grep -aq "B$mark\$" "$record" || fail "the record holds no schedule"
  echo "PASS: 確定 keeps the message, readable by the user alone, with an autostart entry"
  kill_program
  [ -f "$record" ] && [ -f "$autostart" ] || fail "SIGKILL lost the record"
  start_and_wait_again "after SIGKILL"
  echo "PASS: killed, then started afresh: the question, and Yes waits for the same moment"
  ;;

kept-across-sigterm)
  arm_an_hour_ahead "armed"
  terminate "armed"
  [ -f "$record" ] && [ -f "$autostart" ] || fail "SIGTERM lost the record"
  start_and_wait_again "after SIGTERM"
  echo "PASS: ended as a logout ends it, then started afresh: the question, and Yes waits again"
  ;;

forgotten-by-the-close-box)
  arm_an_hour_ahead "armed"
  restore_main "the close box"
  keys alt+F4
  ended_within 10 || fail "Main's close box did not end the program"
  [ ! -e "$record" ] || fail "the close box left the record"
  [ ! -e "$autostart" ] || fail "the close box left the autostart entry"
  launch "fresh"
  wait_window 'メイン' "fresh start"
  settled "fresh start"
  [ -z "$(window_named '^Tellwk$')" ] || fail "a start without a record asks something"
  wait_focus 'メイン' "fresh start, handed over"
  terminate "fresh"
  echo "PASS: closed by the user: the message is forgotten, and the next start asks nothing"
  ;;

forgotten-by-no)
  arm_an_hour_ahead "armed to be refused"
  kill_program
  launch "refused"
  wait_focus '^Tellwk$' "refused: the question at start"
  keys Tab space  # いいえ
  wait_gone '^Tellwk$' "refused: No"
  settled "refused: after No"
  [ ! -e "$record" ] || fail "No left the record"
  [ ! -e "$autostart" ] || fail "No left the autostart entry"
  terminate "refused"
  echo "PASS: No at the start forgets the message"
  ;;

damaged-moved-aside)
  # A damaged record: its cause is shown, and it is moved aside, never read again.
  mkdir -m 700 -p "$XDG_STATE_HOME/tellwick"
  cp "$work/list.twl" "$record"
  printf '%s\n{"option":"weekly"}\n' "$mark" >>"$record"
  cp "$record" "$work/damaged"
  launch "damaged"
  wait_focus '^Tellwk$' "damaged: the message at start"
  keys Return
  wait_gone '^Tellwk$' "damaged: the message"
  settled "damaged: after the message"
  [ ! -e "$record" ] || fail "the damaged record is still in place"
  aside=("$XDG_STATE_HOME"/tellwick/armed-damaged-*.twl)
  [ -f "${aside[0]}" ] || fail "the damaged record was not kept aside"
  cmp -s "${aside[0]}" "$work/damaged" || fail "the damaged record changed when moved aside"
  terminate "damaged"
  echo "PASS: a damaged record is reported and moved aside"
  ;;

kept-across-a-lost-display)
  # The display goes away, as at a logout: the message stays for the next start.
  arm_an_hour_ahead "armed, then the display lost"
  stop "$xvfb_pid"
  xvfb_pid=""
  ended_within 10 || fail "the program outlived its display"
  [ -f "$record" ] && [ -f "$autostart" ] || fail "losing the display lost the record"
  echo "PASS: losing the display keeps the message"
  ;;

edits-reach-the-record)
  # A name changed after 確定 is what a start after a crash brings back.
  arm_an_hour_ahead "armed, then edited"
  restore_main "edited: Main again"
  keys F4
  wait_focus '再生設定' "edited: F4"
  # The settings window comes back with the focus on 確定, or on the list when the focus had
  # left it as it went: the next field is the recipient's name or the title. Either takes the
  # letters typed.
  keys Tab End x y z
  wait_for_record_with 'xyz' "edited: a text typed"
  kill_program
  start_and_wait_again "edited, then killed"
  LC_ALL=C grep -aqF 'xyz' "$record" || fail "edited: the text typed did not come back"
  echo "PASS: a text typed while armed is kept, and comes back after a kill"
  ;;

run-cut-short)
  # A countdown of two seconds over a three-second file, killed while it plays: the next start
  # asks, and Yes plays the whole message at once.
  sox -n -r 22050 -c 1 -b 16 "$work/a.wav" synth 3 sine 440
  {
    text "$work/a.wav"
    head -c 1998 /dev/zero
    text '\x83\x65\x83\x58\x83\x67'
    text 'A'
    text 'B'
  } >"$work/list.twl"
  launch "armed to play" "$work/list.twl"
  wait_focus '^Tellwk$' "run: the list's load message"
  keys Return
  wait_focus 'メイン' "run"
  keys F4
  wait_focus '再生設定' "run: F4"
  repeat 14 Tab
  keys space space        # ▲ of the countdown's seconds, twice
  repeat 3 Tab
  keys Down               # the countdown option
  repeat 2 Tab
  keys space              # 確定
  wait_focus '^Tellwk$' "run: the confirmation"
  keys Return
  wait_window 'このメッセージの題名' "run: the countdown's end"
  [ -f "$record" ] || fail "the record was forgotten as the run began"
  kill_program
  [ -f "$record" ] && [ -f "$autostart" ] || fail "a kill during the run lost the record"
  grep -aq '"runBegun":true' "$record" || fail "the record does not say its run began: $(tail -1 "$record")"
  echo "PASS: killed during its run, the message is kept"
  launch "played again"
  wait_focus '^Tellwk$' "run: the question at start"
  keys Return
  wait_window 'このメッセージの題名' "run: Yes"
  started=$(date +%s%N)
  [ -f "$record" ] || fail "the record went as the run began again"
  wait_gone 'このメッセージの題名' "run: played again"
  wait_for_no_file "$record" 10 "run: after the whole run"
  played_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  # The run plays the whole three seconds; a run that failed or was cut ends at once.
  [ "$played_ms" -ge 2500 ] || fail "the run played again ended after $played_ms ms"
  [ ! -e "$autostart" ] || fail "the autostart entry outlived the run"
  terminate "played again"
  echo "PASS: Yes at the next start plays the whole message, and then it is forgotten"
  ;;

*)
  echo "unknown case: $case_name"
  exit 2
  ;;
esac
