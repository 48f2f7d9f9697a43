#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace tw {

class Clock;

// Watching the events of the application, holds back a window's paint that comes less than a
// frame after its previous one, and posts the held paints again when asked.
class PaintPacer final : public QObject {
public:
    explicit PaintPacer(const Clock& clock);

    // Posts each held paint again, for a later dispatch.
    void repostHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Painted {
        QPointer<QWidget> window;
        double at = 0;
    };

    const Clock& clock_;
    std::vector<Painted> painted_;
    std::vector<QPointer<QWidget>> held_;
};

}  // namespace tw
