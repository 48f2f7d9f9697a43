#!/usr/bin/env bash
# Measures the processor time of reading the largest armed-message records, intact and
# damaged, as the program reads one at start. About a minute, and 70 MB in the temporary
# folder while it runs.
#
#   bench/reading-bench.sh [build-folder]
#
# The build folder defaults to build/ (made by `make build`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

cmake --build "$build" --target tellwick_reading_bench >/dev/null
exec "$build/bench/tellwick_reading_bench"
