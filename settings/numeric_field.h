#pragma once

#include <QFrame>
#include <QString>

namespace tw {

// A disabled, multi-line text box that shows its text centred. Only the program sets its
// text, and the text is kept exactly as set (a trailing CR LF included); every change
// emits textChanged at once, so a handler that sets the text again runs nested.
class NumericField final : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit NumericField(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace tw
