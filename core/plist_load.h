#pragma once

#include "core/plist_format.h"

#include <QList>
#include <QString>
#include <optional>

class QIODevice;

namespace tw {

// A play-list file as the open command takes it in: read whole, before anything changes.
struct LoadedPList {
    PListRec record;
    // Of the texts that reach the windows (the entries, the title, the names), those that
    // held bytes which are not code page 932 and now hold U+FFFD in their place.
    QList<int> damaged;
};

// Reads the play-list file at `path`. Anything but a regular file is refused as it is
// opened (openRegularFile): a pipe would hold the window up until someone wrote to it.
std::optional<PListFault> loadPList(const QString& path, LoadedPList& loaded);
// The same from a device already open for reading.
std::optional<PListFault> loadPList(QIODevice& in, LoadedPList& loaded);

}  // namespace tw
