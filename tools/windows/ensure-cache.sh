#!/usr/bin/env bash
# Makes sure the cache of cross-built libraries is there for the Windows tests of make test:
# builds it when it is missing, on a machine with the cores to do so in the suite's time.
#
#   tools/windows/ensure-cache.sh
#
# Exits 0 when the cache is there, 3 (after one line saying why) when the Windows part is to
# be skipped; a failed build is tried once more with fewer jobs before it is skipped, so that
# a compiler the kernel ended for want of memory never fails the suite.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
prefix=${TELLWICK_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tellwick/qt-6.4.2-mingw}
cores=$(nproc)
log="$top/${BUILD:-build}/windows-cache.log"
mkdir -p "$(dirname "$log")"

"$top/tools/install-deps.sh" windows || exit $?

if [ ! -f "$prefix/.complete" ] && [ "$cores" -lt 8 ]; then
  echo "Windows build skipped: no cross-built Qt in $prefix, and $cores cores are too few to" \
       "build it within the suite's time (8 or more; make windows-cache builds it)"
  exit 3
fi

# About 1.5 GB a compiler at the most (Qt's largest files), with room left for the rest of
# the machine: the jobs follow the memory as much as the cores.
available_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
jobs=$(( (available_mb - 4096) / 1536 ))
[ "$jobs" -gt "$cores" ] && jobs=$cores
[ "$jobs" -gt 12 ] && jobs=12
[ "$jobs" -lt 2 ] && jobs=2

for attempt in "$jobs" 2; do
  if [ ! -f "$prefix/.complete" ]; then
    echo "Building the Windows libraries' cache in $prefix with $attempt jobs (log: $log)"
  fi
  if "$here/build-cache.sh" "$attempt" >>"$log" 2>&1; then
    exit 0
  fi
  echo "The cache build failed with $attempt jobs; the end of its log:" >&2
  tail -n 20 "$log" >&2
done
echo "Windows build skipped: the cache of cross-built libraries could not be built (see $log)"
exit 3
