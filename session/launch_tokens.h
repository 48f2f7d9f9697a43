#pragma once

#include <QString>

namespace tw {

// What a launcher gives a start so that the window it brings forward may take the focus from
// the user's last program: the X11 startup notification id (DESKTOP_STARTUP_ID, which ends
// in "_TIME" and the moment of the user's click) and the Wayland activation token
// (XDG_ACTIVATION_TOKEN). A later start hands them to the running program with its file.
struct LaunchTokens {
    QString startupId;
    QString activationToken;

    bool empty() const { return startupId.isEmpty() && activationToken.isEmpty(); }
};

// The tokens this process was started with. Qt's xcb plugin takes DESKTOP_STARTUP_ID out of
// the environment as the application starts, so they are read before that, as the program
// is loaded.
LaunchTokens launchTokensOfThisStart();

}  // namespace tw
