#pragma once

#include "core/armed_record_store.h"
#include "keeping/autostart.h"

#include <QString>

namespace tw {

// The armed message's record in a folder of the user's own, written through the same
// whole-file replacement as a saved play list, readable by the user alone (on Linux the folder
// 0700, the file 0600), and while it is there an autostart entry that brings the program back
// at the next login.
class ArmedRecordFiles final : public ArmedRecordStore {
public:
    // `folder` holds the record; `autostartEntry` names the autostart entry (see Autostart).
    ArmedRecordFiles(QString folder, QString autostartEntry);
    // The record's folder and the autostart entry of this user (see
    // native::recordFolderForThisUser and Autostart::entryForThisUser).
    static ArmedRecordFiles forThisUser();

    QString path() const override;
    QString autostartEntry() const { return autostart_.entry(); }

    std::optional<ArmedRecordFault> keep(const ArmedRecord& record) override;
    void forget() override;
    std::optional<ArmedRecordFault> read(std::optional<ArmedRecord>& record) override;
    std::optional<QString> moveAside() override;
    std::optional<QString> whyUnchangeable() const override;

private:
    QString folder_;
    Autostart autostart_;
};

}  // namespace tw
