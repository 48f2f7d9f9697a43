/*
 * Takes the place of desktop notifications: each one is appended to a list, in call order, where a
 * test can read its texts and urgency.
 */
#pragma once

#include "platform/notifier.h"

#include <QList>

namespace tw::test {

struct ShownNotification {
    QString summary;
    QString body;
    Notifier::Urgency urgency = Notifier::Urgency::Normal;
};

// Records every notification.
class FakeNotifier final : public Notifier {
public:
    void notify(const QString& summary, const QString& body, Urgency urgency) override {
        shown << ShownNotification{summary, body, urgency};
    }

    QList<ShownNotification> shown;
};

}  // namespace tw::test
