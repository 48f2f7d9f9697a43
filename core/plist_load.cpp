#include "core/plist_load.h"

#include <QFile>

namespace tw {

std::optional<PListFault> loadPList(const QString& path, LoadedPList& loaded) {
    // Reading only: a read-only file loads too.
    QFile file;
    if (auto fault = openRegularFile(path, file)) {
        PListFault f;
        f.kind = PListFault::Kind::OpenFailed;
        f.deviceError = fault->text;
        return f;
    }
    return loadPList(file, loaded);
}

std::optional<PListFault> loadPList(QIODevice& in, LoadedPList& loaded) {
    QList<int> damaged;
    if (auto fault = readPList(in, loaded.record, &damaged)) return fault;
    // Slots after the first empty one are never shown, so their bytes do not matter.
    const qsizetype entries = plistEntries(loaded.record).size();
    loaded.damaged.clear();
    for (int text : damaged) {
        if (text >= PListRec::kSlots || text < entries) loaded.damaged.append(text);
    }
    return std::nullopt;
}

}  // namespace tw
