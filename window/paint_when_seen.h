#pragma once

#include <QObject>
#include <memory>

class QAbstractNativeEventFilter;
class QWidget;

namespace tw {

// Keeps a minimised window from being painted while the window system really keeps it off the
// screen. Its labels go on taking their texts, but where the window system keeps a minimised
// window mapped, Qt would paint every change nobody sees; the window is painted once, whole,
// with the latest texts, when it is seen again. A minimise that the window system did not
// carry out (no window manager, or one that ignores it) pauses nothing: the window is still on
// the screen, and has to show its texts. (A hidden window is never painted.)
class PaintWhenSeen final : public QObject {
    Q_OBJECT

public:
    // Watches the window; owned by it.
    explicit PaintWhenSeen(QWidget& window);
    ~PaintWhenSeen() override;
    PaintWhenSeen(const PaintWhenSeen&) = delete;
    PaintWhenSeen& operator=(const PaintWhenSeen&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget& window_;
    std::unique_ptr<QAbstractNativeEventFilter> displayWatch_;
};

}  // namespace tw
