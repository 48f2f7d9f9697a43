#!/usr/bin/env bash
# The zip holds the program and its licence in a folder of its own, with the notices and licence
# texts of every library linked into the program; the installer installs the same and shows
# them on its licence page; the source archive holds the source of all of it. The installer
# runs silently under Wine and installs the program for the user with its Start-menu entry and
# the .twl file type with the program's icon, and its uninstaller takes all of it away again.
# Usage: check_installer.sh WINE_RUN SETUP.exe ZIP SOURCE.tar LICENCE_PAGE
set -euo pipefail
wine_run=$1 setup=$2 zip=$3 source=$4 licence_page=$5
source "$(dirname "$0")/wine_desktop.sh"

# Each library the program holds, and a line its own licence text or notice carries.
notices=(
  "Qt|GNU LESSER GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
  "libsndfile, mpg123|GNU LESSER GENERAL PUBLIC LICENSE|Version 2.1, February 1999"
  "LAME|GNU LIBRARY GENERAL PUBLIC LICENSE|Version 2, June 1991"
  "FLAC, Ogg, Vorbis|Xiph.Org Foundation|Redistributions in binary form must reproduce"
  "Opus|Jean-Marc Valin|Redistributions in binary form must reproduce"
  "FreeType|The FreeType Project LICENSE|credit"
  "libpng|PNG Reference Library License|Glenn Randers-Pehrson"
  "libjpeg-turbo|Independent JPEG Group|libjpeg-turbo"
  "HarfBuzz|HarfBuzz is licensed under|Permission is hereby granted"
  "PCRE2|PCRE2 LICENCE|Philip Hazel"
  "zlib|Jean-loup Gailly|Mark Adler"
)
holds_notices() {  # what file: every library's notice is in the file
  local what=$1 file=$2 row name first second
  for row in "${notices[@]}"; do
    IFS='|' read -r name first second <<<"$row"
    grep -qF -- "$first" "$file" && grep -qF -- "$second" "$file" ||
      fail "$what lacks the notice of $name"
  done
}

listed=$(zip -sf "$zip" | sed -n 's/^  //p' | grep -v '^tellwick-1.0/licenses/.' | sort | tr '\n' ' ')
[ "$listed" = "tellwick-1.0/ tellwick-1.0/LICENSE.txt tellwick-1.0/THIRD-PARTY-NOTICES.txt tellwick-1.0/licenses/ tellwick-1.0/tellwick.exe " ] ||
  fail "the zip holds: $listed"
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
holds_notices "the zip's THIRD-PARTY-NOTICES.txt" "$work/zip/tellwick-1.0/THIRD-PARTY-NOTICES.txt"
find "$work/zip/tellwick-1.0/licenses" -type f -exec cat {} + >"$work/licence-texts"
holds_notices "the zip's licenses folder" "$work/licence-texts"
holds_notices "the installer's licence page" "$licence_page"
grep -qF "GNU GENERAL PUBLIC LICENSE" "$licence_page" || fail "the licence page lacks the program's licence"
echo "PASS: the zip and the licence page carry the program's licence and every library's notice"

# The source: each Debian source package whole (its .dsc names every file it needs), and the
# program's own source with the scripts that built the libraries.
tar -tf "$source" | sort >"$work/source.list"
for package in qt6-base libogg libvorbis flac opus mpg123 lame libsndfile; do
  dsc=$(grep -m1 "^debian-sources/$package/.*\.dsc$" "$work/source.list") ||
    fail "the source archive lacks $package's .dsc"
  tar -xOf "$source" "$dsc" | sed -n '/^Checksums-Sha256:/,/^[^ ]/p' | awk 'NF == 3 {print $3}' |
    while read -r name; do
      case "$name" in *.asc) continue ;; esac
      grep -qx "debian-sources/$package/$name" "$work/source.list" ||
        fail "the source archive lacks $package's $name"
    done
done
for file in app/main.cpp tools/windows/build-cache.sh cmake/Windows.cmake Makefile; do
  grep -qx "tellwick-1.0/$file" "$work/source.list" || fail "the source archive lacks $file"
