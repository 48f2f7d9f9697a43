#include "window/spoken_label.h"

#include "window/unshaped_font.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tw {
namespace {

constexpr double kNone = 0;
constexpr double kAll = 100;
// Glyphs of a bold font may reach a little past their advance.
constexpr qreal kInk = 2;

class SpokenLabelAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpokenLabelAccessible(SpokenLabel* label)
        : QAccessibleWidget(label, label->kind() == SpokenLabel::Kind::Progress
                                       ? QAccessible::ProgressBar
                                       : QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        // The visible text serves as the name unless an accessible name was set, which then wins.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label()->text();
        }
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only a progress label offers the value interface, so a status box reports no percentage.
        if (type == QAccessible::ValueInterface && label()->kind() == SpokenLabel::Kind::Progress) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return label()->progress(); }
    // The value follows the run; a screen reader cannot set it.
    void setCurrentValue(const QVariant& /*value*/) override {}
    QVariant maximumValue() const override { return kAll; }
    QVariant minimumValue() const override { return kNone; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // The cast holds because the factory creates this object only for a SpokenLabel.
    SpokenLabel* label() const { return static_cast<SpokenLabel*>(widget()); }
};

QAccessibleInterface* spokenLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(SpokenLabel::staticMetaObject.className())) {
        if (auto* label = qobject_cast<SpokenLabel*>(object)) {
            return new SpokenLabelAccessible(label);
        }
    }
    // A null result lets Qt go on to its other factories.
    return nullptr;
}

qsizetype commonPrefix(const QString& a, const QString& b) {
    const qsizetype most = std::min(a.size(), b.size());
    qsizetype n = 0;
    while (n < most && a.at(n) == b.at(n)) ++n;
    return n;
}

qsizetype commonSuffix(const QString& a, const QString& b, qsizetype prefix) {
    const qsizetype most = std::min(a.size(), b.size()) - prefix;
    qsizetype n = 0;
    while (n < most && a.at(a.size() - 1 - n) == b.at(b.size() - 1 - n)) ++n;
    return n;
}

}  // namespace

qreal SpokenLabel::Paragraph::xAt(qsizetype index) const {
    if (glyphs) return glyphs->xAt(index);
    return layout->lineAt(0).cursorToX(static_cast<int>(index));
}

qreal SpokenLabel::Paragraph::width() const {
    return glyphs ? glyphs->width() : layout->lineAt(0).naturalTextWidth();
}

// A line of the same length whose characters keep their places (figures of the same widths
// changed): only the characters that differ.
std::optional<QRegion> SpokenLabel::changedCharacters(const Paragraph& before,
                                                      const Paragraph& after) {
    if (before.text.size() != after.text.size()) return std::nullopt;
    QRegion changed;
    const qsizetype size = after.text.size();
    for (qsizetype i = 0; i < size;) {
        if (before.text.at(i) == after.text.at(i)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && before.text.at(end) != after.text.at(end)) ++end;
        const qreal left = after.xAt(i);
        const qreal right = after.xAt(end);
        if (before.xAt(i) != left || before.xAt(end) != right) {
            return std::nullopt;
        }
        changed += QRectF(after.bounds.left() + left - kInk, after.bounds.top(),
                          right - left + 2 * kInk, after.bounds.height())
                       .toAlignedRect();
        i = end;
    }
    return changed;
}

