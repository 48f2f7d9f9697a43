/*
 * Keeps notifications in a list in the order they were sent, so that a test can read back their
 * summaries and bodies.
 */
#pragma once

#include "platform/notifier.h"

#include <QList>

namespace tw::test {

struct ShownNotification {
    QString summary;
    QString body;
};

// Records every notification.
class FakeNotifier final : public Notifier {
public:
    void notify(const QString& summary, const QString& body) override {
        shown << ShownNotification{summary, body};
    }

    QList<ShownNotification> shown;
};

}  // namespace tw::test
