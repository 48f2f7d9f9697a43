/*
 * Shows notifications through one tray icon, made at first use and kept for later ones; without a
 * tray, the summary goes to stderr.
 */
#include "platform/win/tray_notifier.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdio>

namespace tw {

TrayNotifier::TrayNotifier() = default;

// Defined here because unique_ptr needs the complete QSystemTrayIcon to delete it.
TrayNotifier::~TrayNotifier() = default;

void TrayNotifier::notify(const QString& summary, const QString& body, Urgency urgency) {
    // Asked at each call, so a tray that appears later is used.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fprintf(stderr, "tellwick: no notification area for \"%s\"\n",
                     summary.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        icon_->setToolTip(QStringLiteral("Tellwick"));
        // The icon goes once the message has been seen or has timed out.
        QObject::connect(icon_.get(), &QSystemTrayIcon::messageClicked, icon_.get(),
                         &QSystemTrayIcon::hide);
    }
    // A click on an earlier message hid the icon, and showMessage needs it visible.
    icon_->show();
    icon_->showMessage(summary, body,
                       urgency == Urgency::Critical ? QSystemTrayIcon::Warning
                                                    : QSystemTrayIcon::Information);
}

}  // namespace tw
