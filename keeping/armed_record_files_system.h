#pragma once

#include <QString>
#include <optional>

class QFile;

// The system's own calls behind keeping/armed_record_files.cpp, one file a system:
// keeping/armed_record_files_system.cpp (POSIX) and keeping/win/armed_record_files_system.cpp
// (Windows). The causes are Japanese sentences, for the boxes that name them.
namespace tw::native {

// Where this user's record is kept: $XDG_STATE_HOME/tellwick (~/.local/state where it is unset
// or not absolute), or %LOCALAPPDATA%\Tellwick.
QString recordFolderForThisUser();

// Makes `folder` with every folder missing on the way to it, for the user alone where others
// could reach it; why it could not, or why it cannot be trusted with the message.
std::optional<QString> makeRecordFolder(const QString& folder);

// Why `folder` may hold a record someone else put there (it is a link, another user's, or
// others may write to it), or nothing when it holds only what the user put there.
std::optional<QString> recordFolderDistrust(const QString& folder);

// Whether `path` is a link, which a record never is.
bool isLink(const QString& path);

// Why the record open as `file` may not be trusted (another user's, or others may write to
// it), or nothing.
std::optional<QString> recordDistrust(const QFile& file);

// Renames `from` as `to`, never copying it where it cannot be renamed, nor waiting on what
// lies there.
bool renameFile(const QString& from, const QString& to);

// Why nothing can be written into `folder` (the cause alone), or nothing when it can.
std::optional<QString> whyUnwritable(const QString& folder);

}  // namespace tw::native
