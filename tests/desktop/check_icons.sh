#!/usr/bin/env bash
# The installed icons have the sizes their folders say, and the committed PNGs are what the
# SVG renders to now (render.sh was run after the last change of the drawing).
# Usage: check_icons.sh PREFIX ICON_SOURCE_DIR WORK_DIR
set -euo pipefail
prefix="$1" source="$2" work="$3"
fail() { echo "FAIL: $*"; exit 1; }

hicolor="$prefix/share/icons/hicolor"
count=0
for png in "$hicolor"/*x*/apps/tellwick.png; do
  folder="$(basename "$(dirname "$(dirname "$png")")")"
  size="$(identify -format '%wx%h' "$png")"
  [ "$size" = "$folder" ] || fail "$png is $size"
  count=$((count + 1))
done
[ "$count" -ge 6 ] || fail "only $count PNG sizes installed"
xmllint --noout "$hicolor/scalable/apps/tellwick.svg" || fail "the SVG is not well-formed"

if command -v rsvg-convert >/dev/null; then
  rm -rf "$work"
  mkdir -p "$work"
  "$source/render.sh" "$work"
  for fresh in "$work"/tellwick-*.png; do
    committed="$source/$(basename "$fresh")"
    [ -f "$committed" ] || fail "render.sh makes $(basename "$fresh"), which is not committed"
    # A few pixels of difference between renderer versions are not a stale icon.
    differing="$(compare -metric AE -fuzz 3% "$committed" "$fresh" null: 2>&1 || true)"
    [ "${differing%%.*}" -le 4 ] 2>/dev/null || fail "$committed differs from the SVG ($differing pixels): run desktop/icons/render.sh"
  done
else
  echo "rsvg-convert is not installed: the PNGs are not compared with the SVG"
fi
echo "PASS: $count sizes"
