#pragma once

#include <QString>
#include <QWidget>

namespace tw {

// What a screen reader says of its own accord, whatever has the focus: it hears a
// notification come up with the text. Nothing of it is drawn; a reader that asks later finds
// the last text said.
class Announcement final : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* parent);

    void announce(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace tw
