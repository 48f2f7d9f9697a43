#include "keeping/armed_message_keeper.h"

#include "core/armed_moment.h"
#include "core/armed_record_store.h"
#include "core/message.h"
#include "core/plist_format.h"
#include "core/schedule.h"
#include "keeping/kept_message_question.h"
#include "platform/platform.h"
#include "playback/playback.h"

#include <QTimer>
#include <utility>

namespace tw {
namespace {

// A write at most this often while the user types, so that a crash loses no more of it.
constexpr int kEditGatheringMs = 250;

}  // namespace

ArmedMessageKeeper::ArmedMessageKeeper(Message& message, Schedule& schedule, Playback& playback,
                                       ArmedRecordStore& store, Platform& platform,
                                       QObject* parent)
    : QObject(parent),
      message_(message),
      schedule_(schedule),
      playback_(playback),
      store_(store),
      platform_(platform),
      pendingEdits_(new QTimer(this)) {
    pendingEdits_->setSingleShot(true);
    pendingEdits_->setInterval(kEditGatheringMs);
    connect(pendingEdits_, &QTimer::timeout, this, [this] { keep(false); });

    // A first confirmation arms the schedule after its question; a later one, already armed,
    // replaces what is kept at once.
    connect(&schedule_, &Schedule::confirmed, this, [this] {
        if (schedule_.Armed()) keep(true);
    });
    // A schedule armed anew is kept at once, unless it comes from the record kept already.
    connect(&schedule_, &Schedule::armedChanged, this, [this](bool armed) {
        if (armed && !armingFromRecord_) keep(true);
    });
    // The message is kept for as long as it is armed: from 確定 until its run is over.
    connect(&playback_.armedHold(), &ArmedHold::armedChanged, this, [this](bool armed) {
        if (armed) return;
        pendingEdits_->stop();
        store_.forget();
    });

    // The tick follows the option chosen, and the run plays the list and texts as they are
    // when it comes due.
    connect(&schedule_, &Schedule::optionChosen, this, &ArmedMessageKeeper::followEdit);
    connect(&message_, &Message::entryInserted, this, &ArmedMessageKeeper::followEdit);
    connect(&message_, &Message::entryRemoved, this, &ArmedMessageKeeper::followEdit);
    connect(&message_, &Message::entriesReset, this, &ArmedMessageKeeper::followEdit);
    connect(&message_, &Message::titleChanged, this, &ArmedMessageKeeper::followEdit);
    connect(&message_, &Message::recipientChanged, this, &ArmedMessageKeeper::followEdit);
    connect(&message_, &Message::senderChanged, this, &ArmedMessageKeeper::followEdit);

    connect(&playback_, &Playback::scheduledRunDue, this, &ArmedMessageKeeper::runDue);
    connect(&playback_, &Playback::scheduledRunEnded, this, [this] { runPending_ = false; });
}

void ArmedMessageKeeper::followEdit() {
    if (armingFromRecord_) return;
    if (schedule_.Armed() && !pendingEdits_->isActive()) pendingEdits_->start();
}

void ArmedMessageKeeper::keepPendingEdits() {
    if (!pendingEdits_->isActive()) return;
    pendingEdits_->stop();
    keep(false);
}

std::optional<ArmedRecordFault> ArmedMessageKeeper::write(bool runBegun) {
    ArmedRecord record;
    if (std::optional<PListFault> unwritable = message_.toRecord(record.message)) {
        return ArmedRecordFault{ArmedRecordFault::Kind::Message, describe(*unwritable)};
    }
    record.schedule = kept_;
    record.runBegun = runBegun;
    return store_.keep(record);
}

void ArmedMessageKeeper::keep(bool confirmation) {
    pendingEdits_->stop();
    if (!schedule_.Armed()) return;
    kept_ = armedScheduleOf(schedule_.fields(), platform_.clock.dateTime(),
                            platform_.clock.bootSeconds());
    const std::optional<ArmedRecordFault> fault = write(false);
    const bool reported = lastWriteFailed_ && !confirmation;
    lastWriteFailed_ = fault.has_value();
    if (!fault) return;
    // An older record would bring back a message that is no longer the one armed.
    store_.forget();
    // One box for a store that keeps failing while the user types; a confirmation says it
    // again.
    if (reported) return;
    platform_.dialogs.message(
        QStringLiteral("再生を待つメッセージを記録できませんでした。\n") + store_.path() +
            QStringLiteral("\n\n") + fault->text +
            QStringLiteral("\nログアウトやシャットダウンでプログラムが終了すると、"
                           "このメッセージの設定は失われます。"),
        MsgStyle::Exclamation);
}

void ArmedMessageKeeper::runDue() {
    // Due again while it waits for a test playback to give way: marked already.
    if (std::exchange(runPending_, true)) return;
    pendingEdits_->stop();
    // The schedule comes due as this is called, and is disarmed right after; the record
    // keeps the moment it was kept with. Were it not replaced, the one before would still
    // bring the message back, as a moment missed. Nothing is shown here: a box would hold up
    // the message.
    write(true);
}

void ArmedMessageKeeper::offerKeptMessage() {
    KeptMessageAnswer answer = askAboutKeptMessage(store_, platform_.dialogs, platform_.clock);
    const bool wait = answer.action == KeptMessageAnswer::Action::WaitAgain;
    switch (answer.action) {
        case KeptMessageAnswer::Action::StartEmpty:
            return;
        case KeptMessageAnswer::Action::WaitAgain:
        case KeptMessageAnswer::Action::LoadOnly:
        case KeptMessageAnswer::Action::PlayAgain:
            break;
    }
    // The record it came from stands for it until it changes: it is not written back.
    kept_ = answer.record.schedule;
    message_.loadRecord(answer.record.message);
    armingFromRecord_ = true;
    schedule_.restore(scheduleFieldsOf(answer.record.schedule, platform_.clock.dateTime(),
                                       platform_.clock.bootSeconds(), wait));
    armingFromRecord_ = false;
    if (answer.action == KeptMessageAnswer::Action::PlayAgain) {
        // The run an end cut short plays whole, as the run of its moment; the record, which
        // says already that its run has begun, stays as it is until that run has ended.
        runPending_ = true;
        playback_.scheduled();
    }
}

}  // namespace tw
