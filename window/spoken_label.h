#pragma once

#include "window/announcement.h"
#include "window/glyph_line.h"

#include <QLabel>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

// A label that a screen reader reads as what it is for, not as plain text that only changes
// its name: a progress line is a progress bar whose value (0 to 100, in whole steps) is the
// percentage done, a status box is a status. How it looks stays that of a label.
//
// Its text changes ten times a second while a message plays. A change repaints only the
// part of the text that differs (the figures), from a layout made once per change or, where
// that draws the same, from glyphs of the font made once, and a screen reader hears only what
// it is told to speak, which changes far less often.
class SpokenLabel final : public QLabel {
    Q_OBJECT

public:
    enum class Kind { Progress, Status };

    SpokenLabel(Kind kind, QWidget* parent);
    ~SpokenLabel() override;

    Kind kind() const { return kind_; }

    // Shows `text` and has a screen reader hear it too.
    void setText(const QString& text) { setText(text, text); }
    // Shows `text`; a screen reader hears `spoken`, and only when that changes. A status
    // announces its new spoken text, which a reader speaks wherever the focus is.
    void setText(const QString& text, const QString& spoken);

    // The percentage done, held between 0 and 100 and taken in whole steps: a screen reader
    // that asks finds it, but is not told of it.
    void setProgress(double percent);
    double progress() const { return progress_; }
    // A screen reader is told the percentage done, and hears it. Each value told costs a
    // reader some thirty questions: the caller decides when a value is worth telling.
    void tellProgress();

    // The label's size is fixed: nothing needs the text measured for it.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }
    int heightForWidth(int /*width*/) const override { return height(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One line of the text as drawn (a line that does not fit wraps within its paragraph).
    struct Paragraph {
        QString text;
        // Shared with the lines of the text before, where a line did not change. A line that
        // is drawn as the font's own glyphs at its advances has them and no layout.
        std::shared_ptr<QTextLayout> layout;
        QRectF bounds;  // in the label's coordinates
        std::shared_ptr<const GlyphLine> glyphs;

        int lineCount() const { return glyphs ? 1 : layout->lineCount(); }
        qreal xAt(qsizetype index) const;
        qreal width() const;
    };

    // What the layout of the text depends on besides the text.
    struct LayoutKey {
        QFont font;
        QRectF area;
        int alignment = 0;
        bool wrap = false;
        bool operator==(const LayoutKey&) const = default;
    };

    LayoutKey currentKey() const;
    QRectF textArea() const;
    // Lines of `before` that are unchanged and in the same place are taken over from it.
    std::vector<Paragraph> layOut(const QString& text, const LayoutKey& key,
                                  const std::vector<Paragraph>* before = nullptr) const;
    static std::optional<QRegion> changedCharacters(const Paragraph& before,
                                                    const Paragraph& after);
    QRegion changedArea(const std::vector<Paragraph>& before,
                        const std::vector<Paragraph>& after) const;
    using CharacterRanges = std::vector<std::pair<qsizetype, qsizetype>>;
    static CharacterRanges charactersUnder(const QRegion& region, const QRectF& bounds,
                                           const std::function<qsizetype(qreal)>& characterAt);

    Kind kind_;
    // A status's new spoken text is announced: a reader speaks no change of a label that has
    // not the focus.
    Announcement* announcement_ = nullptr;
    double progress_ = 0;
    std::vector<Paragraph> paragraphs_;
    // The key `paragraphs_` were laid out for; the font, the frame or the size may change
    // after the text was set.
    LayoutKey laidOutFor_;
    bool laidOut_ = false;
};

}  // namespace tw
