#pragma once

#include "core/regular_file.h"
#include "desktop/application_id.h"
#include "session/launch_tokens.h"
#include "session/local_socket.h"
#include "session/session_instance.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QString>
#include <memory>
#include <optional>

namespace tw {

// One program per user session. The first start owns a name on the session bus, or, where
// there is no bus, a local socket in a private folder of the user; a later start hands its
// file (or none) to that program and ends.
class SingleInstance final : public SessionInstance, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tellwick.tellwick.Instance")

public:
    static inline const QString kServiceName = applicationId();
    static inline const QString kObjectPath = QStringLiteral("/io/github/tellwick/tellwick");
    static inline const QString kSocketName = QStringLiteral("tellwick-instance");
    static inline const QString kLockName = QStringLiteral("tellwick-instance.lock");

    // The bus may be disconnected; the local socket and its lock then lie in `socketFolder`,
    // which must be private to the user (privateSocketFolder()); without one, a program
    // without a bus runs on its own.
    SingleInstance(QDBusConnection bus, std::optional<QString> socketFolder,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    Role claim(const QString& file) override;

public slots:
    // Called over the bus by a later start; the file is empty when it named none. A path
    // that is not absolute is refused.
    Q_SCRIPTABLE void Open(const QString& file);
    // The same, with the tokens the later start was launched with (see LaunchTokens).
    Q_SCRIPTABLE void OpenActivated(const QString& file, const QString& startupId,
                                    const QString& activationToken);

public:
    // The tokens a later start hands over; by default those of this process's own start.
    void setLaunchTokens(const LaunchTokens& tokens) { tokens_ = tokens; }

private:
    enum class Delivery { Delivered, NoServer, Failed };

    Role claimOnBus(const QString& file);
    Role claimLocally(const QString& file);
    Role serveLocally(const QString& socketPath);
    bool takeLock(const QString& lockPath);
    Delivery handOverLocally(const QString& socketPath, const QString& file);
    void readRequest(const QByteArray& line);
    void requestOpen(const QString& file, const LaunchTokens& tokens);

    QDBusConnection bus_;
    LaunchTokens tokens_ = launchTokensOfThisStart();
    std::optional<QString> socketFolder_;
    std::unique_ptr<LocalLineServer> server_;
    // Held for as long as this program serves: whoever holds it is the first program.
    FileDescriptor lock_;
};

}  // namespace tw
