#pragma once

#include <QString>
#include <optional>

namespace tw {

// Where this user's local socket and its lock lie: the session's runtime folder when it is
// the user's own and private; otherwise a folder of the program's own in the temporary
// folder, made private and checked. A folder someone else made or opened is never used, so
// that no other user can listen in on the files handed over: there is then no folder (and
// a line on standard error says why).
std::optional<QString> privateSocketFolder();

}  // namespace tw
