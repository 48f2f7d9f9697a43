// The play-list commands of the settings window, the preview and the sound recorder.
#include "settings/settei.h"

#include "core/message.h"
#include "settings/sound_recorder.h"

#include <QListWidget>

namespace tw {
namespace {

const QString kNothingSelected = QStringLiteral(
    "エラーが発生しました。\n"
    "\n"
    "原因推測：\n"
    "リストを選択しないで、削除をしようとしました。");

const QString kNoRecorder = QStringLiteral(
    "エラーが発生しました。\n"
    "原因推測：あなたのパソコンでは、Windowsディレクトリが、Cドライブに入っていません。"
    "手動で、サウンドレコーダーを起動してください。");

}  // namespace

// The selection is asked rather than the current row, because clearSelection() leaves the current
// row where it was.
int Settei::selectedIndex() const {
    const QList<QListWidgetItem*> selected = ui.SList->selectedItems();
    return selected.isEmpty() ? -1 : ui.SList->row(selected.front());
}

void Settei::m1_Click() {
    interactionGuard(state_);
    hide();
    emit backToMain();
}

// A cancelled dialog gives no path and leaves the list alone. The row itself is added by the
// entryInserted handler in followModel(), so only the message is changed here.
void Settei::Tuika_Click() {
    interactionGuard(state_);
    const std::optional<QString> path = platform_.dialogs.openFileName(soundFileDialog_);
    if (!path) {
        return;
    }
    const int selected = selectedIndex();
    if (selected >= 0) {
        // The new entry goes before the selected one, which stays selected one row down.
        message_.insertEntry(selected, *path);
    } else {
        message_.appendEntry(*path);
    }
}

void Settei::Sakuzyo_Click() {
    interactionGuard(state_);
    const int k = selectedIndex();
    if (k < 0) {
        platform_.dialogs.message(kNothingSelected, MsgStyle::Exclamation);
        return;
    }
    // The count is taken before the removal, which also takes the row out of SList. The selection
    // then moves to the entry that slid into the gap, or to the new last one: of 3 entries,
    // removing row 1 selects row 1 again, and removing row 2 selects row 1. Removing the only
    // entry leaves nothing selected.
    const int n = message_.entryCount();
    message_.removeEntry(k);
    if (k < n - 1) {
        ui.SList->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
    } else if (n > 1) {
        ui.SList->setCurrentRow(k - 1, QItemSelectionModel::ClearAndSelect);
    } else {
        ui.SList->clearSelection();
    }
}

void Settei::Command16_Click() {
    interactionGuard(state_);
    ui.SList->clearSelection();
}

void Settei::SList_DblClick() {
    interactionGuard(state_);
    const int selected = selectedIndex();
    // The sound is closed before the file name changes, so that open() and play() work on the new
    // file.
    platform_.sound.close();
    platform_.sound.setFileName(message_.entry(selected));
    platform_.sound.open();
    platform_.sound.play();
}

// The message appears only when no recorder at all could be started, the desktop ones included.
void Settei::Command2_Click() {
    interactionGuard(state_);
    if (!startSoundRecorder(platform_.launcher)) {
        platform_.dialogs.message(kNoRecorder, MsgStyle::Ok);
    }
}

}  // namespace tw
