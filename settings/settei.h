#pragma once

#include "core/main_link.h"
#include "core/message_link.h"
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

class NumericField;

// The settings window: the play list, the message texts, the schedule fields and 確定.
// Its controls are the live store of the message; other parts read and load them through
// MessageLink.
class Settei final : public QMainWindow, public MessageLink {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tellwick [再生設定]");

    Settei(ProgramState& state, Platform& platform, MainLink& main, QWidget* parent = nullptr);
    ~Settei() override;

    // The selected entry of SList, or -1.
    int selectedIndex() const;

    // MessageLink
    QStringList entries() const override;
    int entryCount() const override;
    QString entry(int index) const override;
    QString messageTitle() const override;
    QString recipient() const override;
    QString sender() const override;
    ScheduleOption chosenSchedule() const override;
    void loadRecord(const PListRec& record) override;

    // Handlers of the user's actions.
    void m1_Click();
    void Tuika_Click();
    void Sakuzyo_Click();
    void Command16_Click();
    void SList_DblClick();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();

    QLabel* Label1 = nullptr;
    QPushButton* Tuika = nullptr;
    QPushButton* Sakuzyo = nullptr;
    QPushButton* Command2 = nullptr;
    QListWidget* SList = nullptr;
    QPushButton* Command16 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* MsgTitle = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* NFor = nullptr;
    QLineEdit* NFrom = nullptr;
    QRadioButton* StZ = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    NumericField* ZSH = nullptr;
    QLabel* Label4 = nullptr;
    NumericField* ZSM = nullptr;
    QLabel* Label5 = nullptr;
    NumericField* ZSS = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label13 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QRadioButton* StK = nullptr;
    NumericField* KSH = nullptr;
    QLabel* Label8 = nullptr;
    NumericField* KSM = nullptr;
    QLabel* Label9 = nullptr;
    NumericField* KSS = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command12 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command15 = nullptr;
    QAction* m1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTimeRows(QWidget& client);
    void buildTabOrder();
    void connectHandlers();

    // Keeps the first `limit` characters of the field, with one beep per cut.
    void limitLength(QLineEdit& field, int limit);
    // Adds `step` to the field's number.
    static void stepField(NumericField& field, int step);
    // "top" becomes "0" and "-1" becomes top − 1, with no carry to the next field.
    static void wrapAround(NumericField& field, int top);

    ProgramState& state_;
    Platform& platform_;
    MainLink& main_;
    // The add dialog, set up once for the window's life.
    const FileDialogRequest CmD_;
};

}  // namespace tw
