# Shared by the checks that drive tellwick.exe under Wine from outside: an X server of the
# check's own, a work folder, and waiting for a window by its caption. Sourced, not run.
work=$(mktemp -d "${TMPDIR:-/tmp}/tellwick-wine.XXXXXX")
pids=()
xvfb_pid=""
# The check's programs meet in one Windows session: one Wine prefix and server of their own.
export TELLWICK_WINE_SESSION="$work/session"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -d "$TELLWICK_WINE_SESSION" ]; then
    WINEPREFIX=$TELLWICK_WINE_SESSION wineserver -k 2>/dev/null || true
    WINEPREFIX=$TELLWICK_WINE_SESSION wineserver -w 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT
# The check runs with a home of its own, empty, standing for the user's: whatever lands there
# was written outside the build folder (untouched_home fails on it).
export HOME="$work/home"
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
mkdir "$HOME"
fail() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && xdotool search --name . getwindowname %@ 2>/dev/null | sed 's/^/window: /'
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -40 "$f"; }; done
  exit 1
}

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

# Waits for the window with this exact caption to be shown, and gives it the keyboard (there
# is no window manager to do so): its id is left in $window. Fails after `seconds`.
window=""
wait_for_window() {
  local caption=$1 seconds=${2:-60}
  window=""
  for _ in $(seq $((seconds * 10))); do
    window=$(xdotool search --onlyvisible --name "^${caption//[/\\[}\$" 2>/dev/null | head -1) || true
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      return 0
    fi
    sleep 0.1
  done
  fail "no window \"$caption\" within $seconds s"
}

# The path Wine gives a Linux file (its Z: drive).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Nothing of the program's, of Wine's or of a library's was written into the user's home.
untouched_home() {
  local written
  written=$(cd "$HOME" && find . -mindepth 1 | sort | head -20)
  [ -z "$written" ] || fail "written into the home folder: $written"
  echo "PASS: nothing written into the home folder"
}
