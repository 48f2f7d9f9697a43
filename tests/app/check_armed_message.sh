#!/usr/bin/env bash
# The real program keeps an armed message across an end nobody chose, from outside: armed an
# hour ahead through its windows, then killed (SIGKILL), ended as a logout ends it (SIGTERM),
# cut off from its display, or closed by the user with Main's close box, and started afresh.
# Everything runs on a private X server (Xvfb, with openbox for the frames and the close
# box), a private session bus and private XDG folders. The keys reach the windows through
# XTEST (xdotool).
# Usage: check_armed_message.sh TELLWICK
set -euo pipefail
program="$1"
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
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_FATAL_WARNINGS=0 PULSE_SERVER=unix:/nonexistent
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
wait_window() {  # NAME WHAT
  for _ in $(seq 200); do
    [ -n "$(window_named "$1")" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "$2: the program ended"
    sleep 0.05
  done
  fail "$2: no window '$1'"
}
# Waits until the window the keys go to is NAME's: a window shown is not yet one with the focus.
wait_focus() {  # NAME WHAT
  wait_window "$1" "$2"
  for _ in $(seq 200); do
    xdotool getactivewindow getwindowname 2>/dev/null | grep -q "$1" && return 0
    sleep 0.05
  done
  fail "$2: '$1' never took the focus"
}
# Keys to the window that has the focus, as the user types them.
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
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
  for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done
  fail "$2: no $1"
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
  after=$(( (10#$(date +%H) + 1) % 24 ))
  repeat 12 shift+Tab
  keys space              # ▲ of the hour
  repeat 15 Tab
  keys space              # 確定
  wait_focus '^Tellwk$' "$1: the confirmation"
  keys Return
  wait_for_file "$record" "$1: 確定"
  wait_for_file "$autostart" "$1: 確定"
  tail -1 "$record" | grep -qE "\"ZH\":($before|$after)," ||
    fail "$1: the record holds another hour than $before: $(tail -1 "$record")"
}

# A fresh start finds the record: the question comes, and Yes arms the message again.
start_and_wait_again() {  # WHAT
  launch "$1"
  wait_focus '^Tellwk$' "$1: the question at start"
  cp "$record" "$work/before-yes"
  keys Return
  wait_window 'メイン' "$1: after Yes"
  sleep 0.5
  [ -f "$record" ] || fail "$1: Yes forgot the record"
  cmp -s "$record" "$work/before-yes" || fail "$1: Yes armed another moment: $(tail -1 "$record")"
  [ -f "$autostart" ] || fail "$1: Yes took the autostart entry away"
}

arm_an_hour_ahead "armed"
[ "$(mode "$XDG_STATE_HOME/tellwick")" = 700 ] || fail "the state folder is $(mode "$XDG_STATE_HOME/tellwick")"
[ "$(mode "$record")" = 600 ] || fail "the record is $(mode "$record")"
[ "$(mode "$autostart")" = 600 ] || fail "the autostart entry is $(mode "$autostart")"
grep -qx 'Exec=tellwick' "$autostart" || fail "the autostart entry does not start tellwick"
head -c "$(stat -c %s "$work/list.twl")" "$record" | cmp -s - "$work/list.twl" || fail "the record does not begin with the play list"
grep -aq "B$mark\$" "$record" || fail "the record holds no schedule"
echo "PASS: 確定 keeps the message, readable by the user alone, with an autostart entry"

kill -KILL "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
[ -f "$record" ] && [ -f "$autostart" ] || fail "SIGKILL lost the record"
start_and_wait_again "after SIGKILL"
echo "PASS: killed, then started afresh: the question, and Yes waits for the same moment"

kill -TERM "$program_pid"
ended_within 10 || fail "SIGTERM did not end the program"
[ "$ended_status" -eq 0 ] || fail "SIGTERM ended the program with $ended_status, not cleanly"
[ -f "$record" ] && [ -f "$autostart" ] || fail "SIGTERM lost the record"
start_and_wait_again "after SIGTERM"
echo "PASS: ended as a logout ends it, then started afresh: the question, and Yes waits again"

xdotool windowactivate --sync "$(window_named 'メイン')" >/dev/null 2>&1 || true
wait_focus 'メイン' "the close box"
keys alt+F4
ended_within 10 || fail "Main's close box did not end the program"
[ ! -e "$record" ] || fail "the close box left the record"
[ ! -e "$autostart" ] || fail "the close box left the autostart entry"
launch "fresh"
wait_window 'メイン' "fresh start"
sleep 1
[ -z "$(window_named '^Tellwk$')" ] || fail "a start without a record asks something"
kill -TERM "$program_pid"
ended_within 10 || fail "SIGTERM did not end the program"
echo "PASS: closed by the user: the message is forgotten, and the next start asks nothing"

arm_an_hour_ahead "armed to be refused"
kill -KILL "$program_pid"
wait "$program_pid" 2>/dev/null || true
launch "refused"
wait_focus '^Tellwk$' "refused: the question at start"
keys Tab space  # いいえ
wait_window 'メイン' "refused: after No"
sleep 0.5
[ ! -e "$record" ] || fail "No left the record"
[ ! -e "$autostart" ] || fail "No left the autostart entry"
kill -TERM "$program_pid"
ended_within 10 || fail "SIGTERM did not end the program"
echo "PASS: No at the start forgets the message"

# A damaged record: its cause is shown, and it is moved aside, never read again.
mkdir -p "$XDG_STATE_HOME/tellwick"
cp "$work/list.twl" "$record"
printf '%s\n{"option":"weekly"}\n' "$mark" >>"$record"
cp "$record" "$work/damaged"
launch "damaged"
wait_focus '^Tellwk$' "damaged: the message at start"
keys Return
wait_window 'メイン' "damaged: after the message"
sleep 0.5
[ ! -e "$record" ] || fail "the damaged record is still in place"
aside=("$XDG_STATE_HOME"/tellwick/armed-damaged-*.twl)
[ -f "${aside[0]}" ] || fail "the damaged record was not kept aside"
cmp -s "${aside[0]}" "$work/damaged" || fail "the damaged record changed when moved aside"
kill -TERM "$program_pid"
ended_within 10 || fail "SIGTERM did not end the program"
echo "PASS: a damaged record is reported and moved aside"

# The display goes away, as at a logout: the message stays for the next start.
arm_an_hour_ahead "armed, then the display lost"
stop "$xvfb_pid"
xvfb_pid=""
ended_within 10 || fail "the program outlived its display"
[ -f "$record" ] && [ -f "$autostart" ] || fail "losing the display lost the record"
echo "PASS: losing the display keeps the message"
