// 確定: the time fields become the armed schedule.
#include "core/number_text.h"
#include "core/schedule.h"
#include "settings/numeric_field.h"
#include "settings/settei.h"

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
    // The countdown runs from the click, as the main window's line now shows it, however long
    // the question below stays open.
    schedule_.confirm(lenientNumber(ui.ZSH->text()), lenientNumber(ui.ZSM->text()),
                      lenientNumber(ui.ZSS->text()), lenientNumber(ui.KSH->text()),
                      lenientNumber(ui.KSM->text()), lenientNumber(ui.KSS->text()),
                      platform_.clock.bootSeconds());

    // はい puts the windows away while the box is still up: the focus it gives back as it
    // closes then has no window of this program to land on.
    platform_.dialogs.message(kConfirmed, MsgStyle::YesNoInformation, [this](MsgAnswer answer) {
        if (answer != MsgAnswer::Yes) return;
        hide();
        emit waitMinimised();
    });
    schedule_.arm();
}

}  // namespace tw
