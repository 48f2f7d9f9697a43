#!/usr/bin/env bash
# Debian's package checker on the package that desktop_package built: no error and no
# warning. The informational and pedantic tags are shown too, but do not fail.
# Usage: check_lintian.sh PACKAGE_DIR
set -euo pipefail
debs=("$1"/tellwick_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1"; exit 1; }
lintian --version
# Root is how the tests run here; lintian only warns about it on its standard error.
if ! lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 \
       "${debs[0]}" 2> >(grep -v 'running with root privileges' >&2); then
  echo "FAIL: lintian found errors or warnings in $(basename "${debs[0]}")"
  exit 1
fi
echo "PASS: lintian $(basename "${debs[0]}")"
