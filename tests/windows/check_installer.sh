#!/usr/bin/env bash
# The zip holds the program and its licence in a folder of its own; the installer, run silently
# under Wine, installs the program for the user with its Start-menu entry and the .twl file
# type with the program's icon, and its uninstaller takes all of it away again.
# Usage: check_installer.sh WINE_RUN SETUP.exe ZIP
set -euo pipefail
wine_run=$1 setup=$2 zip=$3
source "$(dirname "$0")/wine_desktop.sh"

listed=$(zip -sf "$zip" | sed -n 's/^  //p' | sort | tr '\n' ' ')
[ "$listed" = "tellwick-1.0/ tellwick-1.0/LICENSE.txt tellwick-1.0/tellwick.exe " ] ||
  fail "the zip holds: $listed"
echo "PASS: the zip holds the program and its licence"

"$wine_run" "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer ended with $?"
users="$TELLWICK_WINE_SESSION/drive_c/users"
folder=$(echo "$users"/*/AppData/Local/Programs/Tellwick)
[ -f "$folder/tellwick.exe" ] || fail "no tellwick.exe in the user's programs"
cmp -s "$folder/tellwick.exe" "$(dirname "$setup")/tellwick.exe" || fail "another tellwick.exe installed"
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller"
menu=$(echo "$users"/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Tellwick.lnk)
[ -f "$menu" ] || fail "no Start-menu entry"

query() { "$wine_run" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }
[ "$(query 'HKCU\Software\Classes\.twl')" = "Tellwick.PlayList" ] || fail ".twl is not the program's"
[ "$(query 'HKCU\Software\Classes\Tellwick.PlayList\DefaultIcon')" = 'C:\users\'"$(basename "$(dirname "$(dirname "$(dirname "$(dirname "$folder")")")")")"'\AppData\Local\Programs\Tellwick\tellwick.exe,0' ] ||
  fail "the play-list icon is $(query 'HKCU\Software\Classes\Tellwick.PlayList\DefaultIcon')"
open=$(query 'HKCU\Software\Classes\Tellwick.PlayList\shell\open\command')
case "$open" in *'\tellwick.exe" "%1"') ;; *) fail "a .twl opens with: $open" ;; esac
echo "PASS: installed with its Start-menu entry and the .twl file type"

"$wine_run" "$folder/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller ended with $?"
# The uninstaller runs on from a copy of itself, so that it can remove its own file.
for _ in $(seq 300); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] || fail "left behind: $(ls "$folder")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left"
[ -z "$(query 'HKCU\Software\Classes\.twl')" ] || fail ".twl is left to the program"
echo "PASS: the uninstaller takes it all away"
