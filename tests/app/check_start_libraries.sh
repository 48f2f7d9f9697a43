#!/usr/bin/env bash
# The libraries the program loads at every start: none of those it has no use for on this
# system. Each one loaded costs the start its relocations, before the first window shows.
# Usage: check_start_libraries.sh PROGRAM
set -euo pipefail
program="$1"

# library (as ldd names it) | why the program has no need of it at start
unwanted=(
  "libQt6Network.so|two starts without a session bus meet on a plain Unix socket"
  "libgssapi_krb5.so|Kerberos came only with Qt's network library"
  "libkrb5.so|Kerberos came only with Qt's network library"
  "libpulse.so|the sound module brings it when the program first needs sound"
  "libsndfile.so|the sound module brings it when the program first needs sound"
)

loaded=$(ldd "$program")
failed=0
for entry in "${unwanted[@]}"; do
  library=${entry%%|*}
  if grep -q "^[[:space:]]*$library" <<<"$loaded"; then
    echo "FAIL: the program loads $library at start (${entry#*|})"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "PASS: $(grep -c '=>' <<<"$loaded") libraries, none of ${#unwanted[@]} unwanted"
