#include "keeping/armed_message_keeper.h"

#include "core/armed_moment.h"
#include "core/armed_record_store.h"
#include "core/countdown.h"
#include "core/message.h"
#include "core/plist_format.h"
#include "core/schedule.h"
#include "keeping/kept_message_question.h"
#include "platform/platform.h"
#include "playback/playback.h"

#include <QTimer>

namespace tw {
namespace {

// A write at most this often while the user types, so that a crash loses no more of it.
constexpr int kEditGatheringMs = 250;

// The schedule as the record keeps it; a countdown's deadline goes back onto the boot clock,
// and its time left is what is left of it now.
Schedule::Fields fieldsOf(const ArmedSchedule& kept, const QDateTime& now, double bootNow,
                          bool armed) {
    Schedule::Fields fields;
    fields.option = kept.option;
    fields.ZH = kept.ZH;
    fields.ZM = kept.ZM;
    fields.ZS = kept.ZS;
    fields.KH = kept.KH;
    fields.KM = kept.KM;
    fields.KS = kept.KS;
    fields.Armed = armed;
    if (armed && kept.option == ScheduleOption::Countdown) {
        const double deadline = countdownDeadlineFrom(kept.due, now, bootNow);
        const CountdownLeft left = countdownLeft(deadline, bootNow);
        fields.KDeadline = deadline;
        fields.KH = left.hours;
        fields.KM = left.minutes;
        fields.KS = left.seconds;
    }
    return fields;
}

// The schedule as it waits now, with the wall-clock moment it comes due.
ArmedSchedule armedScheduleOf(const Schedule::Fields& fields, const Clock& clock) {
    ArmedSchedule kept{fields.option, fields.ZH, fields.ZM, fields.ZS,
                       fields.KH,     fields.KM, fields.KS, {}};
    const QDateTime now = clock.dateTime();
    if (fields.option == ScheduleOption::Countdown && fields.KDeadline) {
        kept.due = countdownDueInstant(now, clock.bootSeconds(), *fields.KDeadline);
    } else {
        kept.due = nextClockTime(now, fields.ZH, fields.ZM, fields.ZS);
    }
    return kept;
}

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
    connect(&schedule_, &Schedule::armedChanged, this, [this](bool armed) {
        if (armed) {
            keep(true);
        } else if (!runPending_) {
            pendingEdits_->stop();
            store_.forget();
        }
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
    connect(&playback_, &Playback::scheduledRunEnded, this, &ArmedMessageKeeper::runEnded);
}

void ArmedMessageKeeper::followEdit() {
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
    kept_ = armedScheduleOf(schedule_.fields(), platform_.clock);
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
    if (runPending_) return;
    runPending_ = true;
    pendingEdits_->stop();
    // The schedule comes due as this is called, and is disarmed right after; the record
    // keeps the moment it was kept with. Were it not replaced, the one before would still
    // bring the message back, as a moment missed. Nothing is shown here: a box would hold up
    // the message.
    write(true);
}

void ArmedMessageKeeper::runEnded() {
    runPending_ = false;
    if (!schedule_.Armed()) store_.forget();
}

void ArmedMessageKeeper::offerKeptMessage() {
    KeptMessageAnswer answer = askAboutKeptMessage(store_, platform_.dialogs, platform_.clock);
    if (answer.action == KeptMessageAnswer::Action::StartEmpty) return;
    const QDateTime now = platform_.clock.dateTime();
    // The moment may have passed while the question stood open.
    const bool wait = answer.action == KeptMessageAnswer::Action::WaitAgain &&
                      answer.record.schedule.due > now;
    message_.loadRecord(answer.record.message);
    schedule_.restore(
        fieldsOf(answer.record.schedule, now, platform_.clock.bootSeconds(), wait));
    if (wait) {
        // As after 確定: a message that waits must not be slept through.
        platform_.awake.holdSleep(message_.title());
    } else if (answer.action == KeptMessageAnswer::Action::PlayAgain) {
        // The run an end cut short plays whole, as the run of its moment; the record stays
        // until it has ended.
        kept_ = answer.record.schedule;
        playback_.scheduled();
    } else {
        store_.forget();
    }
}

}  // namespace tw
