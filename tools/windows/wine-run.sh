#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own, on an X server of its own, so
# that tests touch neither the user's Wine nor their desktop, nor one another.
#
#   tools/windows/wine-run.sh <program.exe> [args...]
#
# A template prefix is made once per build (wine/ beside the program's build folder, or
# $TELLWICK_WINEPREFIX), the first run waiting for it, with no Mono or Gecko asked for; each run
# gets a copy of it made of hard links (a second or so, no room taken), and with it a Wine
# server of its own, which ends with the run. Wine's home is a folder beside the prefix
# (wine.home/, or the session's), never the user's. Without $DISPLAY, or with
# TELLWICK_WINE_XVFB=1, an Xvfb is started for the run and stopped after it. Runs given the same $TELLWICK_WINE_SESSION
# (a folder that need not exist yet) share one prefix and one Wine server, as programs of one
# Windows session do; whoever set it ends that server and removes the folder. The program's exit
# code is the script's.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 <program.exe> [args...]" >&2
    exit 2
fi

program=$1
build=$(cd "$(dirname "$program")" && pwd)
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ "$build" = / ] && build=$(cd "$(dirname "$program")" && pwd)
template=${TELLWICK_WINEPREFIX:-$build/wine}
export WINEARCH=win64
# No Mono, no Gecko: Wine would offer to download them. No menu builder: it would turn each
# Start-menu entry and file type a program makes into desktop entries, menus and icons of the
# user's own desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;${WINEDLLOVERRIDES:-}"
# Whatever Wine or a library writes into the home and XDG folders (the prefix's links to the
# user's folders, font caches) goes to a home beside the prefix, never to the user's.
export HOME=${TELLWICK_WINE_SESSION:-$template}.home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
export WINEDEBUG=${WINEDEBUG:--all}
unset WINESERVER

xvfb_pid=""
run_prefix=""
finish() {
    if [ -n "$run_prefix" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
        rm -rf "$run_prefix"
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${DISPLAY:-}" ] || [ "${TELLWICK_WINE_XVFB:-0}" = 1 ]; then
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/tellwick-xvfb.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
    xvfb_pid=$!
    read -r -t 20 number <"$fifo"
    rm -f "$fifo"
    if [ -z "${number:-}" ]; then
        echo "$0: Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$number"
fi

# The template, made once, when this run needs a copy of it.
if [ -z "${TELLWICK_WINE_SESSION:-}" ] || [ ! -d "$TELLWICK_WINE_SESSION" ]; then
    mkdir -p "$(dirname "$template")"
    (
        flock 9
        if [ ! -f "$template/.tellwick-ready-home" ]; then
            rm -rf "$template"
            mkdir -p "$template.home"
            HOME=$template.home WINEPREFIX=$template wineboot -i >/dev/null 2>&1
            HOME=$template.home WINEPREFIX=$template wineserver -w
            touch "$template/.tellwick-ready-home"
        fi
    ) 9>"$template.lock"
fi

if [ -n "${TELLWICK_WINE_SESSION:-}" ]; then
    (
        flock 9
        [ -d "$TELLWICK_WINE_SESSION" ] || cp -al "$template" "$TELLWICK_WINE_SESSION"
    ) 9>"$TELLWICK_WINE_SESSION.lock"
    export WINEPREFIX=$TELLWICK_WINE_SESSION
else
    run_prefix=$(mktemp -d "${TMPDIR:-/tmp}/tellwick-wineprefix.XXXXXX")
    rmdir "$run_prefix"
    cp -al "$template" "$run_prefix"
    export WINEPREFIX=$run_prefix
fi

# In the background, so that a TERM to this script ends the program at once; the run's own
# server then ends everything else the program started.
wine "$@" &
program=$!
trap 'kill "$program" 2>/dev/null; exit 143' TERM
trap 'kill "$program" 2>/dev/null; exit 130' INT
status=0
wait "$program" || status=$?
exit $status
