/*
 * Builds the fixed table of library names and licence identifiers from which systemCredits() makes
 * its line.
 */
#include "mainwindow/win/bundled_libraries.h"

namespace tw {

// The order here is the order shown: systemCredits() joins the entries as they come, each as
// name（licence）, so its list opens with Qt 6.4.2（LGPL-3.0-only）.
std::vector<BundledLibrary> bundledLibraries() {
    // These are plain literals, the Qt version included, so a library that is added, dropped or
    // updated in the build has to be changed here by hand.
    return {
        {QStringLiteral("Qt 6.4.2"), QStringLiteral("LGPL-3.0-only")},
        {QStringLiteral("libsndfile"), QStringLiteral("LGPL-2.1-or-later")},
        {QStringLiteral("mpg123"), QStringLiteral("LGPL-2.1-only")},
        {QStringLiteral("LAME"), QStringLiteral("LGPL-2.0-or-later")},
        {QStringLiteral("FLAC"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("Ogg"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("Vorbis"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("Opus"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("FreeType"), QStringLiteral("FTL")},
        {QStringLiteral("libpng"), QStringLiteral("libpng-2.0")},
        {QStringLiteral("libjpeg-turbo"), QStringLiteral("IJG AND BSD-3-Clause")},
        {QStringLiteral("HarfBuzz"), QStringLiteral("MIT")},
        {QStringLiteral("PCRE2"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("zlib"), QStringLiteral("Zlib")},
        {QStringLiteral("double-conversion"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("MinGW-w64"), QStringLiteral("ZPL-2.1 AND MIT")},
    };
}

}  // namespace tw
