/*
 * Builds the main window and turns what the user does in it into signals. The constructor lays out
 * the labels and menus at a fixed size; after that the window shows what its setters are given and
 * keeps no schedule or clock of its own. Menu choices go through the click handlers, which emit a
 * request for others to carry out, except for the version box, which is opened here. Showing,
 * minimising and captions each have a method, so that window state and accessible name stay in
 * step.
 */
#include "mainwindow/main_window.h"

#include "mainwindow/about_box.h"
#include "window/caption_fit.h"
#include "window/normal_start_state.h"
#include "window/paint_when_seen.h"
#include "window/spoken_label.h"
#include "window/window_rules.h"
#include "window/window_style.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

namespace tw {
namespace {

constexpr int kClientWidth = 4695;
constexpr int kClientHeight = 2055;
// In twips, which the constructor turns into pixels through the screen: at 96 dpi, with 15 twips
// to a pixel, the window starts at 76, 120.
constexpr int kStartLeft = 1140;
constexpr int kStartTop = 1800;

}  // namespace

// CustomizeWindowHint turns off the default decorations, so only the hints named here are asked
// for: a title, a system menu and a close button, with no minimise or maximise button.
Main::Main(ProgramState& state, Platform& platform, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform) {
    setObjectName(QStringLiteral("Main"));
    showCaption(kCaption);
    // Set before the controls are built and measured: the caption fitting below works on the font
    // they have by then.
    useLayoutFont(*this);
    buildControls();
    // A font whose captions do not fit the layout's fixed sizes shrinks until they do.
    shrinkFontUntilCaptionsFit(*centralWidget());
    buildMenus();
    // Comes after the menus, because the menu bar takes its share of the window's height.
    fixOuterSize(*this);
    move(platform_.screen.twipsToPixels(kStartLeft), platform_.screen.twipsToPixels(kStartTop));

    new WindowRules(*this, state_, WindowRules::Placement::TopLeftCorner);
    new PaintWhenSeen(*this);
}

Main::~Main() = default;

void Main::buildControls() {
    const Screen& screen = platform_.screen;
    QWidget& client = *makeClientArea(*this, screen, kClientWidth, kClientHeight);
    // Binds the parent and the screen, so that each call below gives only a name, a text, and
    // left, top, width and height.
    auto label = [&](const char* name, const QString& text, int left, int top, int width,
                     int height) {
        return makeLabel(client, screen, name, text, left, top, width, height);
    };
    ui.Label1 = label("Label1", QStringLiteral("メッセージ再生時刻"), 120, 120, 1815, 255);
    ui.PlayT = label("PlayT", QString(), 2040, 120, 1575, 255);
    ui.Label4 = label("Label4", QStringLiteral("ただいまの時刻"), 120, 480, 1815, 255);
    ui.NowT = label("NowT", QString(), 2040, 480, 1575, 255);
    ui.Label3 = label("Label3", QStringLiteral("状態："), 120, 1080, 615, 255);
    // Read by screen readers as a status, whose changes they announce.
    auto* status = new SpokenLabel(SpokenLabel::Kind::Status, &client);
    status->setText(QStringLiteral("設定されていません。"));
    placeLabel(*status, screen, "Info", 840, 1080, 3735, 855);
    makeStatusBox(*status, gothicFont(9, true));
    ui.Info = status;
}

void Main::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    ui.m1 = bar->addMenu(QStringLiteral("ファイル(&F)"));
    ui.m1->setObjectName(QStringLiteral("m1"));
    connect(ui.m1, &QMenu::aboutToShow, this, [this] { interactionGuard(state_); });
    // The position in this array is the index that m1m_Click() receives, and fileKeys runs
    // parallel to it. The separator takes up index 2, so the exit item is 3; a new item in between
    // must move the keys and the switch cases too.
    const std::array<QString, 4> fileCaptions{QStringLiteral("再生リストを開く...(&O)"),
                                              QStringLiteral("再生リストを保存...(&S)"),
                                              QStringLiteral("-"), QStringLiteral("終了(&X)")};
    const std::array<QKeySequence, 4> fileKeys{QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F3),
                                               QKeySequence(), QKeySequence()};
    for (int i = 0; i < 4; ++i) {
        QAction* action = fileCaptions[i] == QStringLiteral("-")
                              ? ui.m1->addSeparator()
                              : ui.m1->addAction(fileCaptions[i]);
        action->setObjectName(QStringLiteral("m1m_%1").arg(i));
        // An empty key sequence leaves the action without a shortcut, as for the separator and the
        // exit item.
        action->setShortcut(fileKeys[i]);
        // The index is captured by value, since the loop variable is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, i] { m1m_Click(i); });
        ui.m1m[i] = action;
    }

    ui.m2 = bar->addMenu(QStringLiteral("設定(&S)"));
    ui.m2->setObjectName(QStringLiteral("m2"));
    connect(ui.m2, &QMenu::aboutToShow, this, [this] { interactionGuard(state_); });
    // Also matched by position: 0 and 1 are the cases of m2m_Click().
    const std::array<QString, 2> settingsCaptions{QStringLiteral("再生設定...(&P)"),
                                                  QStringLiteral("テスト再生(&T)")};
    const std::array<QKeySequence, 2> settingsKeys{QKeySequence(Qt::Key_F4),
                                                   QKeySequence(Qt::Key_F5)};
    for (int i = 0; i < 2; ++i) {
        QAction* action = ui.m2->addAction(settingsCaptions[i]);
        action->setObjectName(QStringLiteral("m2m_%1").arg(i));
        action->setShortcut(settingsKeys[i]);
        connect(action, &QAction::triggered, this, [this, i] { m2m_Click(i); });
        ui.m2m[i] = action;
    }

    ui.m3 = bar->addAction(QStringLiteral("バージョン情報...(&V)"));
    ui.m3->setObjectName(QStringLiteral("m3"));
    connect(ui.m3, &QAction::triggered, this, &Main::m3_Click);
}

