#!/usr/bin/env bash
# Measures a real scheduled run of several tone files on a private PulseAudio server's null
# sink: lateness of the first sound after the scheduled second begins, missing tail per file,
# gap between files, CPU during a run and while idle, the time of a preparation pass over
# 1000 entries, and the same sound figures for paplay run once per file on the same tones.
#
#   bench/delivery-bench.sh [build-folder]
#
# The build folder defaults to build/ (made by `make build`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

cmake --build "$build" --target tellwick_delivery_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
exec "$here/tools/private-pulse.sh" "$build/bench/tellwick_delivery_bench"
