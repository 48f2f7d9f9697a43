#!/usr/bin/env bash
# The package's files as GLib's desktops see them: staged from the .deb into a data folder
# of their own, GLib lists the program for the play-list type, `gio open` on a play list
# starts the program with that list, and `gio launch` of the entry starts it too. The entry,
# the window's class and the name on the bus are the one application id. Last, `xdg-open`
# on a play list, as on a session with only a window manager (no desktop named), with the
# File::MimeInfo that the package recommends. Runs on a private desktop (an Xvfb display and a session
# bus of its own, tests/support/private-desktop.sh --bus).
# Usage: check_gio_open.sh PACKAGE_DIR WORK_DIR
set -euo pipefail
package="$1" work="$2"
type="application/x-tellwick-playlist"
id="io.github.tellwick.tellwick"
program_pid=""
xdg_open=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xdg_open" ]; then wait "$xdg_open" 2>/dev/null || true; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

debs=("$package"/tellwick_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $package"
rm -rf "$work"
mkdir -p "$work/home-data" "$work/lists"
dpkg-deb -x "${debs[0]}" "$work/root"
share="$work/root/usr/share"
# Only the staged files: no desktop entry or type of this machine's own takes part.
export XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/home-data"
# What the package's triggers do on a real install: the type database, and the index of
# the programs for each type, which GLib reads.
PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$share/mime" >"$work/mime.log" 2>&1 ||
  fail "update-mime-database"
update-desktop-database "$share/applications" >"$work/desktop-database.log" 2>&1 ||
  fail "update-desktop-database"
export PATH="$work/root/usr/bin:$PATH"
export PULSE_SERVER=unix:/nonexistent QT_FATAL_WARNINGS=0 LC_ALL=C.UTF-8

gio mime "$type" >"$work/gio-mime.log" 2>&1 || fail "gio mime $type ended with $?"
grep -q '^Registered applications:' "$work/gio-mime.log" || fail "GLib knows no program for $type"
sed -n '/^Registered applications:/,/^[^ \t]/p' "$work/gio-mime.log" | grep -q "	$id.desktop\$" ||
  fail "$id.desktop is not among the programs for $type"
echo "PASS: gio mime lists $id.desktop for $type"
entry="$share/applications/$id.desktop"
[ "$(sed -n 's/^StartupWMClass=//p' "$entry")" = "$id" ] || fail "the entry's StartupWMClass is not $id"

list="$work/lists/誕生日 メッセージ.twl"
# A list of no entries: 1003 empty texts, each its two-byte length.
head -c 2006 /dev/zero >"$list"
gio info -a standard::content-type "$list" | grep "standard::content-type: $type" >/dev/null ||
  fail "GLib does not take $list for $type"
status=0
gio open "$list" >"$work/gio-open.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "gio open ended with $status"

# The program that GLib started owns the program's name on the bus; its command line holds
# the list.
owner() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID io.github.tellwick.tellwick \
    2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}
awaitOwner() {
  for _ in $(seq 200); do
    program_pid="$(owner || true)"
    [ -n "$program_pid" ] && return 0
    sleep 0.05
  done
  fail "$1 started no program"
}
# The X11 class of the program's windows, which docks match with the entry's StartupWMClass.
windowClasses() {
  local window
  for _ in $(seq 200); do
    xdotool search --pid "$program_pid" >"$work/windows" 2>/dev/null && break
    sleep 0.05
  done
  while read -r window; do
    xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p'
  done <"$work/windows" | sort -u
}
awaitOwner "gio open"
arguments="$(tr '\0' '\n' <"/proc/$program_pid/cmdline")"
started="$(readlink -f "/proc/$program_pid/exe")"
[ "$started" = "$(readlink -f "$work/root/usr/bin/tellwick")" ] ||
  fail "GLib started $started, not the staged program"
echo "$arguments" | grep -qxF "$list" || fail "the program was started without the list: $arguments"
echo "PASS: gio open started the program with the list"
classes="$(windowClasses)"
[ "$classes" = "$id" ] || fail "the windows' class is '$classes', not $id"
echo "PASS: the windows' class is $id"
kill "$program_pid"
for _ in $(seq 200); do [ -z "$(owner || true)" ] && break; sleep 0.05; done
[ -z "$(owner || true)" ] || fail "the program kept the name on the bus after its end"

gio launch "$entry" >"$work/gio-launch.log" 2>&1 || fail "gio launch ended with $?"
awaitOwner "gio launch"
[ "$(readlink -f "/proc/$program_pid/exe")" = "$(readlink -f "$work/root/usr/bin/tellwick")" ] ||
  fail "gio launch started another program"
echo "PASS: gio launch of $id.desktop started the program"
kill "$program_pid"
for _ in $(seq 200); do [ -z "$(owner || true)" ] && break; sleep 0.05; done

command -v mimetype >/dev/null || fail "no mimetype (libfile-mimeinfo-perl, tools/install-deps.sh)"
# Without a desktop, xdg-open runs the program itself and waits for it to end.
env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GNOME_DESKTOP_SESSION_ID -u KDE_FULL_SESSION \
  xdg-open "$list" >"$work/xdg-open.log" 2>&1 &
xdg_open=$!
awaitOwner "xdg-open"
tr '\0' '\n' <"/proc/$program_pid/cmdline" | grep -qxF "$list" ||
  fail "xdg-open started the program without the list"
echo "PASS: xdg-open on a session with only a window manager started the program with the list"
