#include "title/title_window.h"

#include "platform/screen.h"
#include "window/caption_fit.h"
#include "window/window_rules.h"
#include "window/window_style.h"

#include <QCloseEvent>
#include <QLabel>

namespace tw {
namespace {

constexpr int kClientWidth = 6255;
constexpr int kClientHeight = 1575;
constexpr int kStoredLeft = 1140;
constexpr int kStoredTop = 1515;

}  // namespace

Title::Title(ProgramState& state, const Screen& screen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), screen_(screen) {
    setObjectName(QStringLiteral("Title"));
    // Centred by each run, the title window is never moved to the corner.
    new WindowRules(*this, state, WindowRules::Placement::Free);
    setWindowTitle(kCaption);
    useLayoutFont(*this);
    setFixedSize(screen.twipsToPixels(kClientWidth), screen.twipsToPixels(kClientHeight));
    move(screen.twipsToPixels(kStoredLeft), screen.twipsToPixels(kStoredTop));

    auto box = [&](const char* name, int left, int top, int width, int height, qreal points) {
        QLabel* label = makeLabel(*this, screen, name, QString(), left, top, width, height);
        makeStatusBox(*label, gothicFont(points, true));
        return label;
    };
    ui.Info2 = box("Info2", 120, 120, 6015, 255, 9);
    ui.Info2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // One line high: a font with taller lines than the layout's would be cut at the bottom.
    shrinkFontUntilOneLineFits(*ui.Info2);
    ui.Label1 = makeLabel(*this, screen, "Label1", QStringLiteral("題名："), 120, 480, 615, 255);
    ui.Info = box("Info", 960, 480, 5175, 495, 9.75);
    // Read by screen readers as a progress bar too, whose value is the percentage done.
    ui.Sta = new SpokenLabel(SpokenLabel::Kind::Progress, this);
    placeLabel(*ui.Sta, screen, "Sta", 960, 1080, 5175, 375);
    makeStatusBox(*ui.Sta, gothicFont(9, true));
    // The boxes keep their own fonts; 題名： takes the window's, fitted as the other windows'.
    shrinkFontUntilCaptionsFit(*this);
}

QPoint Title::centredPosition() const {
    const QSize screen = screen_.size();
    const QRect outer = frameGeometry();
    return {screen.width() / 2 - outer.width() / 2, screen.height() / 2 - outer.height() / 2};
}

void Title::centreOnScreen() {
    move(centredPosition());
    // Until the window manager has framed the window once, the outer frame is the window
    // alone; the frame it then gets would leave the window low and to the right.
    awaitingFrame_ = frameGeometry().size() == size();
}

void Title::showForRun(const QString& messageTitle, const QString& namesLine) {
    centreOnScreen();
    ui.Info->setText(messageTitle);
    ui.Info2->setText(namesLine);
    ui.Sta->setProgress(0);
    show();
    // The frame is known only once the window is shown the first time.
    centreOnScreen();
}

void Title::showProgress(const QString& text, const QString& spoken) {
    ui.Sta->setText(text, spoken);
}

void Title::showPercent(double percent) {
    ui.Sta->setProgress(percent);
}

void Title::tellPercent() {
    ui.Sta->tellProgress();
}

bool Title::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::UpdateRequest:
            // Framing moves the window (its client area comes down inside the frame), so the
            // frame is known at the latest at the move that follows; without a manager the
            // window stays as it was centred.
            if (awaitingFrame_ && frameGeometry().size() != size()) {
                awaitingFrame_ = false;
                move(centredPosition());
            }
            break;
        case QEvent::Hide:
            awaitingFrame_ = false;
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void Title::closeEvent(QCloseEvent* event) {
    // The window has no close control; a close request from the window system (its close
    // key) must not take the window away in the middle of a message.
    event->ignore();
}

}  // namespace tw
