/*
 * Runs one threaded main loop with one context on it, and turns PulseAudio's callbacks into calls
 * that block for a bounded time. A context begins in beginConnect(), either early through
 * connectAhead() or on demand in readyContext(); finishConnect() then waits until it is ready, has
 * failed or is out of time. That wait is waitFor(), which sleeps until contextChanged() or a timer
 * calls wake(). The loop's lock guards the context and the flags beside it, so callers outside the
 * loop's thread take a Lock first.
 */
#include "audio/pulse_connection.h"

#include "audio/audio_report.h"

#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/timeval.h>

#include <memory>
#include <mutex>

namespace tw::audio {

namespace {

// A server that accepts the connection but never answers must not hold the window up for long,
// nor at every Open of a long list: after it failed to answer, it is left alone for a while.
constexpr std::chrono::milliseconds kConnectLimit{1500};
constexpr std::chrono::seconds kSilentServerRest{10};

// A context that failed, was terminated or never got going counts as settled too, so a wait ends
// early on failure and the caller must still check for READY.
bool isSettled(pa_context_state_t state) {
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

QString serverError(pa_context* context) {
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

void onContextEvent(pa_context* context, void* connection) {
    static_cast<PulseConnection*>(connection)->contextChanged(context);
}

// What mixers and the server's policies show for the process.
Proplist applicationProperties() {
    Proplist list(pa_proplist_new());
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_NAME, "Tellwick");
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_ID, "tellwick");
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_ICON_NAME, "tellwick");
    return list;
}

struct Alarm {
    PulseConnection* connection;
    bool rang = false;
};

void ring(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* alarm) {
    auto* a = static_cast<Alarm*>(alarm);
    a->rang = true;
    a->connection->wake();
}

}  // namespace

// The weak pointer lets the connection go with its last holder, and a later call makes a new one.
// The mutex keeps two first callers from making one each.
std::shared_ptr<PulseConnection> PulseConnection::shared() {
    static std::mutex mutex;
    static std::weak_ptr<PulseConnection> current;
    const std::lock_guard guard(mutex);
    std::shared_ptr<PulseConnection> connection = current.lock();
    if (!connection) {
        connection = std::make_shared<PulseConnection>();
        current = connection;
    }
    return connection;
}

// On failure loop_ stays null: Lock then does nothing, and readyContext() reports the trouble when
// sound is wanted.
PulseConnection::PulseConnection() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_set_name(loop_, "tellwick-sound");
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

