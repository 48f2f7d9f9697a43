#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QStringView>
#include <optional>
#include <vector>

namespace tw {

// One line of text as the font's own glyph for each character, side by side at the font's
// advances, made from glyphs looked up once per font and character: what a text laid out again
// at each refresh is drawn from without a text layout. Made only where it draws what the
// layout draws: a font the shaper changes nothing in (unshapedWhereSame), a line without marks,
// joiners or surrogates, each of whose characters the font itself has.
class GlyphLine {
public:
    static std::optional<GlyphLine> of(const QFont& font, QStringView line);

    // Where the character at `index` begins, from the line's left (the line's length gives
    // where it ends).
    qreal xAt(qsizetype index) const { return x_[static_cast<size_t>(index)]; }
    qreal width() const { return x_.back(); }
    qreal ascent() const { return ascent_; }
    // As a laid-out line is high: the ascent and the descent, up to a whole pixel.
    qreal height() const { return height_; }
    qsizetype size() const { return static_cast<qsizetype>(x_.size()) - 1; }
    // The characters from `from` up to `to`, with their baseline's left at the origin.
    QGlyphRun run(qsizetype from, qsizetype to) const;
    // The character under `x`: the line's length past its end.
    qsizetype characterAt(qreal x) const;

private:
    QRawFont font_;
    std::vector<quint32> glyphs_;
    std::vector<qreal> x_;
    qreal ascent_ = 0;
    qreal height_ = 0;
};

}  // namespace tw
