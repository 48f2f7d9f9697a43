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

# A bus of the test's own: its configuration reads no service folder of the machine's, and the
# names it could start are checked, so that no test meets a daemon of the machine's (a
# notification service, an input method, a portal) in place of its own fake or of nobody.
# Usage: start_bus NAME CONFIG ALLOWED-NAME...
start_bus() {
  local name="$1" config="$2" address="unix:path=$work/$1"
  shift 2
  dbus-daemon --config-file="$config" --nofork --nopidfile --print-address=3 --address="$address" \
    3>"$work/$name-address" >"$work/$name.log" 2>&1 &
  pids+=($!)
  await "the $name bus" "$!" "grep -q unix '$work/$name-address' 2>/dev/null" "$work/$name.log"
  check_activatable "$name" "$address" "$@"
}
# Usage: check_activatable NAME ADDRESS ALLOWED-NAME...
check_activatable() {
  local name="$1" address="$2" names
  shift 2
  names="$(DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.ListActivatableNames | sed -n 's/^ *string "\(.*\)"$/\1/p')"
  local activatable
  for activatable in $names; do
    case " org.freedesktop.DBus $* " in
      *" $activatable "*) ;;
      *) echo "private-desktop: the $name bus would start $activatable" >&2; exit 1 ;;
    esac
  done
}

# The session bus reads the private bus configuration with a service folder of the test's own,
# which holds, for --a11y, the accessibility bus's launcher.
mkdir "$work/services"
sed -e "s|<auth>|<servicedir>$work/services</servicedir><auth>|" \
  "$(dirname "${BASH_SOURCE[0]}")/private-bus.conf" >"$work/session.conf"
own=()
if [ "$a11y" = 1 ]; then
  launcher=/usr/libexec/at-spi-bus-launcher
  [ -x "$launcher" ] || { echo "private-desktop: no $launcher (at-spi2-core)" >&2; exit 1; }
  printf '[D-BUS Service]\nName=org.a11y.Bus\nExec=%s\n' "$launcher" \
    >"$work/services/org.a11y.Bus.service"
  own+=(org.a11y.Bus)
fi

if [ "$bus" = 1 ]; then
  start_bus session "$work/session.conf" "${own[@]}"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session"
else
  # Never the caller's own session bus.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
fi

if [ "$a11y" = 1 ]; then
  # The session bus starts the accessibility bus and its registry on the first asking;
  # ask now, so that the program's bridge finds it at start. The launcher gives that bus
  # the system's configuration: the names it could start are checked as well.
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >"$work/a11y-address" 2>"$work/a11y.log" ||
    { echo "private-desktop: no accessibility bus" >&2; cat "$work/a11y.log" >&2; exit 1; }
  a11y_address="$(sed -n "s/^('\(.*\)',)$/\1/p" "$work/a11y-address")"
  check_activatable accessibility "$a11y_address" org.a11y.atspi.Registry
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
