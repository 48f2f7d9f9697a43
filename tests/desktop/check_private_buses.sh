#!/usr/bin/env bash
# The private buses of the tests' desktops start nothing of the machine's: run under
# tests/support/private-desktop.sh --a11y, the session bus can start only the accessibility
# bus and that bus only the registry, and a call to a name that a desktop's daemon would serve
# finds nobody.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }

activatable() {
  DBUS_SESSION_BUS_ADDRESS="$1" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.ListActivatableNames |
    sed -n 's/^ *string "\(.*\)"$/\1/p' | sort | tr '\n' ' '
}

a11y="$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress | sed -n "s/^('\(.*\)',)$/\1/p")"
[ -n "$a11y" ] || fail "no accessibility bus"
while read -r bus address expected; do
  names="$(activatable "$address")" || fail "the $bus bus did not answer"
  [ "$names" = "$expected " ] || fail "the $bus bus would start: $names"
  echo "PASS: the $bus bus would start only $expected"
done <<LIST
session $DBUS_SESSION_BUS_ADDRESS org.a11y.Bus org.freedesktop.DBus
accessibility $a11y org.a11y.atspi.Registry org.freedesktop.DBus
LIST

if out="$(gdbus call --session --dest org.freedesktop.Notifications \
  --object-path /org/freedesktop/Notifications \
  --method org.freedesktop.Notifications.GetServerInformation 2>&1)"; then
  fail "a notification service answered: $out"
fi
echo "$out" | grep -q ServiceUnknown || fail "a call for notifications: $out"
echo "PASS: nobody serves notifications"
