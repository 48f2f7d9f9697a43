#include "playlist/playlist_commands.h"

#include "core/main_link.h"
#include "core/message_link.h"
#include "core/plist_format.h"

#include <QFile>
#include <QSaveFile>

namespace tw {
namespace {

const QString kSaveQuestion = QStringLiteral("現在のリストを保存しますか？");
const QString kExitQuestion =
    QStringLiteral("終了すると、設定内容は消去されます。\n\n再生リストを保存しますか？");
const QString kSaved = QStringLiteral("保存を完了しました。");
const QString kLoaded = QStringLiteral("読み込みを完了しました。");

const QString kNotSaved = QStringLiteral("再生リストを保存できませんでした。");
const QString kFileUnchanged = QStringLiteral("ファイルは変更されていません。");
const QString kNotLoaded = QStringLiteral("再生リストファイルを読み込めませんでした。");
const QString kListUnchanged = QStringLiteral("現在のリストはそのままです。");

PListFault deviceFault(PListFault::Kind kind, const QFileDevice& file) {
    PListFault f;
    f.kind = kind;
    f.deviceError = file.errorString();
    return f;
}

}  // namespace

PlaylistCommands::PlaylistCommands(ProgramState& state, Platform& platform, MainLink& main)
    : state_(state), platform_(platform), main_(main), playlistDialog_(platform.dialogs) {}

void PlaylistCommands::showFault(const QString& heading, const QString& path,
                                 const PListFault& fault, const QString& outcome) {
    platform_.dialogs.message(heading + QStringLiteral("\n") + path + QStringLiteral("\n\n") +
                                  describe(fault) + QStringLiteral("\n") + outcome,
                              MsgStyle::Stop);
}

bool PlaylistCommands::saveSteps() {
    const std::optional<QString> path = playlistDialog_.showSave();
    if (!path) return false;

    // The new record replaces PList only once it is safely in the file.
    const MessageLink& message = main_.message();
    PListRec record;
    if (auto fault = fillPList(record, message.entries(), message.messageTitle(),
                               message.recipient(), message.sender())) {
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
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) {
        showFault(kNotSaved, *path, deviceFault(PListFault::Kind::OpenFailed, file),
                  kFileUnchanged);
        return false;
    }
    if (auto fault = writeAll(file, bytes)) {
        showFault(kNotSaved, *path, *fault, kFileUnchanged);
        return false;
    }
    if (!file.commit()) {
        showFault(kNotSaved, *path, deviceFault(PListFault::Kind::CommitFailed, file),
                  kFileUnchanged);
        return false;
    }
    state_.PList = std::move(record);
    platform_.dialogs.message(kSaved, MsgStyle::Ok);
    return true;
}

bool PlaylistCommands::offerToSave() {
    return platform_.dialogs.message(kSaveQuestion, MsgStyle::YesNoExclamation) != MsgAnswer::Yes ||
           saveSteps();
}

void PlaylistCommands::open() {
    if (!offerToSave()) return;
    const std::optional<QString> path = playlistDialog_.showOpen();
    if (!path) return;
    load(*path);
}

void PlaylistCommands::open(const QString& path) {
    if (!offerToSave()) return;
    load(path);
}

void PlaylistCommands::load(const QString& path) {
    // The whole file is read and checked before anything in the windows changes, so a
    // damaged file costs the user nothing. Reading only: a read-only file loads too.
    PListRec record;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            showFault(kNotLoaded, path, deviceFault(PListFault::Kind::OpenFailed, file),
                      kListUnchanged);
            return;
        }
        if (auto fault = readPList(file, record)) {
            showFault(kNotLoaded, path, *fault, kListUnchanged);
            return;
        }
    }
    state_.PList = std::move(record);

    main_.message().loadRecord(state_.PList);
    platform_.dialogs.message(kLoaded, MsgStyle::Ok);
}

void PlaylistCommands::save() {
    saveSteps();
}

void PlaylistCommands::exit() {
    if (platform_.dialogs.message(kExitQuestion, MsgStyle::YesNoExclamation) == MsgAnswer::Yes &&
        !saveSteps()) {
        return;
    }
    platform_.end.endNow();
}

}  // namespace tw
