#!/usr/bin/env bash
# Writes the notices of the libraries linked into tellwick.exe, from the licence texts the
# cache keeps (licenses/, see build-cache.sh), as one text with Windows' line ends: the
# zip, the installed folder and the installer's licence page carry it.
#
#   tools/windows/notices.sh CACHE OUT
set -euo pipefail
cache=$1 out=$2
licenses="$cache/licenses"
[ -d "$licenses" ] || { echo "$0: no licence texts in $cache (run build-cache.sh)" >&2; exit 1; }

{
  cat <<'TEXT'
Tellwick for Windows: the libraries linked into tellwick.exe
=============================================================

tellwick.exe holds the code of the libraries below, each built unchanged from the Debian 12
source package named in brackets. Their licences and copyright notices follow, as each source
package carries them. The complete source of everything in tellwick.exe, with the scripts that
built it, is in tellwick-1.0-source.tar, published beside the program; it lets you rebuild the
program with a changed library.

  Qt 6.4.2 (qt6-base)        LGPL-3.0-only, with the code its build bundles:
                             FreeType (FTL), HarfBuzz (MIT), libpng (libpng-2.0),
                             libjpeg-turbo (IJG, BSD-3-Clause), PCRE2 (BSD-3-Clause),
                             zlib (Zlib), double-conversion (BSD-3-Clause) and others
  libsndfile (libsndfile)    LGPL-2.1-or-later
  mpg123 (mpg123)            LGPL-2.1-only
  LAME (lame)                LGPL-2.0-or-later
  FLAC (flac)                BSD-3-Clause
  Ogg (libogg)               BSD-3-Clause
  Vorbis (libvorbis)         BSD-3-Clause
  Opus (opus)                BSD-3-Clause
  MinGW-w64 runtime          ZPL-2.1 and MIT (winpthreads); GCC's runtime libraries are
                             GPL-3.0 with the GCC Runtime Library Exception
TEXT
  (cd "$licenses" && find . -type f | LC_ALL=C sort) | while IFS= read -r file; do
    printf '\n\n==== %s ====\n\n' "${file#./}"
    cat "$licenses/$file"
  done
} | sed 's/\r$//; s/$/\r/' >"$out.tmp"
mv "$out.tmp" "$out"
