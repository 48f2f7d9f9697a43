#!/usr/bin/env bash
# What a screen reader costs the program during a real scheduled run of RUN_SECONDS (20 by
# default): its CPU with Orca running and without, the accessibility events it sends a
# second, and how long a reader's question waits for its answer; on a private desktop (Xvfb,
# openbox, the accessibility bus) and a private PulseAudio server.
#
#   bench/a11y-bench.sh [build-folder] [RUN_SECONDS] [ROUNDS] [log]   (3 rounds by default)
#
# Orca runs as a user runs it; with "log", each round also has a run with Orca writing its
# debug log, as tests/desktop/check_orca_hears_a_run.py runs it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
seconds=${2:-20}
rounds=${3:-3}
log=${4:-}
command -v orca >/dev/null || { echo "a11y-bench: Orca is not installed (tools/install-deps.sh)" >&2; exit 1; }
cmake --build "$build" --target tellwick >/dev/null
exec bash "$here/tests/support/private-desktop.sh" --wm --a11y -- \
  bash "$here/tools/private-pulse.sh" /usr/bin/python3 "$here/bench/a11y/a11y_bench.py" \
  "$build/tellwick" "$seconds" "$rounds" ${log:+"$log"}
