#pragma once

#include <QProcess>
#include <QSet>
#include <QStringList>

namespace tw::test {

// Watches the test sound server's sink inputs come and go, as `pactl subscribe` reports them:
// how many streams were made, and the most there were at once.
class SinkInputEvents {
public:
    SinkInputEvents();
    ~SinkInputEvents();
    SinkInputEvents(const SinkInputEvents&) = delete;
    SinkInputEvents& operator=(const SinkInputEvents&) = delete;

    // Returns once the server's events reach the watcher; false when they do not.
    bool start();
    // Reads what the server has reported so far.
    void update();
    int made() const { return made_; }
    int mostAtOnce() const { return mostAtOnce_; }
    int now() const { return int(present_.size()); }

private:
    QProcess pactl_;
    QByteArray pending_;
    int lines_ = 0;
    int made_ = 0;
    int mostAtOnce_ = 0;
    QSet<QString> present_;
};

// The test sound server's sink inputs, one text each as `pactl list sink-inputs` gives them,
// with their properties.
QStringList sinkInputs();
// Those of the program's own: the client "Tellwick".
QStringList ourStreams();
// Those of them that sound, leaving out the corked ones made ahead for the next Play.
QStringList ourSoundingStreams();

}  // namespace tw::test
