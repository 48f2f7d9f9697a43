#!/usr/bin/env bash
# Takes the README's pictures into a folder of its own and checks that each shows a window
# (not a blank or one-colour image). Title may be skipped only while the scheduled run does
# not play at all.
# Usage: check_screenshots.sh SCREENSHOTS_SCRIPT PICTURE_PROGRAM WORK_DIR
set -euo pipefail
script="$1" program="$2" work="$3"
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
if ! "$script" --program "$program" "$work" 2>&1 | tee "$work/log.txt"; then
  fail "the picture script failed"
fi

pictures=(main settei)
if grep -q 'title.png skipped' "$work/log.txt"; then
  echo "NOTE: title.png was skipped by the picture program"
else
  pictures+=(title)
fi
for name in "${pictures[@]}"; do
  png="$work/$name.png"
  [ -f "$png" ] || fail "no $name.png"
  read -r width height colours deviation < <(identify -format '%w %h %k %[fx:standard_deviation]\n' "$png")
  echo "$name.png: ${width}x$height, $colours colours, deviation $deviation"
  [ "$width" -ge 200 ] && [ "$height" -ge 80 ] || fail "$name.png is too small"
  # Text in a window needs many shades (anti-aliasing); a blank grab has one or two.
  [ "$colours" -ge 16 ] || fail "$name.png is blank"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' || fail "$name.png is nearly one colour"
done
echo "PASS: ${pictures[*]}"
