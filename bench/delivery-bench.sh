#!/usr/bin/env bash
# Measures real scheduled runs in the real windows on a private PulseAudio server's null sink:
# lateness of the first sound after the scheduled second begins, missing tail per file, gap
# between files, the CPU of a play pass next to paplay's and sox's on the same files, the CPU
# while idle with a schedule armed, the preparation pass at 10, 100 and 1000 entries, and the
# program's start-up time, CPU, instructions and peak memory beside a bare Qt window's; how
# quiet it is around a message: its CPU with the sound server's and the X server's against
# paplay's and a bare Qt and libpulse floor, the streams left after each kind of playback, the
# sound thread's wakes, the idle server; and how soon after a file's sound the server can let
# the sound card sleep, against paplay.
#
#   bench/delivery-bench.sh [build-folder] [--rounds N] [--parts LIST] [--offscreen]
#
# LIST picks parts, comma-separated: startup, idle, sound, cpu, preparation, quiet, suspend
# (all by default).
# The windows are shown on a private Xvfb display (xvfb-run) unless --offscreen is given or
# there is no Xvfb; start-up is measured only on a display. The build folder defaults to
# build/ (made by `make build`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
case "$build" in /*) ;; *) build="$here/$build" ;; esac
rounds=3
parts=startup,idle,sound,cpu,preparation,quiet,suspend
offscreen=0
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --parts) parts=$2; shift 2 ;;
        --offscreen) offscreen=1; shift ;;
        *) echo "usage: $0 [build-folder] [--rounds N] [--parts LIST] [--offscreen]" >&2; exit 2 ;;
    esac
done

cmake --build "$build" --target tellwick tellwick_delivery_bench tellwick_hello_bench >/dev/null
bench=("$here/tools/private-pulse.sh" "$build/bench/tellwick_delivery_bench"
       --rounds "$rounds" --parts "$parts" --program "$build/tellwick"
       --hello "$build/bench/tellwick_hello_bench")
if [ "$offscreen" -eq 0 ] && command -v xvfb-run >/dev/null; then
    export QT_QPA_PLATFORM=xcb
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${bench[@]}"
fi
export QT_QPA_PLATFORM=offscreen
exec "${bench[@]}"
