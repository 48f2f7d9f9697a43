#pragma once

#include "core/message.h"
#include "settings/settei.h"

#include <QListWidget>
#include <QStringList>

namespace tw::test {

// The entries the settings window lists, when they are the message's entries too. When the
// two differ, both come back, marked, so that a comparison fails and shows the difference.
inline QStringList listedEntries(const Settei& settei, const Message& message) {
    QStringList listed;
    for (int i = 0; i < settei.ui.SList->count(); ++i) listed << settei.ui.SList->item(i)->text();
    if (listed == message.entries()) return listed;
    return QStringList{QStringLiteral("listed:")} + listed + QStringList{QStringLiteral("held:")} +
           message.entries();
}

}  // namespace tw::test
