#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, seeded from its corpus.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
# Inputs up to this length: a play list with a text of 0x8000 bytes and more, and one past
# the longest text the writer takes, need far more than libFuzzer's default of 4096. Each
# target's seeds hold inputs of about that length, which it would not grow to by itself.
max_len=${FUZZ_MAX_LEN:-70000}
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built"
  exit 0
fi
for target in "${targets[@]}"; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz/$name-" "$corpus" "${seeds[@]}"
done
