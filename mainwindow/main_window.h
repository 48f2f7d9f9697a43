#pragma once

#include "core/program_state.h"
#include "platform/platform.h"
#include "playback/run_display.h"
#include "scheduler/clock_display.h"
#include "window/spoken_label.h"

#include <QMainWindow>
#include <array>

class QLabel;
class QMenu;
class QAction;

namespace tw {

// The main window: the schedule line, the clock, the status box and the menus.
class Main final : public QMainWindow, public ClockDisplay, public RunDisplay {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tellwick [メイン]");

    Main(ProgramState& state, Platform& platform, QWidget* parent = nullptr);
    ~Main() override;

    // Shows the window again, raised and not minimised (modeless).
    void showMain();
    void showMainMinimised();
    bool isMinimised() const override;
    // Whether the user can see the window: shown, and not minimised.
    bool isOnScreen() const;

    // Writes the schedule line: the heading label and the play-time label.
    void setPlayTime(const QString& heading, const QString& playTime);
    // Writes the play-time label alone, as the countdown steps.
    void updatePlayTime(const QString& playTime);
    void setClockLine(const QString& text) override;
    // Writes the status box; a screen reader hears `spoken` (by default the text).
    void setStatus(const QString& text) override;
    void setStatus(const QString& text, const QString& spoken) override;
    // A run's caption, shown in the task bar while the window is minimised.
    void setRunCaption(const QString& caption) override;
    void restoreCaption() override;

    // Handlers.
    void m1m_Click(int index);  // ファイル(&F): open, save, (separator), exit
    void m2m_Click(int index);  // 設定(&S): 再生設定..., テスト再生
    void m3_Click();            // バージョン情報...(&V)

    // The window's controls, each named as in the window (the name is its object name too).
    struct Controls {
        QLabel* Label1 = nullptr;  // メッセージ再生時刻 (or 再生まであと)
        QLabel* PlayT = nullptr;   // the play time
        QLabel* Label4 = nullptr;  // ただいまの時刻
        QLabel* NowT = nullptr;    // the clock line
        QLabel* Label3 = nullptr;  // 状態：
        SpokenLabel* Info = nullptr;  // the status box
        QMenu* m1 = nullptr;       // ファイル(&F)
        std::array<QAction*, 4>
            m1m{};  // 再生リストを開く...(&O), 再生リストを保存...(&S), -, 終了(&X)
        QMenu* m2 = nullptr;            // 設定(&S)
        std::array<QAction*, 2> m2m{};  // 再生設定...(&P), テスト再生(&T)
        QAction* m3 = nullptr;          // バージョン情報...(&V)
    };
    Controls ui;

signals:
    // The menus' commands, for the program to carry out.
    void openRequested();
    void saveRequested();
    void exitRequested();
    // 再生設定: the window has made way for the settings window.
    void settingsRequested();
    void testPlaybackRequested();
    // The window is closing, and the program with it.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void showCaption(const QString& caption);

    ProgramState& state_;
    Platform& platform_;
};

}  // namespace tw
