#!/usr/bin/env bash
# The installed launcher entry: valid for the desktop, and pointing at the installed program
# and icon.
# Usage: check_entry.sh PREFIX
set -euo pipefail
prefix="$1"
entry="$prefix/share/applications/tellwick.desktop"
fail() { echo "FAIL: $*"; exit 1; }

report="$(desktop-file-validate "$entry" 2>&1)" || { echo "$report"; fail "desktop-file-validate"; }
# Hints are advice (the three categories are wanted); warnings and errors are not.
if echo "$report" | grep -E ': (warning|error):'; then fail "desktop-file-validate complained"; fi

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Type)" = "Application" ] || fail "Type is '$(key Type)'"
[ "$(key Name)" = "Tellwick" ] || fail "Name is '$(key Name)'"
[ "$(key Categories)" = "AudioVideo;Audio;Utility;" ] || fail "Categories is '$(key Categories)'"
[ -n "$(key Comment)" ] || fail "no English comment"
key 'Comment\[ja\]' | grep -q '[^ -~]' || fail "no Japanese comment"

# The program takes no command line, so the entry hands it no files.
exec_line="$(key Exec)"
case "$exec_line" in *%*) fail "Exec passes arguments: '$exec_line'" ;; esac
program="${exec_line%% *}"
[ -x "$prefix/bin/$program" ] || fail "Exec names '$program', which is not installed in bin/"

icon="$(key Icon)"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon '$icon'"
[ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon '$icon'"
echo "PASS: $entry"
