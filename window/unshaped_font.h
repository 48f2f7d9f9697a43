#pragma once

#include <QFont>
#include <QStringView>

namespace tw {

// The font to lay out `line` in: `font` itself, or `font` asked to skip the text shaper where
// the shaper would change nothing, for a text laid out again at each refresh. That is when the
// font neither positions glyphs (no GPOS, no kern table) nor substitutes any by default but to
// compose a character with a mark or for vertical text, and the line holds no mark, joiner,
// direction mark or surrogate pair: the glyphs are then the font's own for each character, at
// its own advances, as the shaper would give them, at a fraction of the cost. IPA P Gothic is
// such a font; Noto Sans CJK, which kerns, keeps the shaper.
QFont unshapedWhereSame(const QFont& font, QStringView line);

}  // namespace tw
