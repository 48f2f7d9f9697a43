#pragma once

#include "core/armed_record.h"
#include "core/save_file_replacement.h"

#include <QString>
#include <optional>

namespace tw {

// Writes the file at `path` readable by the user alone, whole or not at all, through the
// whole-file replacement of a save, and makes its rename reach the disk with its folder.
// `write` puts the contents in and says why it could not.
template <typename Write>
std::optional<ArmedRecordFault> replaceOwnFile(const QString& path, Write write) {
    SaveFileReplacement file(path);
    if (!file.open() || !file.restrictToOwner()) {
        const QString cause = file.errorString();
        file.cancel();
        return ArmedRecordFault{
            ArmedRecordFault::Kind::FileFailed,
            QStringLiteral("ファイル %1 を作れません（%2）。").arg(path, cause)};
    }
    if (auto fault = write(file)) return fault;
    syncFolderOf(path);
    return std::nullopt;
}

}  // namespace tw
