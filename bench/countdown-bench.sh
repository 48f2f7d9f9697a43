#!/usr/bin/env bash
# Measures how long after its deadline a countdown's scheduled run starts, for countdowns of
# 10 s and 60 s confirmed with 確定 in the real (offscreen) windows on the real clock. About
# four minutes.
#
#   bench/countdown-bench.sh [build-folder]
#
# The build folder defaults to build/ (made by `make build`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

cmake --build "$build" --target tellwick_countdown_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
exec "$build/bench/tellwick_countdown_bench"
