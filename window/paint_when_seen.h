#pragma once

#include <QObject>

class QWidget;

namespace tw {

// Keeps a minimised window from being painted. Its labels go on taking their texts, but where
// the window system keeps a minimised window mapped, Qt would paint every change nobody sees;
// the window is painted once, whole, with the latest texts, when it is restored. (A hidden
// window is never painted.)
class PaintWhenSeen final : public QObject {
    Q_OBJECT

public:
    // Watches the window; owned by it.
    explicit PaintWhenSeen(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};

}  // namespace tw
