#pragma once

#include <QString>
#include <optional>

namespace tw {

// What other users may do with a folder that the program trusts with this user's files.
enum class OthersMay {
    Nothing,       // neither enter nor read it: no one else can even reach what is inside
    ReadAndEnter,  // look, but never add, remove or rename anything in it
};

// Why `path` is not a folder of this user's own that no one else can change: it is not
// there, is a link or no folder, belongs to someone else, or lets others do more than
// `allowed`. Nothing when it can be trusted. One Japanese sentence, for a box.
std::optional<QString> folderDistrust(const QString& path, OthersMay allowed);

// Whether `path` is a folder that only this user can enter: a real folder (not a link),
// this user's own, with no permission for the group or others.
bool isPrivateFolder(const QString& path);

// The user's XDG base folder that `variable` names, or `fallback` below the home folder where
// it is unset or not absolute (a relative one is to be ignored, as the XDG base directories
// say).
QString xdgFolder(const char* variable, const QString& fallback);

// Makes `path` and every folder missing on the way to it, each for the user alone (0700)
// whatever the umask, so that no other local user can put a file in them (an autostart entry
// there runs as this user at the next login); the folders already there stay as they are.
// Why it could not, in one Japanese sentence, or nothing.
std::optional<QString> makeFolders(const QString& path);

}  // namespace tw
