/*
 * Turns a stored record into one question to the user and the answer into an action for the
 * caller. The record is read first; a fault is reported and the start goes on empty, as it does
 * when there is no record. Otherwise the record's state and the clock choose the wording, and the
 * clock is read again after a Yes, because the box may stand open for long. The store is told to
 * forget only on No and on a Yes that comes after the moment.
 */
#include "keeping/kept_message_question.h"

#include "core/armed_moment.h"
#include "core/armed_record_store.h"
#include "core/schedule_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace tw {
namespace {

// The moment with its year where that is not this year's: a record may wait a long time.
QString momentWithYear(const QDateTime& moment, const QDateTime& now) {
    // Both years are taken in local time, so that they agree with the user's calendar: 20:00 UTC
    // on 31 December 2025 is already 2026 at UTC+9.
    const int year = moment.toLocalTime().date().year();
    if (year == now.toLocalTime().date().year()) return momentCaption(moment);
    return QStringLiteral("%1年").arg(year) + momentCaption(moment);
}

QString heading(const ArmedRecord& record, const QDateTime& now) {
    const QString& title = record.message.TitleText;
    return QStringLiteral(
               "前回プログラムが終了したとき、再生を待っていたメッセージがあります。\n\n"
               "題名：%1\n再生時刻：%2")
        .arg(title.isEmpty() ? QStringLiteral("（なし）") : title,
             momentWithYear(record.schedule.due, now));
}

QString waitAgainQuestion(const ArmedRecord& record, const QDateTime& now) {
    return heading(record, now) + QStringLiteral("\n\nもう一度、このメッセージの再生を待機しますか？");
}

QString missedQuestion(const ArmedRecord& record, const QDateTime& now) {
    return heading(record, now) +
           QStringLiteral(
               "\n\nこの再生時刻は、プログラムが動いていない間に過ぎました。"
               "メッセージは再生しません。\n\n"
               "このメッセージを読み込みますか？（再生の待機はしません）");
}

QString playAgainQuestion(const ArmedRecord& record, const QDateTime& now) {
    return heading(record, now) +
           QStringLiteral(
               "\n\nこのメッセージの再生中に、プログラムが終了しました。\n\n"
               "今すぐ、このメッセージを初めから再生しますか？");
}

QString question(const ArmedRecord& record, const QDateTime& now) {
    // A run that has begun is asked about first, whatever the clock says; by the moment alone it
    // would be put as missed or still waiting.
    if (record.runBegun) return playAgainQuestion(record, now);
    return momentPassed(record.schedule, now) ? missedQuestion(record, now)
                                              : waitAgainQuestion(record, now);
}

void reportDamaged(ArmedRecordStore& store, Dialogs& dialogs, const ArmedRecordFault& fault) {
    const QString path = store.path();
    // An empty result means that the record still lies at its old path, and the box then says it
    // will be read again at the next start.
    const std::optional<QString> aside = store.moveAside();
    const QString outcome =
        aside ? QStringLiteral("この記録は次の名前で残してあります。\n") + *aside
              : QStringLiteral("この記録を移せませんでした。次の起動でも、もう一度読み込みます。");
    dialogs.message(QStringLiteral("再生を待っていたメッセージの記録を読み込めませんでした。\n") +
                        path + QStringLiteral("\n\n") + fault.text + u'\n' + outcome,
                    MsgStyle::Stop);
}

}  // namespace

KeptMessageAnswer askAboutKeptMessage(ArmedRecordStore& store, Dialogs& dialogs,
                                      const Clock& clock) {
    std::optional<ArmedRecord> kept;
    // A missing record is no fault: read() then returns nothing and leaves `kept` empty, which the
    // test after this one catches.
    if (auto fault = store.read(kept)) {
        reportDamaged(store, dialogs, *fault);
        return {};
    }
    if (!kept) return {};

    // A run cut short by the end is played again only when the user says so.
    QString text = question(*kept, clock.dateTime());
    // Said before the answer: whichever it is, the record stays, and comes back next time.
    if (const std::optional<QString> why = store.whyUnchangeable()) {
        text += QStringLiteral(
                    "\n\nこの記録は変更も削除もできません（%1）。どちらを選んでも、"
                    "次の起動でもう一度たずねます。")
                    .arg(*why);
    }
    switch (dialogs.message(text, MsgStyle::YesNoQuestion)) {
        case MsgAnswer::Yes:
            if (kept->runBegun) return {KeptMessageAnswer::Action::PlayAgain, std::move(*kept)};
            // The moment may have passed while the question stood open.
            if (momentPassed(kept->schedule, clock.dateTime())) {
                // A box opened at 9:58 for a 10:00 message and answered Yes at 10:01 ends here, as
                // does a Yes to missedQuestion().
                store.forget();
                return {KeptMessageAnswer::Action::LoadOnly, std::move(*kept)};
            }
            return {KeptMessageAnswer::Action::WaitAgain, std::move(*kept)};
        case MsgAnswer::No:
            store.forget();
            return {};
        // Returns the same empty answer as No, but without forget(), so the record is still there
        // to be asked about.
        case MsgAnswer::Ok:
        case MsgAnswer::Dismissed:
            break;
    }
    return {};
}

}  // namespace tw