SpokenLabel::SpokenLabel(Kind kind, QWidget* parent) : QLabel(parent), kind_(kind) {
    static const bool installed = [] {
        QAccessible::installFactory(&spokenLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (kind_ == Kind::Status) announcement_ = new Announcement(this);
}

SpokenLabel::~SpokenLabel() = default;

void SpokenLabel::setText(const QString& text, const QString& spoken) {
    // Named before the text changes: a label with a name of its own sends no name change for
    // a new text, so a reader hears a change only when what it is to speak changed.
    if (accessibleName() != spoken) {
        setAccessibleName(spoken);
        if (announcement_ != nullptr) announcement_->announce(spoken);
    }
    if (text == QLabel::text()) return;
    const LayoutKey key = currentKey();
    if (!updatesEnabled() || !laidOut_ || key != laidOutFor_) {
        // Nothing is painted now (a minimised window), or the layout is stale anyway: the
        // text is laid out when it is next painted, whole.
        QLabel::setText(text);
        laidOut_ = false;
        return;
    }
    std::vector<Paragraph> after = layOut(text, key, &paragraphs_);
    const QRegion changed = changedArea(paragraphs_, after);
    paragraphs_ = std::move(after);
    // QLabel marks all of its text for repainting: held back while it takes the text, so that
    // only the part that changed is repainted.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QLabel::setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(changed);
}

void SpokenLabel::setProgress(double percent) {
    progress_ = std::floor(std::clamp(percent, kNone, kAll));
}

void SpokenLabel::tellProgress() {
    QAccessibleValueChangeEvent event(this, progress_);
    QAccessible::updateAccessibility(&event);
}

SpokenLabel::LayoutKey SpokenLabel::currentKey() const {
    return {font(), textArea(), static_cast<int>(alignment()), wordWrap()};
}

QRectF SpokenLabel::textArea() const {
    // Where QLabel puts its text: inside the frame and the margin, indented by half an x
    // when the label has a frame and no indent of its own.
    QRectF area = contentsRect();
    const int m = margin();
    area.adjust(m, m, -m, -m);
    int in = indent();
    if (in < 0 && frameWidth() > 0) in = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
    if (in > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft) area.setLeft(area.left() + in);
        if (align & Qt::AlignRight) area.setRight(area.right() - in);
        if (align & Qt::AlignTop) area.setTop(area.top() + in);
        if (align & Qt::AlignBottom) area.setBottom(area.bottom() - in);
    }
    return area;
}

std::vector<SpokenLabel::Paragraph> SpokenLabel::layOut(const QString& text,
                                                        const LayoutKey& key,
                                                        const std::vector<Paragraph>* before) const {
    QTextOption option(Qt::Alignment(key.alignment) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(key.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    const qreal leading = QFontMetricsF(key.font, this).leading();
    const bool fromLeft =
        (QStyle::visualAlignment(layoutDirection(), Qt::Alignment(key.alignment)) &
         Qt::AlignLeft) != 0;
    std::vector<Paragraph> paragraphs;
    qreal height = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const size_t at = static_cast<size_t>(i);
        if (before && at < before->size() && (*before)[at].text == line &&
            (*before)[at].bounds.top() == key.area.top() + std::ceil(height + leading)) {
            // A line that stays as it was keeps its layout.
            const Paragraph& kept = (*before)[at];
            height = kept.bounds.bottom() - key.area.top();
            paragraphs.push_back(kept);
            continue;
        }
        const qreal top = std::ceil(height + leading);
        // Made again at each refresh: from the font's glyphs where that draws what the layout
        // draws, a line that fits from the left.
        if (fromLeft && !line.isEmpty()) {
            if (std::optional<GlyphLine> glyphs = GlyphLine::of(key.font, line);
                glyphs && glyphs->width() <= key.area.width()) {
                height = top + glyphs->height();
                paragraphs.push_back({line, nullptr,
                                      QRectF(key.area.left(), key.area.top() + top,
                                             key.area.width(), glyphs->height()),
                                      std::make_shared<const GlyphLine>(std::move(*glyphs))});
                continue;
            }
        }
        // Laid out again at each refresh: without the shaper where it would change nothing.
        Paragraph p{line,
                    std::make_shared<QTextLayout>(line, unshapedWhereSame(key.font, line), this),
                    {},
                    nullptr};
        p.layout->setTextOption(option);
        p.layout->setCacheEnabled(true);
        p.layout->beginLayout();
        for (QTextLine l = p.layout->createLine(); l.isValid(); l = p.layout->createLine()) {
            // Lines on whole pixels, spaced as QLabel spaces them.
            l.setLineWidth(key.area.width());
            height = std::ceil(height + leading);
            l.setPosition(QPointF(0, height));
            height += l.height();
        }
        p.layout->endLayout();
        p.bounds = QRectF(key.area.left(), key.area.top() + top, key.area.width(), height - top);
        paragraphs.push_back(std::move(p));
    }
    return paragraphs;
}

QRegion SpokenLabel::changedArea(const std::vector<Paragraph>& before,
                                 const std::vector<Paragraph>& after) const {
    const bool fromLeft =
        (QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignLeft) != 0;
    QRegion changed;
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const Paragraph* b = i < before.size() ? &before[i] : nullptr;
        const Paragraph* a = i < after.size() ? &after[i] : nullptr;
        if (b && a && b->bounds == a->bounds) {
            if (b->text == a->text) continue;
            if (fromLeft && b->lineCount() == 1 && a->lineCount() == 1) {
                if (const std::optional<QRegion> figures = changedCharacters(*b, *a)) {
                    changed += *figures;
                    continue;
                }
                // One line in the same place: what lies before the first character that
                // differs stays where it is, and so does what follows the last one, unless
                // the characters between changed width.
                const qsizetype prefix = commonPrefix(b->text, a->text);
                const qsizetype suffix = commonSuffix(b->text, a->text, prefix);
                const qreal left = a->xAt(prefix);
                const qreal endBefore = b->xAt(b->text.size() - suffix);
                const qreal endAfter = a->xAt(a->text.size() - suffix);
                const qreal right =
                    endBefore == endAfter ? endAfter : std::max(b->width(), a->width());
                changed += QRectF(a->bounds.left() + left - kInk, a->bounds.top(),
                                  right - left + 2 * kInk, a->bounds.height())
                               .toAlignedRect();
                continue;
            }
        }
        if (b) changed += b->bounds.toAlignedRect();
        if (a) changed += a->bounds.toAlignedRect();
    }
    return changed & contentsRect();
}

void SpokenLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (!contentsRect().contains(dirty)) drawFrame(&painter);
    const LayoutKey key = currentKey();
    if (!laidOut_ || key != laidOutFor_) {
        paragraphs_ = layOut(text(), key);
        laidOutFor_ = key;
        laidOut_ = true;
    }
    painter.setClipRect(contentsRect(), Qt::IntersectClip);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QPointF origin = key.area.topLeft();
    // The figures that changed lie apart on a line (the seconds, the percentage): only the
    // characters under each part of the region are drawn, each once, however near the parts.
    const QRegion& region = event->region();
    for (const Paragraph& p : paragraphs_) {
        if (!region.intersects(p.bounds.toAlignedRect())) continue;
        if (p.glyphs) {
            const qreal x = p.bounds.left();
            const CharacterRanges ranges = charactersUnder(region, p.bounds, [&](qreal at) {
                return p.glyphs->characterAt(at - x);
            });
            for (const auto& [from, to] : ranges) {
                const qsizetype end = std::min(p.glyphs->size(), to + 1);
                if (from < end) painter.drawGlyphRun(p.bounds.topLeft(), p.glyphs->run(from, end));
            }
            continue;
        }
        for (int n = 0; n < p.layout->lineCount(); ++n) {
            const QTextLine line = p.layout->lineAt(n);
            const QRectF lineRect = line.rect().translated(origin);
            if (!region.intersects(lineRect.toAlignedRect())) continue;
            // One more character on each side for the ink that reaches past a glyph's advance.
            const int first = line.textStart();
            const int end = first + line.textLength();
            const CharacterRanges ranges = charactersUnder(region, lineRect, [&](qreal at) {
                return static_cast<qsizetype>(line.xToCursor(at - origin.x()));
            });
            for (const auto& [from, to] : ranges) {
                const int start = std::max(first, static_cast<int>(from));
                const int stop = std::min(end, static_cast<int>(to));
                if (stop <= start) continue;
                for (const QGlyphRun& run : line.glyphRuns(start, stop - start)) {
                    painter.drawGlyphRun(origin, run);
                }
            }
        }
    }
}

// The characters of a line under each rectangle of `region` that meets the line's `bounds`,
// one more on each side for the ink that reaches past a glyph's advance, as ranges from..to
// (to one past the last but one: a glyph line's range ends one further), merged where they
// meet, in order.
SpokenLabel::CharacterRanges SpokenLabel::charactersUnder(
    const QRegion& region, const QRectF& bounds,
    const std::function<qsizetype(qreal)>& characterAt) {
    CharacterRanges ranges;
    for (const QRect& r : region) {
        const QRectF rect(r);
        if (!rect.intersects(bounds)) continue;
        ranges.emplace_back(std::max<qsizetype>(0, characterAt(rect.left()) - 1),
                            characterAt(rect.right()) + 1);
    }
    std::sort(ranges.begin(), ranges.end());
    CharacterRanges merged;
    for (const auto& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

}  // namespace tw
