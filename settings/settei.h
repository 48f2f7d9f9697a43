#pragma once

#include "core/program_state.h"
#include "platform/platform.h"

#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tw {

class Message;
class NumericField;
class Schedule;
enum class ScheduleOption;

// The settings window: the play list, the message texts, the schedule fields and 確定.
// It edits the message and the schedule's option, and shows them as they change from
// elsewhere (a loaded file); 確定 confirms the time fields into the schedule and arms it.
class Settei final : public QMainWindow {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tellwick [再生設定]");

    Settei(ProgramState& state, Message& message, Schedule& schedule, Platform& platform,
           QWidget* parent = nullptr);
    ~Settei() override;

    // The selected entry of SList, or -1.
    int selectedIndex() const;

    // Handlers of the user's actions.
    void m1_Click();         // 終了(&X): back to the main window
    void Tuika_Click();      // 追加...: a sound file into the list
    void Sakuzyo_Click();    // 削除...: the selected entry out of the list
    void Command16_Click();  // (the bar beside the list): clears the selection
    void SList_DblClick();   // plays the selected entry
    void Command2_Click();   // サウンドレコーダーを開く
    void Command1_Click();   // 現在の時刻に設定
    void Command3_Click();   // 確定: the time fields become the armed schedule

    // The window's controls, each named as in the window (the name is its object name too).
    struct Controls {
        QLabel* Label1 = nullptr;          // 再生リスト：
        QPushButton* Tuika = nullptr;      // 追加...
        QPushButton* Sakuzyo = nullptr;    // 削除...
        QPushButton* Command2 = nullptr;   // サウンドレコーダーを開く
        QListWidget* SList = nullptr;      // the play list
        QPushButton* Command16 = nullptr;  // (no caption) clears the selection
        QLabel* Label2 = nullptr;          // メッセージの題名   （５０字以内）：
        QLineEdit* MsgTitle = nullptr;
        QLabel* Label3 = nullptr;  // 左：相手の名前  右：あなたの名前  （２つとも１３字以内）
        QLineEdit* NFor = nullptr;        // the recipient
        QLineEdit* NFrom = nullptr;       // the sender
        QRadioButton* StZ = nullptr;      // 再生時刻による設定
        QPushButton* Command1 = nullptr;  // 現在の時刻に設定
        QPushButton* Command3 = nullptr;  // 確定
        NumericField* ZSH = nullptr;
        QLabel* Label4 = nullptr;  // 時
        NumericField* ZSM = nullptr;
        QLabel* Label5 = nullptr;  // 分
        NumericField* ZSS = nullptr;
        QLabel* Label6 = nullptr;         // 秒
        QLabel* Label13 = nullptr;        // に、再生
        QPushButton* Command4 = nullptr;  // ▲ (ZSH)
        QPushButton* Command5 = nullptr;  // ▼ (ZSH)
        QPushButton* Command6 = nullptr;  // ▲ (ZSM)
        QPushButton* Command7 = nullptr;  // ▼ (ZSM)
        QPushButton* Command8 = nullptr;  // ▲ (ZSS)
        QPushButton* Command9 = nullptr;  // ▼ (ZSS)
        QRadioButton* StK = nullptr;      // 今からの経過時間による設定
        NumericField* KSH = nullptr;
        QLabel* Label8 = nullptr;  // 時間
        NumericField* KSM = nullptr;
        QLabel* Label9 = nullptr;  // 分
        NumericField* KSS = nullptr;
        QLabel* Label10 = nullptr;         // 秒
        QLabel* Label12 = nullptr;         // 後、再生
        QPushButton* Command10 = nullptr;  // ▲ (KSH)
        QPushButton* Command11 = nullptr;  // ▼ (KSH)
        QPushButton* Command12 = nullptr;  // ▲ (KSM)
        QPushButton* Command13 = nullptr;  // ▼ (KSM)
        QPushButton* Command14 = nullptr;  // ▲ (KSS)
        QPushButton* Command15 = nullptr;  // ▼ (KSS)
        QAction* m1 = nullptr;             // 終了(&X)
    };
    Controls ui;

signals:
    // 終了: the main window is to come back.
    void backToMain();
    // 確定 answered Yes: the main window is to wait minimised.
    void waitMinimised();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTimeRows(QWidget& client);
    void buildTabOrder();
    void connectHandlers();
    // The controls show the message and the option chosen, and write them back.
    void showModel();
    void followModel();
    void showEntries();
    void showOption(ScheduleOption option);
    // The time fields show the schedule's times as last confirmed or brought back.
    void showTimes();

    // Adds `step` to the field's number.
    static void stepField(NumericField& field, int step);
    // "top" becomes "0" and "-1" becomes top − 1, with no carry to the next field.
    static void wrapAround(NumericField& field, int top);

    ProgramState& state_;
    Message& message_;
    Schedule& schedule_;
    Platform& platform_;
    // The add dialog, set up once for the window's life.
    const FileDialogRequest soundFileDialog_;
};

}  // namespace tw
