#!/usr/bin/env bash
# Measures how the sound device plays files paced by the wall clock, next to paplay and sox's
# play on the same files in the same run, on a private PulseAudio server's null sink:
# missing tail per file, gap between files, time from Play to first sound, CPU while playing.
#
#   bench/audio-bench.sh [build-folder] [--rounds N] [--fragment-ms N]
#
# The build folder defaults to build/ (made by `make build`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
case "$build" in /*) ;; *) build="$here/$build" ;; esac

cmake --build "$build" --target tellwick_audio_bench >/dev/null
program="$build/bench/tellwick_audio_bench"
exec "$here/tools/private-pulse.sh" "$program" "$@"
