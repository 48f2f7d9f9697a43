#include "window/unshaped_font.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRawFont>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <vector>

namespace tw {
namespace {

// What a font's substitution table may do by default and still leave a line without marks as
// the characters' own glyphs: compose a character with a mark that follows it, and give the
// forms of vertical text.
constexpr std::array<QByteArrayView, 6> kHarmlessSubstitutions{"ccmp", "vert", "vrt2",
                                                               "vkna", "vrtr", "vjmo"};

quint16 word(const QByteArray& table, qsizetype at) {
    if (at < 0 || at + 2 > table.size()) return 0;
    return qFromBigEndian<quint16>(table.constData() + at);
}

// Whether every feature of an OpenType substitution table is one of the harmless ones. A
// table that cannot be read is taken as one that may do anything.
bool substitutesOnlyHarmlessly(const QByteArray& gsub) {
    if (gsub.isEmpty()) return true;
    const qsizetype features = word(gsub, 6);
    if (features == 0 || features + 2 > gsub.size()) return false;
    const qsizetype count = word(gsub, features);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype record = features + 2 + 6 * i;
        if (record + 6 > gsub.size()) return false;
        const QByteArrayView tag(gsub.constData() + record, 4);
        const bool harmless =
            std::find(kHarmlessSubstitutions.begin(), kHarmlessSubstitutions.end(), tag) !=
            kHarmlessSubstitutions.end();
        if (!harmless) return false;
    }
    return true;
}

bool shaperChangesNothingIn(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.fontTable("GPOS").isEmpty() && raw.fontTable("kern").isEmpty() &&
           substitutesOnlyHarmlessly(raw.fontTable("GSUB"));
}

// The font without the shaper, or the font itself where the shaper changes something in it;
// looked at once per font (its tables are copied out of it each time), and the same font
// given for it each time after, so that its engine is found at once too. A program has a
// handful of fonts.
const QFont& fontWithoutShaper(const QFont& font) {
    struct Known {
        QFont font;
        QFont unshaped;
    };
    static std::vector<Known> known;
    const auto found =
        std::find_if(known.begin(), known.end(), [&](const Known& k) { return k.font == font; });
    if (found != known.end()) return found->unshaped;
    QFont unshaped = font;
    if (shaperChangesNothingIn(font)) {
        unshaped.setStyleStrategy(
            static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
    }
    known.push_back({font, unshaped});
    return known.back().unshaped;
}

bool needsTheShaper(QStringView line) {
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return c.isMark() || c.isSurrogate() || c.category() == QChar::Other_Format;
    });
}

}  // namespace

QFont unshapedWhereSame(const QFont& font, QStringView line) {
    return needsTheShaper(line) ? font : fontWithoutShaper(font);
}

}  // namespace tw
