#pragma once

#include "core/armed_record_store.h"

#include <QString>

namespace tw {

// The armed message's record in the user's state folder, written through the same whole-file
// replacement as a saved play list, readable by the user alone (folder 0700, file 0600), and
// while it is there an autostart entry that brings the program back at the next login.
class ArmedRecordFiles final : public ArmedRecordStore {
public:
    // `stateFolder` holds the record; `autostartEntry` is the desktop entry's whole path.
    ArmedRecordFiles(QString stateFolder, QString autostartEntry);
    // $XDG_STATE_HOME/tellwick and $XDG_CONFIG_HOME/autostart/tellwick.desktop, with the
    // folders' defaults (~/.local/state, ~/.config) where they are unset or not absolute.
    static ArmedRecordFiles forThisUser();

    QString path() const override;
    QString autostartEntry() const { return autostartEntry_; }

    std::optional<ArmedRecordFault> keep(const ArmedRecord& record) override;
    void forget() override;
    std::optional<ArmedRecordFault> read(std::optional<ArmedRecord>& record) override;
    std::optional<QString> moveAside() override;
    std::optional<QString> whyUnchangeable() const override;

    // The autostart entry's text; the last key marks it as the program's own, so that an
    // entry the user made for Tellwick is neither overwritten nor removed.
    static QByteArray autostartText();

private:
    std::optional<ArmedRecordFault> keepAutostartEntry();
    void forgetAutostartEntry();

    QString stateFolder_;
    QString autostartEntry_;
};

}  // namespace tw
