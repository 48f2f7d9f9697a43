#!/usr/bin/env bash
# Renders the PNG icons from tellwick.svg, and the window icon's sizes from those PNGs into the
# pixels the program keeps them as (.argb: premultiplied ARGB, 32 bits a pixel in the order of
# the little-endian machines the program is built for), with a tool of the build in build/.
# Run it after changing the SVG and commit what it wrote: the build takes them as they are, so
# that it needs no SVG renderer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here}"
build="$here/../../build"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$here/tellwick.svg" -o "$out/tellwick-$size.png"
done
cmake --build "$build" --target tellwick_icon_pixels >/dev/null
for size in 16 24 32 48 64; do
  QT_QPA_PLATFORM=offscreen "$build/desktop/tellwick_icon_pixels" "$out/tellwick-$size.png" \
    "$out/tellwick-$size.argb"
done
