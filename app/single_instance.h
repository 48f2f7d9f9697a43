#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QLocalServer;

namespace tw {

// One program per user session. The first start owns a name on the session bus, or, where
// there is no bus, a local socket; a later start hands its file (or none) to that program
// and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tellwick.tellwick.Instance")

public:
    enum class Role {
        First,       // this program serves the session; requests arrive as openRequested
        HandedOver,  // another program took the file: end with status 0
        Alone,       // neither way works: run as a program of its own
    };

    static inline const QString kServiceName = QStringLiteral("io.github.tellwick.tellwick");
    static inline const QString kObjectPath = QStringLiteral("/io/github/tellwick/tellwick");

    // The bus may be disconnected; the local socket is then `socketPath`.
    SingleInstance(QDBusConnection bus, QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    Role claim(const QString& file);

    // Where the local socket of this user's session lies.
    static QString defaultSocketPath();

public slots:
    // Called over the bus by a later start; the file is empty when it named none.
    Q_SCRIPTABLE void Open(const QString& file);

signals:
    // Comes from the event loop, after the caller has had its answer, so that the caller
    // never waits for the questions the open command asks.
    void openRequested(const QString& file);

private:
    Role claimOnBus(const QString& file);
    Role claimLocally(const QString& file);
    bool handOverLocally(const QString& file);
    void acceptLocal();

    QDBusConnection bus_;
    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tw
