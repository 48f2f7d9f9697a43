#include "session/program_ends.h"

#include "core/armed_record_store.h"

#include <QGuiApplication>

namespace tw {

void UserProgramEnd::endNow() {
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!sessionEnding_ && !(application && application->isSavingSession())) store_.forget();
    end_.endNow();
}

}  // namespace tw
