#pragma once

#include <QObject>
#include <QString>

namespace tw {

// One program per user session: the first start serves the session, a later start hands its
// file (or none) to that program and ends. Each system meets the other start its own way.
class SessionInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        First,       // this program serves the session; requests arrive as openRequested
        HandedOver,  // another program took the file: end with status 0
        Alone,       // no program could be reached nor this one serve: run on its own
    };

    using QObject::QObject;

    virtual Role claim(const QString& file) = 0;

signals:
    // Comes from the event loop, after the caller has had its answer, so that the caller
    // never waits for the questions the open command asks. The tokens are those the later
    // start was launched with (see LaunchTokens), empty where it had none.
    void openRequested(const QString& file, const QString& startupId,
                       const QString& activationToken);
};

}  // namespace tw