void Main::showMain() {
    // Whatever brings Main back (Settei giving way, a file handed over) brings it back on the
    // screen: a window left minimised there is lost to a desktop without a task bar.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    startInNormalState(*this);
    show();
    raise();
    activateWindow();
}

void Main::showMainMinimised() {
    show();
    // Adds the minimised flag to the current state and leaves the other flags as they are.
    setWindowState(windowState() | Qt::WindowMinimized);
}

bool Main::isMinimised() const {
    return isMinimized();
}

bool Main::isOnScreen() const {
    // Qt counts a minimised window as visible, so isVisible() alone would not do.
    return isVisible() && !isMinimized();
}

void Main::setPlayTime(const QString& heading, const QString& playTime) {
    ui.Label1->setText(heading);
    ui.PlayT->setText(playTime);
}

// Leaves the heading that setPlayTime() put beside it.
void Main::updatePlayTime(const QString& playTime) {
    ui.PlayT->setText(playTime);
}

void Main::setClockLine(const QString& text) {
    ui.NowT->setText(text);
}

void Main::setStatus(const QString& text) {
    ui.Info->setText(text);
}

// `text` is what the label shows, `spoken` what it gives to screen readers.
void Main::setStatus(const QString& text, const QString& spoken) {
    ui.Info->setText(text, spoken);
}

// Stays on the window until restoreCaption() puts the usual caption back.
void Main::setRunCaption(const QString& caption) {
    showCaption(caption);
}

void Main::restoreCaption() {
    showCaption(kCaption);
}

void Main::showCaption(const QString& caption) {
    // A minimised window's accessible name is its icon text: the same caption, so that a
    // screen reader hears the run's caption while the window waits minimised. The icon text
    // comes first, since the new title is what tells the reader that the name changed.
    setWindowIconText(caption);
    setWindowTitle(caption);
}

void Main::m1m_Click(int index) {
    switch (index) {
        case 0:
            emit openRequested();
            break;
        case 1:
            emit saveRequested();
            break;
        case 3:
            emit exitRequested();
            break;
        default:
            break;  // the separator
    }
}

void Main::m2m_Click(int index) {
    switch (index) {
        case 0:
            // Hidden before the signal, so that a slot called directly by it finds Main already
            // out of the way. Nothing here shows the window again: that takes a call of
            // showMain().
            hide();
            emit settingsRequested();
            break;
        case 1:
            emit testPlaybackRequested();
            break;
        default:
            break;
    }
}

void Main::m3_Click() {
    interactionGuard(state_);
    platform_.dialogs.message(aboutText(), MsgStyle::Ok);
}

void Main::closeEvent(QCloseEvent* event) {
    // Accepted before the signal goes out; slots called directly by closing() run while Qt has not
    // yet hidden the window.
    event->accept();
    emit closing();
}

}  // namespace tw