PulseConnection::~PulseConnection() {
    if (loop_ == nullptr) return;
    {
        // The lock must be released before the loop is stopped: stopping joins the loop's thread,
        // which would wait forever for a lock held here.
        const Lock lock(*this);
        dropContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

PulseConnection::Lock::Lock(PulseConnection& connection) : loop_(connection.loop_) {
    if (loop_ != nullptr) pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock() {
    if (loop_ != nullptr) pa_threaded_mainloop_unlock(loop_);
}

void PulseConnection::connectAhead(const Lock&) {
    // A context that has failed also counts as present here; it is left for readyContext() to
    // replace.
    if (loop_ == nullptr || context_ != nullptr || isResting()) return;
    beginConnect();
}

void PulseConnection::whenReady(const Lock&, std::function<void()> ready) {
    whenReady_ = std::move(ready);
}

pa_context* PulseConnection::readyContext(const Lock& lock) {
    if (loop_ == nullptr) {
        reportOutputProblem(QStringLiteral("the sound thread could not be started; no sound"));
        return nullptr;
    }
    if (context_ != nullptr) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) return context_;
        // Begun ahead and still under way: only the rest of the handshake is waited for.
        if (PA_CONTEXT_IS_GOOD(state)) return finishConnect(lock) ? context_ : nullptr;
    }
    // A failed context cannot be connected again, so it is let go before a new one is made.
    dropContext();
    if (isResting()) {
        reportOutputProblem(
            QStringLiteral("the sound server did not answer a moment ago; no sound"));
        return nullptr;
    }
    restUntil_.reset();
    if (!beginConnect()) {
        // The error text is read from the context, so this comes before dropContext().
        reportOutputProblem(
            QStringLiteral("cannot reach the sound server (%1); no sound")
                .arg(context_ != nullptr ? serverError(context_) : QStringLiteral("no context")));
        dropContext();
        return nullptr;
    }
    return finishConnect(lock) ? context_ : nullptr;
}

pa_context* PulseConnection::contextIfReady() const {
    const bool ready = context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
    return ready ? context_ : nullptr;
}

pa_mainloop_api* PulseConnection::api() const {
    return loop_ != nullptr ? pa_threaded_mainloop_get_api(loop_) : nullptr;
}

bool PulseConnection::isResting() const {
    return restUntil_ && std::chrono::steady_clock::now() < *restUntil_;
}

// When connecting fails at once, context_ stays set so that the caller can read its error; the
// caller must then drop it.
bool PulseConnection::beginConnect() {
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), nullptr,
                                            applicationProperties().get());
    if (context_ == nullptr) return false;
    pa_context_set_state_callback(context_, onContextEvent, this);
    wasReady_ = false;
    connectStarted_ = std::chrono::steady_clock::now();
    // No autospawn: starting a server is the desktop's business, and it would block Open.
    return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseConnection::finishConnect(const Lock& lock) {
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - connectStarted_);
    // The limit counts from beginConnect(): if 400 ms have passed since then, 1100 ms are left.
    // After more than 1500 ms the state is checked once, without waiting.
    const bool settled = waitFor(
        lock, [this] { return isSettled(pa_context_get_state(context_)); }, kConnectLimit - spent);
    if (!settled) {
        restUntil_ = std::chrono::steady_clock::now() + kSilentServerRest;
        reportOutputProblem(QStringLiteral("the sound server does not answer; no sound for the "
                                           "next %1 s")
                                .arg(kSilentServerRest.count()));
        dropContext();
        return false;
    }
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        reportOutputProblem(QStringLiteral("cannot reach the sound server (%1); no sound")
                                .arg(serverError(context_)));
        dropContext();
        return false;
    }
    return true;
}

void PulseConnection::dropContext() {
    if (context_ == nullptr) return;
    // Disconnecting changes the state, so with the callback still set a deliberate close would be
    // reported as a lost server.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

bool PulseConnection::waitFor(const Lock&, const std::function<bool()>& done,
                              std::chrono::microseconds limit) {
    if (loop_ == nullptr || done()) return done();
    if (limit.count() <= 0) return false;
    // The timer points at this local, so it must be freed before returning. The lock, held except
    // inside the wait, keeps ring() from running in between.
    Alarm alarm{this};
    struct timeval when {};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(limit.count()));
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    // Waiting releases the lock so that callbacks can run, and retakes it before going on. Any
    // wake() ends a wait, whatever its cause, so the condition is tested again each time.
    pa_time_event* event = api->time_new(api, &when, ring, &alarm);
    while (!done() && !alarm.rang) pa_threaded_mainloop_wait(loop_);
    api->time_free(event);
    return done();
}

void PulseConnection::sleep(const Lock& lock, std::chrono::microseconds time) {
    // The condition never holds, so a wake() meant for something else does not cut the sleep
    // short.
    waitFor(
        lock, [] { return false; }, time);
}

void PulseConnection::contextChanged(pa_context* context) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        wasReady_ = true;
        if (whenReady_) whenReady_();
    }
    // Only a connection that had been ready is reported as lost; a failed attempt is left to
    // finishConnect(). Clearing the flag keeps the loss from being told twice.
    if (wasReady_ && !PA_CONTEXT_IS_GOOD(state)) {
        wasReady_ = false;
        reportOutputProblem(QStringLiteral("lost the sound server (%1); the next file connects "
                                           "again")
                                .arg(serverError(context)));
    }
    wake();
}

void PulseConnection::wake() {
    // The 0 means the loop's thread does not pause for the waiter to respond, so this is harmless
    // when nobody waits.
    if (loop_ != nullptr) pa_threaded_mainloop_signal(loop_, 0);
}

}  // namespace tw::audio
