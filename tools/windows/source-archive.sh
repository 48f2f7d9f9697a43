#!/usr/bin/env bash
# Writes the source of exactly what the Windows program is built from, as one tar file:
#   debian-sources/PACKAGE/  the Debian source packages the cache was built from (each
#                            .dsc with its upstream and Debian tarballs, the patches inside)
#   tellwick-VERSION/        the program's own source, with its build scripts (the Makefile,
#                            cmake/, tools/windows/build-cache.sh)
#
#   tools/windows/source-archive.sh CACHE SOURCE_DIR VERSION OUT
set -euo pipefail
cache=$1 source=$2 version=$3 out=$4
[ -d "$cache/source" ] || { echo "$0: no sources in $cache (run build-cache.sh)" >&2; exit 1; }

# The files of the checkout as they are now, edits included: what was built.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git -C "$source" ls-files --cached --others --exclude-standard)
else
  files=$(cd "$source" && find . -type f -not -path './build*' -printf '%P\n')
fi
rm -f "$out.tmp"
(cd "$cache/source" && tar --sort=name --owner=0 --group=0 --numeric-owner \
   --transform 's,^\.,debian-sources,' -cf "$out.tmp" .)
(cd "$source" && printf '%s\n' "$files" | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done |
   tar --sort=name --owner=0 --group=0 --numeric-owner --transform "s,^,tellwick-$version/," \
     -rf "$out.tmp" -T -)
mv "$out.tmp" "$out"
