#pragma once

#include "core/plist_format.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace tw {

// A file whose new contents are written beside it and take its place only when whole.
class ReplacingFile {
public:
    virtual ~ReplacingFile() = default;

    // Where the new contents are written.
    virtual QIODevice& device() = 0;
    // Hands everything written so far to the disk; false when it did not all get there.
    virtual bool flush() = 0;
    // Whether any step so far raised an error, reported or not.
    virtual bool failed() const = 0;
    // Throws the new contents away; the file stays as it was.
    virtual void cancel() = 0;
    // Puts the new contents in the file's place.
    virtual bool commit() = 0;
    virtual QString errorString() const = 0;
};

// Whether `fileName` (without its folder) is named as the temporary file a save of a play
// list writes beside it before the rename: "name.twl" and a dot and six letters or digits,
// not all of them small letters (which could be a word someone chose). A save killed
// before its rename leaves such a file behind.
bool isSaveLeftoverName(const QString& fileName);
// Whether `fileName` is named as the temporary file of a replacement of `originalName`, by
// the same rule: the name, a dot and six letters or digits, not all of them small letters.
bool isReplacementLeftoverName(const QString& fileName, const QString& originalName);

// Writes `bytes` as the file's new contents. Each step is checked before the next, and the
// new contents are committed only when every one held: the file then holds exactly
// `bytes`, or, on a fault, what it held before, byte for byte.
std::optional<PListFault> replaceContents(ReplacingFile& file, const QByteArray& bytes);

}  // namespace tw
