#pragma once

#include "session/launch_tokens.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace tw {

class Program;

// Play-list files that reach the program from outside its windows: the one named on the
// command line, and those that later starts hand over to it.
class FileHandOver final : public QObject {
    Q_OBJECT

public:
    explicit FileHandOver(Program& program);

    // The file of the command line, read as the open command reads its chosen file. Nothing
    // has been edited yet, so there is nothing to offer to save.
    void openAtStart(const QString& path);

    // From a later start: Main comes forward and the open command runs as if chosen from the
    // File menu, its save question first; an empty path only brings Main forward. While a
    // message box or dialog is open, or any part of a run goes on (its preparation too), the
    // request waits: the user is in the middle of something, and a new list would change
    // the run under its feet. Of the requests that wait, only the last is kept: each would
    // replace the list the one before it loaded.
    // The later start's launch tokens let Main take the focus under a desktop that prevents
    // focus stealing.
    void handOver(const QString& path, const QString& startupId = QString(),
                  const QString& activationToken = QString());

private:
    bool busy() const;
    void serveWaiting();

    Program& program_;
    std::optional<QString> waiting_;
    LaunchTokens waitingTokens_;
    QTimer retry_{this};
};

}  // namespace tw
