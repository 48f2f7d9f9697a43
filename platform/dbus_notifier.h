#pragma once

#include "platform/notifier.h"

namespace tw {

// Notifier through the desktop's notification service (org.freedesktop.Notifications) on the
// session bus, as application "Tellwick" with the program's icon, its desktop entry and the
// urgency as hints, so that the desktop groups the notifications under the program. The call does not wait for
// the service; where no service answers, the first failure costs one line on standard error
// and the later ones nothing.
class DBusNotifier final : public Notifier {
public:
    void notify(const QString& summary, const QString& body, Urgency urgency) override;

private:
    void reportOnce(const QString& why);

    bool reported_ = false;
};

}  // namespace tw
