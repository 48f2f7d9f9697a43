/*
 * Turns one line of text into glyph indexes and running x positions, so that any stretch of it can
 * be drawn without a text layout. GlyphLine::of asks knownFont for the font's cache entry and
 * glyphOf for each character. One character without a usable glyph gives up the whole line, and
 * the caller has to lay it out another way. The cache outlives the lines and is shared by them.
 */
#include "window/glyph_line.h"

#include "window/unshaped_font.h"

#include <QHash>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tw {
namespace {

struct Glyph {
    quint32 index = 0;
    qreal advance = 0;
};

// A font's glyphs as they are asked for; a program has a handful of fonts and its changing
// lines a few dozen characters.
struct KnownFont {
    QFont font;
    QRawFont raw;
    bool usable = false;
    // Characters the font lacks are kept too, with index 0, so that they are looked up only once.
    QHash<char16_t, Glyph> glyphs;
};

// The entries are held by pointer, so a returned reference stays good when the vector grows.
KnownFont& knownFont(const QFont& font) {
    static std::vector<std::unique_ptr<KnownFont>> known;
    const auto found =
        std::find_if(known.begin(), known.end(), [&](const auto& k) { return k->font == font; });
    if (found != known.end()) return **found;
    auto k = std::make_unique<KnownFont>();
    k->font = font;
    k->raw = QRawFont::fromFont(font);
    k->usable = k->raw.isValid();
    known.push_back(std::move(k));
    return *known.back();
}

std::optional<Glyph> glyphOf(KnownFont& font, QChar c) {
    const auto found = font.glyphs.constFind(c.unicode());
    if (found != font.glyphs.constEnd()) {
        if (found->index == 0) return std::nullopt;
        return *found;
    }
    Glyph glyph;
    const QList<quint32> indexes = font.raw.glyphIndexesForString(QString(c));
    if (indexes.size() == 1 && indexes.front() != 0) {
        glyph.index = indexes.front();
        const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(indexes);
        glyph.advance = advances.front().x();
    }
    font.glyphs.insert(c.unicode(), glyph);
    if (glyph.index == 0) return std::nullopt;
    return glyph;
}

}  // namespace

std::optional<GlyphLine> GlyphLine::of(const QFont& font, QStringView line) {
    const QFont unshaped = unshapedWhereSame(font, line);
    if ((unshaped.styleStrategy() & QFont::PreferNoShaping) == 0) return std::nullopt;
    KnownFont& known = knownFont(unshaped);
    if (!known.usable) return std::nullopt;
    GlyphLine result;
    result.font_ = known.raw;
    result.glyphs_.reserve(static_cast<size_t>(line.size()));
    // One more than the characters, for the line's end: advances 5 and 7 give 0, 5, 12.
    result.x_.reserve(static_cast<size_t>(line.size()) + 1);
    qreal x = 0;
    result.x_.push_back(x);
    for (const QChar c : line) {
        const std::optional<Glyph> glyph = glyphOf(known, c);
        // A character the font lacks is drawn from another font by the layout.
        if (!glyph) return std::nullopt;
        result.glyphs_.push_back(glyph->index);
        x += glyph->advance;
        result.x_.push_back(x);
    }
    result.ascent_ = known.raw.ascent();
    result.height_ = std::ceil(known.raw.ascent() + known.raw.descent());
    return result;
}

QGlyphRun GlyphLine::run(qsizetype from, qsizetype to) const {
    QGlyphRun run;
    run.setRawFont(font_);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(to - from);
    positions.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        glyphs.push_back(glyphs_[static_cast<size_t>(i)]);
        // Measured from the whole line's left and top, not from `from`, so a partial run drawn at
        // the line's top left falls in its place.
        positions.push_back(QPointF(xAt(i), ascent_));
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

// The search skips the leading 0, so an x left of the line gives 0. With edges 0, 5, 12, x = 5
// gives 1 and x = 12 gives 2, the length.
qsizetype GlyphLine::characterAt(qreal x) const {
    const auto past = std::upper_bound(x_.begin() + 1, x_.end(), x);
    return static_cast<qsizetype>(past - x_.begin()) - 1;
}

}  // namespace tw
