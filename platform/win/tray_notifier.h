#pragma once

#include "platform/notifier.h"

#include <memory>

class QSystemTrayIcon;

namespace tw {

// Notifier through the notification area: Windows shows the message as a toast (a balloon on
// older systems) beside the program's icon, which is there only while a message is shown.
class TrayNotifier final : public Notifier {
public:
    TrayNotifier();
    ~TrayNotifier() override;
    TrayNotifier(const TrayNotifier&) = delete;
    TrayNotifier& operator=(const TrayNotifier&) = delete;

    void notify(const QString& summary, const QString& body, Urgency urgency) override;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tw
