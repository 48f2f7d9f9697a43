#!/usr/bin/env bash
# Takes the README's pictures of the three windows from the real program under Xvfb:
# docs/main.png, docs/settei.png and docs/title.png (Title during a run).
#
#   tools/screenshots.sh                 builds build/ and writes the pictures into docs/
#   tools/screenshots.sh OUT             writes them into OUT instead
#   tools/screenshots.sh --program FILE [OUT]
#                                        uses an already built picture program (the tests do)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program=""
if [ "${1:-}" = "--program" ]; then
  program="$2"
  shift 2
fi
out="${1:-$root/docs}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [ -z "$program" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target tellwick_screenshots
  program="$root/build/tools/screenshots/tellwick_screenshots"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tellwick-screenshots.XXXXXX")"
xvfb_pid=""
wm_pid=""
stop() { if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi; }
cleanup() {
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it when it is ready, so that several runs at
# once (the tests of two build folders) never fight over one. 96 dpi, as most desktops.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  if grep -q '[0-9]' "$work/display" 2>/dev/null; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then cat "$work/xvfb.log" >&2; exit 1; fi
  sleep 0.05
done
if ! grep -q '[0-9]' "$work/display"; then
  echo "screenshots: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
mkdir -m 700 "$work/runtime" "$work/config" "$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export LC_ALL=C.UTF-8

# A window manager gives the windows their frames and captions, as on a desktop. Without one
# the pictures show the windows alone.
if command -v openbox >/dev/null; then
  # The windows must come up framed, so the program waits until the manager runs.
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 200); do
    if [ -e "$work/wm-ready" ] || ! kill -0 "$wm_pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ ! -e "$work/wm-ready" ]; then
    echo "screenshots: openbox did not start" >&2
    cat "$work/openbox.log" >&2
    exit 1
  fi
else
  echo "screenshots: openbox is not installed: the pictures show no window frames"
fi

rm -f "$out/main.png" "$out/settei.png" "$out/title.png"
QT_QPA_PLATFORM=xcb QT_FATAL_WARNINGS=0 timeout 120 "$program" "$out"
