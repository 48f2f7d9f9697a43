#pragma once

#include "core/replacing_file.h"

#include <QSaveFile>

namespace tw {

// Removes from `folder` the temporary files that saves killed before their rename left
// there (isSaveLeftoverName): only regular files of this user's own that hold a whole play
// list, last written more than a minute ago, so that a save still under way keeps its file;
// nothing else is touched.
void removeSaveLeftovers(const QString& folder);

// Waits until the folder of `path` holds its new name on the disk, as after the rename of a
// replacement: a file that must outlive a power cut needs it.
void syncFolderOf(const QString& path);

// A real file, replaced through a QSaveFile. The new file takes the old one's owner, group
// and mode wherever the user may set them, and reaches the disk before it is renamed over
// the old one.
class SaveFileReplacement final : public ReplacingFile {
public:
    explicit SaveFileReplacement(const QString& path) : file_(path) {}

    // False, with errorString(), when the new file cannot be made beside the old one. What
    // earlier saves into the same folder left behind goes first.
    bool open();
    // Makes the new file readable and writable by its owner alone, whatever the old one was;
    // call after open(), before anything is written.
    bool restrictToOwner();

    QIODevice& device() override { return file_; }
    bool flush() override;
    bool failed() const override;
    void cancel() override { file_.cancelWriting(); }
    bool commit() override { return file_.commit(); }
    QString errorString() const override;

private:
    QSaveFile file_;
    QString error_;
};

}  // namespace tw
