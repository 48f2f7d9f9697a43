#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) and clazy (Qt's own checks) over the project's
# sources, as they are compiled in BUILD (its compile_commands.json); in the Windows cross
# build, clang-tidy over the Windows sources. Any finding fails.
#   tools/lint.sh [BUILD] [JOBS]
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; build first (make build)" >&2
  exit 2
fi

# The compile commands are gcc's; clang does not know all of its warning options.
extra=(-extra-arg=-Wno-unknown-warning-option)

# The Windows sources (*/win/, tests/windows/) are compiled by the cross build alone, whose
# compile commands name MinGW's compiler: clang-tidy reads them as that target's. Clazy's
# checks are Qt's and see nothing of Windows that the Linux build does not show them.
if grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw' "$build/CMakeCache.txt" 2>/dev/null; then
  mapfile -t sources < <(git ls-files '*/win/*.cpp' 'tests/windows/*.cpp')
  # Clang finds MinGW's C headers but not its C++ library's: those of the compiler's own
  # search list (its builtin headers are GCC's, not clang's).
  compiler=$(sed -n '/^ *"command": "/{s/^ *"command": "\([^ ]*\) .*/\1/p;q}' "$build/compile_commands.json")
  mapfile -t includes < <(echo | "$compiler" -xc++ -E -v - 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/{s/^ \(\/.*\/c++.*\)/\1/p}')
  windows=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++)
  for dir in "${includes[@]}"; do windows+=("-extra-arg=-isystem$dir"); done
  echo "lint: clang-tidy over ${#sources[@]} Windows files"
  if ! run-clang-tidy -quiet -p "$build" -j "$jobs" "${extra[@]}" "${windows[@]}" \
      "${sources[@]}" >"$build/clang-tidy.log" 2>&1; then
    grep -E 'warning:|error:' "$build/clang-tidy.log" | grep -v 'warnings generated' | sort -u >&2 || true
    echo "lint: clang-tidy found faults (all of it in $build/clang-tidy.log)" >&2
    exit 1
  fi
  exit 0
fi

# The fuzz target is compiled in its own build only.
mapfile -t sources < <(git ls-files '*.cpp' | grep -v '^fuzz/' | grep -v -e '/win/' -e '^tests/windows/')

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
