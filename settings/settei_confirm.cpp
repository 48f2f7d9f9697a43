// 確定: the time fields become the armed schedule, shown on Main.
#include "settings/settei.h"

#include "core/countdown.h"
#include "core/number_text.h"
#include "core/schedule_text.h"
#include "settings/numeric_field.h"

#include <QLineEdit>
#include <QRadioButton>

namespace tw {
namespace {

const QString kConfirmed = QStringLiteral(
    "設定が完了しました。\n"
    "\n"
    "Windowsを終了すると、このプログラムも終了します。\n"
    "ご注意ください。\n"
    "\n"
    "最小化して、再生を待機しますか？");

}  // namespace

void Settei::Command3_Click() {
    interactionGuard(state_);
    state_.ZH = lenientNumber(ui.ZSH->text());
    state_.ZM = lenientNumber(ui.ZSM->text());
    state_.ZS = lenientNumber(ui.ZSS->text());
    state_.KH = lenientNumber(ui.KSH->text());
    state_.KM = lenientNumber(ui.KSM->text());
    state_.KS = lenientNumber(ui.KSS->text());

    if (ui.StZ->isChecked()) {
        main_.setPlayTime(QStringLiteral("メッセージ再生時刻"),
                          clockTimeCaption(state_.ZH, state_.ZM, state_.ZS));
        state_.KDeadline.reset();
    } else {
        main_.setPlayTime(QStringLiteral("再生まであと"),
                          countdownCaption(state_.KH, state_.KM, state_.KS));
        // The countdown runs from the click, as the line now shows it, however long the
        // question below stays open.
        state_.KDeadline =
            countdownDeadline(platform_.clock.bootSeconds(), state_.KH, state_.KM, state_.KS);
    }

    if (platform_.dialogs.message(kConfirmed, MsgStyle::YesNoInformation) == MsgAnswer::Yes) {
        hide();
        main_.showMainMinimised();
    }
    state_.Armed = true;
    // A message that waits must not be slept through.
    platform_.awake.holdSleep(ui.MsgTitle->text());
}

}  // namespace tw
