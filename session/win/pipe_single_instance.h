#pragma once

#include "session/session_instance.h"

#include <QString>

class QLocalServer;

namespace tw {

// One program per user session on Windows. The first start holds a mutex named in the
// session's own namespace and serves a named pipe whose name carries the user's SID and the
// session, open to that user alone; a later start finds the mutex taken, hands its file (or
// none) over the pipe and ends. The mutex goes with the process that holds it, so a program
// that crashed leaves nothing behind to clear.
class PipeSingleInstance final : public SessionInstance {
    Q_OBJECT

public:
    // `name` is the base of the mutex's and the pipe's names; tests give their own.
    explicit PipeSingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~PipeSingleInstance() override;
    PipeSingleInstance(const PipeSingleInstance&) = delete;
    PipeSingleInstance& operator=(const PipeSingleInstance&) = delete;

    Role claim(const QString& file) override;

    // "tellwick-<SID>-<session>" for the user and session this process runs in.
    static QString defaultName();

private:
    bool handOver(const QString& file);
    void accept();

    QString name_;
    void* mutex_ = nullptr;
    QLocalServer* server_ = nullptr;
};

}  // namespace tw
