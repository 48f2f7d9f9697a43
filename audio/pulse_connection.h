#pragma once

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tw::audio {

struct ProplistFree {
    void operator()(pa_proplist* list) const { pa_proplist_free(list); }
};
// A property list that frees itself.
using Proplist = std::unique_ptr<pa_proplist, ProplistFree>;

// The process's one connection to the PulseAudio server (PipeWire's pulse server speaks the
// same protocol): a threaded main loop and a context on it. Every stream of the process is
// made on this context. The context is made when first needed, and made afresh when the server
// was missing or has gone away since, so a server that starts late is found at the next use.
// The server knows the process as "Tellwick", with the program's icon.
class PulseConnection {
public:
    // The connection shared by everyone in the process; it lives while someone holds it.
    static std::shared_ptr<PulseConnection> shared();

    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Holds the main loop's lock: everything touching the context or its streams needs it.
    class Lock {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // With the lock held: starts connecting when there is no connection yet, and returns at
    // once. The next readyContext() then waits only for what is left of the handshake. Says
    // nothing: a failure is told when the connection is needed.
    void connectAhead(const Lock&);
    // With the lock held: `ready` runs on the main loop's thread, with the lock held, each time
    // the context becomes ready; an empty function stops that.
    void whenReady(const Lock&, std::function<void()> ready);

    // With the lock held: the context, connected and ready, or null (with the reason written
    // to standard error) when no server can be reached.
    pa_context* readyContext(const Lock&);

    // With the lock held, or on the main loop's thread: the context when it is connected and
    // ready, else null; never waits and says nothing.
    pa_context* contextIfReady() const;
    // The main loop's interface, for timers on the main loop's thread (never null while
    // someone holds a connection whose loop started).
    pa_mainloop_api* api() const;

    // With the lock held: lets the main loop run until done() holds or the time is up, and
    // returns done(). Callbacks wake the waiter through wake().
    bool waitFor(const Lock&, const std::function<bool()>& done, std::chrono::microseconds limit);
    // Waits the full time, letting the main loop run meanwhile.
    void sleep(const Lock& lock, std::chrono::microseconds time);

    // From the context's state callback: notes a server that went away, and wakes the waiter.
    void contextChanged(pa_context* context);
    // From a callback on the main loop's thread: wakes whoever waits in waitFor().
    void wake();

private:
    bool isResting() const;
    bool beginConnect();
    bool finishConnect(const Lock& lock);
    void dropContext();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool wasReady_ = false;
    std::function<void()> whenReady_;
    std::chrono::steady_clock::time_point connectStarted_;
    std::optional<std::chrono::steady_clock::time_point> restUntil_;
};

}  // namespace tw::audio
