#include "app/armed_message_keeper.h"

#include "app/kept_message_question.h"
#include "core/armed_moment.h"
#include "core/armed_record_store.h"
#include "core/countdown.h"
#include "core/message.h"
#include "core/plist_format.h"
#include "core/schedule.h"
#include "platform/platform.h"

namespace tw {
namespace {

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

}  // namespace

ArmedMessageKeeper::ArmedMessageKeeper(Message& message, Schedule& schedule,
                                       ArmedRecordStore& store, Platform& platform,
                                       QObject* parent)
    : QObject(parent), message_(message), schedule_(schedule), store_(store), platform_(platform) {
    // A first confirmation arms the schedule after its question; a later one, already armed,
    // replaces what is kept at once.
    connect(&schedule_, &Schedule::confirmed, this, [this] {
        if (schedule_.Armed()) keep();
    });
    connect(&schedule_, &Schedule::armedChanged, this, [this](bool armed) {
        if (armed) {
            keep();
        } else {
            store_.forget();
        }
    });
}

void ArmedMessageKeeper::keep() {
    const Schedule::Fields& fields = schedule_.fields();
    ArmedRecord record;
    std::optional<PListFault> unwritable = message_.toRecord(record.message);
    record.schedule = {fields.option, fields.ZH, fields.ZM, fields.ZS,
                       fields.KH,     fields.KM, fields.KS, {}};
    const QDateTime now = platform_.clock.dateTime();
    if (fields.option == ScheduleOption::Countdown && fields.KDeadline) {
        record.schedule.due =
            countdownDueInstant(now, platform_.clock.bootSeconds(), *fields.KDeadline);
    } else {
        record.schedule.due = nextClockTime(now, fields.ZH, fields.ZM, fields.ZS);
    }

    std::optional<ArmedRecordFault> fault;
    if (unwritable) {
        fault = ArmedRecordFault{ArmedRecordFault::Kind::Message, describe(*unwritable)};
    } else {
        fault = store_.keep(record);
    }
    if (!fault) return;
    // An older record would bring back a message that is no longer the one armed.
    store_.forget();
    platform_.dialogs.message(
        QStringLiteral("再生を待つメッセージを記録できませんでした。\n") + store_.path() +
            QStringLiteral("\n\n") + fault->text +
            QStringLiteral("\nログアウトやシャットダウンでプログラムが終了すると、"
                           "このメッセージの設定は失われます。"),
        MsgStyle::Exclamation);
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
    } else {
        store_.forget();
    }
}

}  // namespace tw