done
echo "PASS: the source archive holds the Debian sources and the program's own"

"$wine_run" "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer ended with $?"
users="$TELLWICK_WINE_SESSION/drive_c/users"
folder=$(echo "$users"/*/AppData/Local/Programs/Tellwick)
[ -f "$folder/tellwick.exe" ] || fail "no tellwick.exe in the user's programs"
cmp -s "$folder/tellwick.exe" "$(dirname "$setup")/tellwick.exe" || fail "another tellwick.exe installed"
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller"
holds_notices "the installed THIRD-PARTY-NOTICES.txt" "$folder/THIRD-PARTY-NOTICES.txt"
[ -d "$folder/licenses/qt6-base" ] || fail "no licence texts installed"
menu=$(echo "$users"/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Tellwick.lnk)
[ -f "$menu" ] || fail "no Start-menu entry"

query() { "$wine_run" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }
[ "$(query 'HKCU\Software\Classes\.twl')" = "Tellwick.PlayList" ] || fail ".twl is not the program's"
[ "$(query 'HKCU\Software\Classes\Tellwick.PlayList\DefaultIcon')" = 'C:\users\'"$(basename "$(dirname "$(dirname "$(dirname "$(dirname "$folder")")")")")"'\AppData\Local\Programs\Tellwick\tellwick.exe,0' ] ||
  fail "the play-list icon is $(query 'HKCU\Software\Classes\Tellwick.PlayList\DefaultIcon')"
open=$(query 'HKCU\Software\Classes\Tellwick.PlayList\shell\open\command')
case "$open" in *'\tellwick.exe" "%1"') ;; *) fail "a .twl opens with: $open" ;; esac
# The type's name as Explorer shows it, read from regedit's export (UTF-16, whatever the
# console's code page).
"$wine_run" regedit /E "$(windows_path "$work/type.reg")" 'HKEY_CURRENT_USER\Software\Classes\Tellwick.PlayList' ||
  fail "regedit could not export the play-list type"
type_name=$(iconv -f UTF-16 -t UTF-8 "$work/type.reg" | tr -d '\r' | sed -n 's/^@="\(.*\)"$/\1/p' | head -1)
[ "$type_name" = "Tellwick 再生リスト" ] || fail "the play-list type is named '$type_name'"
echo "PASS: installed with its Start-menu entry and the .twl file type"

# An armed message when the program goes: its kept record and the Run value that would start
# the removed program at the next logon. A Run value the user made for Tellwick stays.
kept="$(dirname "$(dirname "$folder")")/Tellwick"
mkdir -p "$kept"
printf 'record' >"$kept/armed.twl"
printf 'damaged' >"$kept/armed-damaged-20270101-000000.twl"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
"$wine_run" reg add "$run_key" /v "Tellwick armed message" /d '"C:\tellwick.exe"' /f >/dev/null 2>&1 ||
  fail "could not add the Run value"
"$wine_run" reg add "$run_key" /v "Tellwick" /d '"C:\users\mine.exe"' /f >/dev/null 2>&1 ||
  fail "could not add the user's Run value"
run_value() { "$wine_run" reg query "$run_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }

"$wine_run" "$folder/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller ended with $?"
# The uninstaller runs on from a copy of itself, so that it can remove its own file; the kept
# record's folder is the last thing it removes.
for _ in $(seq 300); do [ -e "$folder" ] || [ -e "$kept" ] || break; sleep 0.1; done
[ ! -e "$folder" ] || fail "left behind: $(ls "$folder")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left"
[ -z "$(query 'HKCU\Software\Classes\.twl')" ] || fail ".twl is left to the program"
[ -z "$(run_value "Tellwick armed message")" ] || fail "the Run value is left"
[ ! -e "$kept" ] || fail "the kept record's folder is left: $(ls "$kept")"
[ "$(run_value "Tellwick")" = '"C:\users\mine.exe"' ] || fail "the user's own Run value went"
echo "PASS: the uninstaller takes it all away"
untouched_home
