#!/usr/bin/env bash
# The play-list file type: well-formed, and read by update-mime-database into a database
# that maps *.twl to it, with both comments and the program's icon.
# Usage: check_mime.sh PREFIX WORK_DIR
set -euo pipefail
prefix="$1" work="$2"
type="application/x-tellwick-playlist"
source="$prefix/share/mime/packages/tellwick.xml"
fail() { echo "FAIL: $*"; exit 1; }

xmllint --noout "$source" || fail "$source is not well-formed"

rm -rf "$work"
mkdir -p "$work/mime/packages"
cp "$source" "$work/mime/packages/"
PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$work/mime" >"$work/update.log" 2>&1 ||
  { cat "$work/update.log"; fail "update-mime-database"; }
if grep -iE 'warning|error|unknown' "$work/update.log"; then fail "update-mime-database complained"; fi

grep -qx "50:$type:\*\.twl" "$work/mime/globs2" || { cat "$work/mime/globs2"; fail "*.twl is not $type"; }
grep -qx "$type:tellwick" "$work/mime/icons" || fail "the type has not the program's icon"
details="$work/mime/$type.xml"
[ -f "$details" ] || fail "no $details"
grep -q '<comment>Tellwick play list</comment>' "$details" || fail "no English comment"
grep -q '<comment xml:lang="ja">[^<]*再生リスト</comment>' "$details" || fail "no Japanese comment"
echo "PASS: $type"
