#!/usr/bin/env bash
# The real program from outside: its command line answers without a display or a sound
# server, and a second start hands its file to the running program and ends with status 0,
# over a private session bus and, without a bus, over the local socket.
# Usage: check_program.sh TELLWICK
set -euo pipefail
program="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/tellwick-program.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

# No display, no Wayland, no sound server: --version and --help still answer.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS
      PULSE_SERVER=unix:/nonexistent XDG_RUNTIME_DIR="$work")
out="$("${bare[@]}" "$program" --version)" || fail "--version ended with $?"
[ "$out" = "Tellwick 1.0" ] || fail "--version printed '$out'"
out="$("${bare[@]}" "$program" --help)" || fail "--help ended with $?"
echo "$out" | grep -q '^使い方: tellwick' || fail "--help has no Japanese usage"
echo "$out" | grep -q '^Usage: tellwick' || fail "--help has no English usage"
status=0
"${bare[@]}" "$program" --no-such-option >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status, not 2"
[ ! -s "$work/stdout" ] || fail "an unknown option printed to standard output"
grep -q -- '--no-such-option' "$work/stderr" || fail "the refusal does not name the option"
grep -q '^Usage: tellwick' "$work/stderr" || fail "the refusal does not show the usage"
echo "PASS: --version, --help and an unknown option"

cp /dev/null "$work/list.twl"
export QT_QPA_PLATFORM=offscreen QT_FATAL_WARNINGS=0 PULSE_SERVER=unix:/nonexistent

# Starts the first program, waits until `ready` says it serves, then starts a second one.
second_start_hands_over() {
  local name="$1" ready="$2"
  "$program" >"$work/$name-first.log" 2>&1 &
  local first=$!
  pids+=("$first")
  for _ in $(seq 200); do
    if $ready; then break; fi
    kill -0 "$first" 2>/dev/null || fail "$name: the first program ended"
    sleep 0.05
  done
  $ready || fail "$name: the first program never served"
  local status=0
  timeout 30 "$program" "$work/list.twl" >"$work/$name-second.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$name: the second start ended with $status"
  kill -0 "$first" 2>/dev/null || fail "$name: the first program ended after the hand-over"
  kill "$first"
  wait "$first" 2>/dev/null || true
  echo "PASS: $name: the second start handed its file over and ended with 0"
}

mkdir -m 700 "$work/bus-runtime" "$work/socket-runtime"
dbus-daemon --config-file="$(dirname "$0")/../support/private-bus.conf" --nofork --print-address=3 --address="unix:path=$work/bus" \
  3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -q unix "$work/bus-address" 2>/dev/null && break; sleep 0.05; done
grep -q unix "$work/bus-address" || fail "dbus-daemon did not start"
named() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:io.github.tellwick.tellwick 2>/dev/null |
    grep -q 'boolean true'
}
DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus-address")" XDG_RUNTIME_DIR="$work/bus-runtime" \
  second_start_hands_over "session bus" named
[ ! -e "$work/bus-runtime/tellwick-instance" ] || fail "a local socket beside the bus"

listening() { [ -S "$work/socket-runtime/tellwick-instance" ]; }
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" XDG_RUNTIME_DIR="$work/socket-runtime" \
  second_start_hands_over "no bus" listening
