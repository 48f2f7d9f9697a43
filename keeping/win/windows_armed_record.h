#pragma once

#include "core/armed_record_store.h"

#include <QString>

namespace tw {

// The armed message's record in the user's own application data (%LOCALAPPDATA%\Tellwick),
// written through the same whole-file replacement as a saved play list, and while it is there
// a value of the user's Run key that starts the program at the next logon. The value has a
// name of the program's own, so that a Run entry the user made for Tellwick is never touched.
class WindowsArmedRecord final : public ArmedRecordStore {
public:
    // `folder` holds the record; `runKey` is the registry key (in Qt's native notation) whose
    // value `runValue` starts the program.
    WindowsArmedRecord(QString folder, QString runKey, QString runValue);
    static WindowsArmedRecord forThisUser();

    QString path() const override;
    std::optional<ArmedRecordFault> keep(const ArmedRecord& record) override;
    void forget() override;
    std::optional<ArmedRecordFault> read(std::optional<ArmedRecord>& record) override;
    std::optional<QString> moveAside() override;

    // What the Run value holds: the running program itself, quoted.
    static QString startCommand();

private:
    QString folder_;
    QString runKey_;
    QString runValue_;
};

}  // namespace tw
