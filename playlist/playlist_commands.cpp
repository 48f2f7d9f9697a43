/*
 * Carries out the open, save and exit commands on the message. Open and exit first go through
 * offerToSave and carry on only when it returns true. Saving turns the message into a record, the
 * record into bytes, and the bytes into a replacement of the chosen file; loading fills a record
 * from the file and hands it to the message last. Failures of either path are told through
 * showFault.
 */
#include "playlist/playlist_commands.h"

#include "core/message.h"
#include "core/plist_format.h"
#include "core/plist_load.h"
#include "core/save_file_replacement.h"

namespace tw {
namespace {

const QString kSaveQuestion = QStringLiteral("現在のリストを保存しますか？");
const QString kExitQuestion =
    QStringLiteral("終了すると、設定内容は消去されます。\n\n再生リストを保存しますか？");
const QString kSaved = QStringLiteral("保存を完了しました。");
const QString kLoaded = QStringLiteral("読み込みを完了しました。");

// Failure texts come in pairs: a heading that says what failed, and an outcome that says what was
// left as it was.
const QString kNotSaved = QStringLiteral("再生リストを保存できませんでした。");
const QString kFileUnchanged = QStringLiteral("ファイルは変更されていません。");
const QString kNotLoaded = QStringLiteral("再生リストファイルを読み込めませんでした。");
const QString kListUnchanged = QStringLiteral("現在のリストはそのままです。");

// Text for a file that was loaded although some strings held undecodable bytes; `damaged` tells
// describeTexts which strings to name.
QString damagedMessage(const QString& path, const QList<int>& damaged) {
    return QStringLiteral("再生リストファイルを読み込みました。\n") + path +
           QStringLiteral(
               "\n\n次の文字列には、コードページ932（シフトJIS）の文字でないバイトがあり"
               "ました。その部分は「\uFFFD」に置き換えてあります。\n") +
           describeTexts(damaged) +
           QStringLiteral("\n\n「\uFFFD」が残っている間は、このリストを保存できません。");
}

}  // namespace

// The message, dialogs and program end are kept as references, so they must outlive this object.
PlaylistCommands::PlaylistCommands(Message& message, Dialogs& dialogs, ProgramEnd& end)
    : message_(message), dialogs_(dialogs), end_(end), playlistDialog_(dialogs) {}

void PlaylistCommands::showFault(const QString& heading, const QString& path,
                                 const PListFault& fault, const QString& outcome) {
    dialogs_.message(heading + QStringLiteral("\n") + path + QStringLiteral("\n\n") +
                         describe(fault) + QStringLiteral("\n") + outcome,
                     MsgStyle::Stop);
}

bool PlaylistCommands::saveSteps() {
    const std::optional<QString> path = playlistDialog_.showSave();
    if (!path) return false;

    // Both conversions finish before the target is opened, so a message that cannot be converted
    // never reaches the file system.
    PListRec record;
    if (auto fault = message_.toRecord(record)) {
        showFault(kNotSaved, *path, *fault, kFileUnchanged);
        return false;
    }
    QByteArray bytes;
    if (auto fault = encodePList(record, bytes)) {
        showFault(kNotSaved, *path, *fault, kFileUnchanged);
        return false;
    }

    // Written beside the old file and renamed over it, so a failure at any point leaves
    // the old file whole, and the file never keeps a longer predecessor's tail.
    SaveFileReplacement file(*path);
    if (!file.open()) {
        // A failed open yields only an error string, so it is wrapped in a fault here to be told
        // in the same form as the others.
        PListFault fault;
        fault.kind = PListFault::Kind::OpenFailed;
        fault.deviceError = file.errorString();
        showFault(kNotSaved, *path, fault, kFileUnchanged);
        return false;
    }
    if (auto fault = replaceContents(file, bytes)) {
        showFault(kNotSaved, *path, *fault, kFileUnchanged);
        return false;
    }
    dialogs_.message(kSaved, MsgStyle::Ok);
    return true;
}

// True means the caller may go on and discard the list. After Yes that depends on the save:
// cancelling the file dialog or failing to write gives false, so the list is kept.
bool PlaylistCommands::offerToSave(const QString& question) {
    switch (dialogs_.message(question, MsgStyle::YesNoExclamation)) {
        case MsgAnswer::Yes:
            return saveSteps();
        case MsgAnswer::No:
            return true;
        case MsgAnswer::Ok:
        case MsgAnswer::Dismissed:
            break;
    }
    // No choice made: nothing is saved and nothing is thrown away.
    return false;
}

// The question comes before the file dialog, so cancelling the dialog afterwards leaves the
// current list loaded, saved or not.
void PlaylistCommands::open() {
    if (!offerToSave(kSaveQuestion)) return;
    if (const std::optional<QString> path = playlistDialog_.showOpen()) load(*path);
}

void PlaylistCommands::open(const QString& path) {
    if (offerToSave(kSaveQuestion)) load(path);
}

// Asks no save question itself: the current list is replaced as soon as the file has been read, so
// a caller that wants the question goes through open.
void PlaylistCommands::load(const QString& path) {
    // The whole file is read and checked before anything in the windows changes, so a
    // damaged file costs the user nothing.
    LoadedPList loaded;
    if (auto fault = loadPList(path, loaded)) {
        showFault(kNotLoaded, path, *fault, kListUnchanged);
        return;
    }
    message_.loadRecord(loaded.record);
    if (loaded.damaged.isEmpty()) {
        dialogs_.message(kLoaded, MsgStyle::Ok);
    } else {
        dialogs_.message(damagedMessage(path, loaded.damaged), MsgStyle::Exclamation);
    }
}

// The result can be dropped, because saveSteps has already told of a failure and a cancel needs no
// message.
void PlaylistCommands::save() {
    saveSteps();
}

// The program ends after a completed save or a No; a failed or cancelled save keeps it running
// with the list intact.
void PlaylistCommands::exit() {
    if (offerToSave(kExitQuestion)) end_.endNow();
}

}  // namespace tw
