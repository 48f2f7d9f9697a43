#!/usr/bin/env bash
# Renders the PNG icons from tellwick.svg. Run it after changing the SVG and commit the PNGs:
# the build takes them as they are, so that it needs no SVG renderer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here}"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$here/tellwick.svg" -o "$out/tellwick-$size.png"
done
