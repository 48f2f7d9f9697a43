/*
 * Repaints a small figure in a bare window ten times a second, as a baseline for the cost of
 * painting. refreshFor runs its own event loop, in which each timer tick hands Figures a new text
 * and marks only kFigures for repainting. The window must be shown first, since a hidden widget
 * gets no paint events.
 */
#include "bench/delivery/painting_floor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tw::bench {
namespace {

constexpr int kRefreshMs = 100;
const QRect kFigures(8, 6, 64, 28);

class Figures final : public QWidget {
public:
    Figures() {
        setWindowTitle(QStringLiteral("floor"));
        resize(320, 40);
    }
    void setFigures(const QString& text) {
        text_ = text;
        update(kFigures);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        painter.drawText(kFigures, Qt::AlignLeft | Qt::AlignVCenter, text_);
    }

private:
    QString text_ = QStringLiteral("0.00");
};

}  // namespace

PaintingFloor::PaintingFloor() : window_(std::make_unique<Figures>()) {}

PaintingFloor::~PaintingFloor() = default;

void PaintingFloor::show() {
    window_->show();
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

void PaintingFloor::hide() { window_->hide(); }

void PaintingFloor::refreshFor(double seconds) {
    // The cast holds because the constructor puts a Figures in window_ and nothing here replaces
    // it.
    auto& figures = static_cast<Figures&>(*window_);
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer refresh;
    refresh.setTimerType(Qt::PreciseTimer);
    QObject::connect(&refresh, &QTimer::timeout, &loop, [&] {
        const double elapsed = static_cast<double>(clock.elapsed()) / 1000;
        // With 0.35 s, the ticks near 0.1, 0.2 and 0.3 s draw and the one near 0.4 s ends the
        // loop.
        if (elapsed >= seconds) {
            loop.quit();
            return;
        }
        figures.setFigures(QString::number(elapsed, 'f', 2));
    });
    refresh.start(kRefreshMs);
    loop.exec();
}

}  // namespace tw::bench
