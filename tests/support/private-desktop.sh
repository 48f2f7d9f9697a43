#!/usr/bin/env bash
# Runs a command on a desktop of its own: an Xvfb display, and on request the openbox window
# manager, a private D-Bus session bus and the accessibility bus, so that several test runs
# can share the machine. Everything started here ends with the command.
# Usage: private-desktop.sh [--wm] [--bus] [--a11y] -- COMMAND [ARG...]
#   --wm    openbox frames, minimises and places the windows
#   --bus   a private session bus (DBUS_SESSION_BUS_ADDRESS)
#   --a11y  the accessibility bus on that session bus, with Qt's bridge always on (implies --bus)
set -euo pipefail

wm=0 bus=0 a11y=0
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1 ;;
    --bus) bus=1 ;;
    --a11y) a11y=1 bus=1 ;;
    --) shift; break ;;
    *) echo "private-desktop: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ $# -gt 0 ] || { echo "private-desktop: no command" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tellwick-desktop.XXXXXX")"
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
# Waits until `test` holds, for at most ten seconds, while `pid` lives.
await() {
  local what="$1" pid="$2" test="$3" log="$4"
  for _ in $(seq 200); do
    if eval "$test"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "private-desktop: $what did not start" >&2
  cat "$log" >&2
  exit 1
}

# Xvfb picks a free display itself and names it when it is ready. 96 dpi, as most desktops.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
await Xvfb "$!" "grep -q '[0-9]' '$work/display' 2>/dev/null" "$work/xvfb.log"
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
mkdir -m 700 "$work/runtime" "$work/config" "$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb

if [ "$bus" = 1 ]; then
  dbus-daemon --session --nofork --print-address=3 --address="unix:path=$work/bus" \
    3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
  pids+=($!)
  await dbus-daemon "$!" "grep -q unix '$work/bus-address' 2>/dev/null" "$work/dbus.log"
  export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus-address")"
else
  # Never the caller's own session bus.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
fi

if [ "$a11y" = 1 ]; then
  # The session bus starts the accessibility bus and its registry on the first asking;
  # ask now, so that the program's bridge finds it at start.
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >"$work/a11y-address" 2>"$work/a11y.log" ||
    { echo "private-desktop: no accessibility bus" >&2; cat "$work/a11y.log" >&2; exit 1; }
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
fi

if [ "$wm" = 1 ]; then
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  await openbox "$!" "[ -e '$work/wm-ready' ]" "$work/openbox.log"
fi

status=0
"$@" || status=$?
exit "$status"
