#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) and clazy (Qt's own checks) over the project's
# sources, as they are compiled in BUILD (its compile_commands.json). Any finding fails.
#   tools/lint.sh [BUILD] [JOBS]
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; build first (make build)" >&2
  exit 2
fi

# The fuzz target is compiled in its own build only.
# The Windows sources (*/win/, tests/windows/) are compiled by build-win alone.
mapfile -t sources < <(git ls-files '*.cpp' | grep -v '^fuzz/' | grep -v -e '/win/' -e '^tests/windows/')

# The compile commands are gcc's; clang does not know all of its warning options.
extra=(-extra-arg=-Wno-unknown-warning-option)

status=0
echo "lint: clang-tidy over ${#sources[@]} files"
run-clang-tidy -quiet -p "$build" -j "$jobs" "${extra[@]}" "${sources[@]}" \
  > "$build/clang-tidy.log" 2>&1 || status=1
if [ $status -ne 0 ]; then
  grep -E 'warning:|error:' "$build/clang-tidy.log" | grep -v 'warnings generated' | sort -u >&2 || true
  echo "lint: clang-tidy found faults (all of it in $build/clang-tidy.log)" >&2
fi

# level0 and level1: the Qt checks without false positives to speak of. Not non-pod-global-static:
# the constant texts are QStrings built once at start-up, which is what they are for.
echo "lint: clazy over ${#sources[@]} files"
if ! printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 4 clazy-standalone -p "$build" --checks=level0,level1,no-non-pod-global-static \
      --extra-arg=-Wno-unknown-warning-option --extra-arg=-Werror \
      --header-filter='/(core|platform|audio|window|settings|scheduler|playback|playlist|app|desktop|tests|bench|tools)/' \
      > "$build/clazy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/clazy.log" | sort -u >&2 || true
  echo "lint: clazy found faults (all of it in $build/clazy.log)" >&2
  status=1
fi
exit $status
