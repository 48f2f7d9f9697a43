#pragma once

#include <QString>

namespace tw {

// Tells a user who is not at the screen what happened: a desktop notification, shown by the
// desktop where the program's windows are out of sight. It may fail, and fails quietly: the
// windows say the same.
class Notifier {
public:
    // A message that played is news; one that did not, or not whole, wants the user's hand.
    enum class Urgency { Normal, Critical };

    virtual ~Notifier() = default;

    virtual void notify(const QString& summary, const QString& body, Urgency urgency) = 0;
};

}  // namespace tw
