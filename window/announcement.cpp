#include "window/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tw {
namespace {

class AnnouncementAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(Announcement* announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification) {}

    // The text is its name, taken when asked: setting it sends no name change, so that each
    // announcement is one event, the notification coming up.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<Announcement*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* announcementFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcement::staticMetaObject.className())) {
        if (auto* announcement = qobject_cast<Announcement*>(object)) {
            return new AnnouncementAccessible(announcement);
        }
    }
    return nullptr;
}

}  // namespace

Announcement::Announcement(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&announcementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Never shown: a reader hears it from the event alone.
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
}

void Announcement::announce(const QString& text) {
    text_ = text;
    // Readers speak a notification as it comes up.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace tw
