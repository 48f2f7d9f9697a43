#!/usr/bin/env bash
# Runs a command against a PulseAudio server of its own, so that tests and benchmarks hear
# nothing on the desktop and nothing on the desktop disturbs them.
#
#   tools/private-pulse.sh <command> [args...]
#
# The server reads no system or user configuration. Its only sink is a null sink loaded with
# norewinds=1: with rewinds the monitor loses the first milliseconds of every new stream, which
# would look like a cut. The command gets
#   PULSE_SERVER      the server's socket
#   TELLWICK_SINK     the null sink's name
#   TELLWICK_MONITOR  the null sink's monitor source, for recording what was played
#   TELLWICK_PULSE_PID the server's process, for tests that stop it for a while
# and its exit code is the script's. The server is stopped afterwards in every case.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [args...]" >&2
    exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tellwick-pulse.XXXXXX") || exit 1
sink=tellwick_null
server_pid=""

stop_server() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        # A test that stopped the server and failed before continuing it leaves it stopped.
        kill -CONT "$server_pid" 2>/dev/null
        kill "$server_pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    server_pid=""
    rm -rf "$dir"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
chmod 700 "$dir/runtime"

# Everything the server and its clients would look up lives in the private folder.
export PULSE_RUNTIME_PATH="$dir/runtime"
export PULSE_STATE_PATH="$dir/state"
export PULSE_CONFIG=/dev/null
export PULSE_CLIENTCONFIG=/dev/null
export PULSE_COOKIE="$dir/cookie"
export PULSE_SERVER="unix:$dir/native"
unset PULSE_SINK PULSE_SOURCE

# --system=no with -n: no default.pa; the daemon.conf is /dev/null through PULSE_CONFIG.
# Running as root is allowed (the server only warns), which CI needs. The server gets a home of
# its own so that it writes nothing into the user's, and needs no cookie.
HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" DBUS_SESSION_BUS_ADDRESS=disabled: \
pulseaudio -n --daemonize=no --use-pid-file=no --system=no \
    --exit-idle-time=-1 --disallow-exit --realtime=no --high-priority=no --no-cpu-limit \
    --log-target=file:"$dir/server.log" --log-level=notice \
    --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1 auth-cookie-enabled=0" \
    --load="module-null-sink sink_name=$sink norewinds=1 rate=48000 channels=2" \
    </dev/null >/dev/null 2>&1 &
server_pid=$!

ready=0
for _ in $(seq 100); do
    if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
    if [ -S "$dir/native" ] && pactl info >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.05
done
if [ "$ready" -ne 1 ]; then
    echo "private-pulse: the PulseAudio server did not start" >&2
    [ -f "$dir/server.log" ] && sed 's/^/private-pulse: /' "$dir/server.log" >&2
    exit 1
fi

export TELLWICK_SINK="$sink"
export TELLWICK_MONITOR="$sink.monitor"
export TELLWICK_PULSE_PID="$server_pid"

"$@"
status=$?
exit "$status"
