#pragma once

namespace tw {

// Chosen before the application is made: Qt's X11 windows send their paints to the X server
// in the requests themselves, over the display connection, not through a shared memory
// segment. With shared memory, Qt waits for a round trip to the server before it paints again
// over pixels it has sent (the server may still be reading them), and the progress lines are
// painted over the same pixels ten times a second: a round trip at each refresh for each
// window, which wakes the program, its X thread and the server, for a few hundred bytes of
// changed figures that the request carries as cheaply. A user's own choice
// (QT_XCB_NO_MITSHM in the environment) stays as it is.
void sendPaintsOverTheConnection();

}  // namespace tw
