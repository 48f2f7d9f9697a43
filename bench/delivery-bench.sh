#!/usr/bin/env bash
# Measures real scheduled runs in the real windows on a private PulseAudio server's null sink:
# lateness of the first sound after the scheduled second begins, missing tail per file, gap
# between files, the CPU of a play pass next to paplay's and sox's on the same files, the CPU
# while idle with a schedule armed, the preparation pass at 10, 100 and 1000 entries, and the
# program's start-up time, CPU, instructions and peak memory beside a bare Qt window's; how
# quiet it is around a message: its CPU with the sound server's and the X server's against
# paplay's, a bare Qt and libpulse floor's and a bare window's that only paints the figures,
# the streams left after each kind of playback, the sound thread's wakes, the idle server; and
# how soon after a file's sound the server can let the sound card sleep, against paplay.
#
#   bench/delivery-bench.sh [build-folder] [--rounds N] [--parts LIST] [--offscreen] [--wm]
#                           [--before PROGRAM]
#
# LIST picks parts, comma-separated: startup, idle, sound, cpu, preparation, quiet, suspend
# (all by default), and instructions: the instructions of each of the program's threads over a
# run, counted by callgrind (not by default: it takes a few minutes), in a second run of the
# benchmark under callgrind.
# The windows are shown on a private Xvfb display (xvfb-run) unless --offscreen is given or
# there is no Xvfb; start-up is measured only on a display. With --wm the display has the
# openbox window manager (tests/support/private-desktop.sh), so that a minimised main window is
# off the screen, as on a desktop; without a window manager it stays on the screen. The build folder defaults to
# build/ (made by `make build`). --before names an earlier build of the program (a copy of
# its build/tellwick), whose start-up takes its turn in the same rounds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
case "$build" in /*) ;; *) build="$here/$build" ;; esac
rounds=3
parts=startup,idle,sound,cpu,preparation,quiet,suspend
offscreen=0
wm=0
before=()
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --parts) parts=$2; shift 2 ;;
        --offscreen) offscreen=1; shift ;;
        --wm) wm=1; shift ;;
        --before) before=(--before "$2"); shift 2 ;;
        *) echo "usage: $0 [build-folder] [--rounds N] [--parts LIST] [--offscreen] [--wm]" \
                "[--before PROGRAM]" >&2
           exit 2 ;;
    esac
done

cmake --build "$build" --target tellwick tellwick_delivery_bench tellwick_hello_bench >/dev/null

# The instructions are counted in a run of their own, under callgrind.
counted=0
others=()
IFS=, read -r -a wanted <<<"$parts"
for part in "${wanted[@]}"; do
    if [ "$part" = instructions ]; then counted=1; else others+=("$part"); fi
done

run_bench() {
    if [ "$offscreen" -eq 0 ] && [ "$wm" -eq 1 ]; then
        "$here/tests/support/private-desktop.sh" --wm -- "$@"
    elif [ "$offscreen" -eq 0 ] && command -v xvfb-run >/dev/null; then
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
    else
        QT_QPA_PLATFORM=offscreen "$@"
    fi
}

status=0
if [ ${#others[@]} -gt 0 ]; then
    old_ifs=$IFS; IFS=,
    run_bench "$here/tools/private-pulse.sh" "$build/bench/tellwick_delivery_bench" \
        --rounds "$rounds" --parts "${others[*]}" --program "$build/tellwick" \
        --hello "$build/bench/tellwick_hello_bench" "${before[@]}" || status=$?
    IFS=$old_ifs
fi
if [ "$counted" -eq 1 ]; then
    counts=$(mktemp -d "${TMPDIR:-/tmp}/tellwick-counts.XXXXXX")
    trap 'rm -rf "$counts"' EXIT
    run_bench "$here/tools/private-pulse.sh" valgrind --tool=callgrind --instr-atstart=no \
        --separate-threads=yes --callgrind-out-file="$counts/callgrind.out" \
        "$build/bench/tellwick_delivery_bench" --rounds "$rounds" --parts instructions \
        --counts "$counts/callgrind.out" 2> >(grep -v '^==' >&2) || status=$?
fi
exit "$status"
