#pragma once

#include "core/main_link.h"
#include "core/program_state.h"
#include "platform/platform.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QTimer;

namespace tw {

class Message;
class Schedule;
class Settei;
class Title;
class ClockTick;
class Playback;
class PlaylistCommands;

// The main window: the schedule line, the clock, the status box and the menus.
class Main final : public QMainWindow, public MainLink {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tellwick [メイン]");

    Main(ProgramState& state, Message& message, Schedule& schedule, Platform& platform,
         QWidget* parent = nullptr);
    ~Main() override;

    // The settings window, created hidden at its first use.
    Settei& settei();
    bool hasSettei() const { return settei_ != nullptr; }

    // The title window, created hidden at the first scheduled run.
    Title& title();

    // The File menu's commands.
    PlaylistCommands& playlistCommands() { return *playlistCommands_; }

    // Whether a scheduled run or a test playback is going on, preparing or playing.
    bool runInProgress() const;

    // Starts Timer1, in phase with the clock's seconds.
    void startClock();

    // MainLink
    void showMain() override;
    void showMainMinimised() override;
    bool isMinimised() const override;
    bool isOnScreen() const override;
    void setPlayTime(const QString& heading, const QString& playTime) override;
    void updatePlayTime(const QString& playTime) override;
    void setClockLine(const QString& text) override;
    void setStatus(const QString& text) override;
    void setRunCaption(const QString& caption) override;
    void restoreCaption() override;
    void Saisei() override;

    // Handlers.
    void m1m_Click(int index);  // ファイル(&F): open, save, (separator), exit
    void m2m_Click(int index);  // 設定(&S): 再生設定..., テスト再生
    void m3_Click();            // バージョン情報...(&V)
    void Timer1_Timer();        // the 200 ms tick

    // The window's controls, each named as in the window (the name is its object name too).
    struct Controls {
        QLabel* Label1 = nullptr;  // メッセージ再生時刻 (or 再生まであと)
        QLabel* PlayT = nullptr;   // the play time
        QLabel* Label4 = nullptr;  // ただいまの時刻
        QLabel* NowT = nullptr;    // the clock line
        QLabel* Label3 = nullptr;  // 状態：
        QLabel* Info = nullptr;    // the status box
        QTimer* Timer1 = nullptr;  // the 200 ms tick
        QMenu* m1 = nullptr;       // ファイル(&F)
        std::array<QAction*, 4>
            m1m{};  // 再生リストを開く...(&O), 再生リストを保存...(&S), -, 終了(&X)
        QMenu* m2 = nullptr;            // 設定(&S)
        std::array<QAction*, 2> m2m{};  // 再生設定...(&P), テスト再生(&T)
        QAction* m3 = nullptr;          // バージョン情報...(&V)
    };
    Controls ui;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void keepTickInPhase();
    // The schedule line follows the schedule: what a confirmation set, and the countdown as it
    // steps.
    void followSchedule();
    void showConfirmedSchedule();

    ProgramState& state_;
    Message& message_;
    Schedule& schedule_;
    Platform& platform_;
    std::unique_ptr<Settei> settei_;
    std::unique_ptr<ClockTick> tick_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<PlaylistCommands> playlistCommands_;
};

}  // namespace tw
