#!/usr/bin/env bash
# The installed launcher entry: valid for the desktop, and pointing at the installed program
# and icon.
# Usage: check_entry.sh PREFIX
set -euo pipefail
prefix="$1"
entry="$prefix/share/applications/io.github.tellwick.tellwick.desktop"
fail() { echo "FAIL: $*"; exit 1; }

report="$(desktop-file-validate "$entry" 2>&1)" || { echo "$report"; fail "desktop-file-validate"; }
# Hints are advice; warnings and errors are not.
if echo "$report" | grep -E ': (warning|error):'; then fail "desktop-file-validate complained"; fi
# One main category, so that menus show the entry once.
if echo "$report" | grep -i 'main categor'; then fail "more than one main category"; fi

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Type)" = "Application" ] || fail "Type is '$(key Type)'"
[ "$(key Name)" = "Tellwick" ] || fail "Name is '$(key Name)'"
[ "$(key Categories)" = "AudioVideo;Audio;" ] || fail "Categories is '$(key Categories)'"
[ -n "$(key Comment)" ] || fail "no English comment"
key 'Comment\[ja\]' | grep -q '[^ -~]' || fail "no Japanese comment"

# The file manager opens play lists with the program: one file at a time, by its path.
exec_line="$(key Exec)"
[ "$exec_line" = "tellwick %f" ] || fail "Exec is '$exec_line'"
[ "$(key MimeType)" = "application/x-tellwick-playlist;" ] || fail "MimeType is '$(key MimeType)'"
grep -q '<mime-type type="application/x-tellwick-playlist">' \
  "$prefix/share/mime/packages/tellwick.xml" || fail "the entry's type is not the installed one"
head -1 "$entry" | grep -qx '# SPDX-License-Identifier: GPL-3.0-or-later' || fail "no SPDX line"
program="${exec_line%% *}"
[ -x "$prefix/bin/$program" ] || fail "Exec names '$program', which is not installed in bin/"
# TryExec names a program, not a command line: GLib drops an entry whose TryExec it cannot find.
[ "$(key TryExec)" = "$program" ] || fail "TryExec is '$(key TryExec)', not '$program'"

icon="$(key Icon)"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon '$icon'"
[ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon '$icon'"
echo "PASS: $entry"
