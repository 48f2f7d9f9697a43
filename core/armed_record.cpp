/*
 * Turns an armed record into bytes and back. Writing builds the play-list part, the mark line and
 * one line of JSON in memory, and hands the result to the file only when it is complete. Reading
 * takes the same parts in the same order from the device, and each step that fails ends it with a
 * fault whose kind tells which part was at fault. Writer and parser share the key names and the
 * table of time values, so a change to either alters both directions at once.
 */
#include "core/armed_record.h"

#include "core/armed_moment.h"
#include "core/plist_format.h"
#include "core/replacing_file.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <cmath>

namespace tw {
namespace {

// These keys are the on-disk format: under a changed "due" or "option", records already kept read
// as damaged, while a changed "runBegun" would silently read as false.
const QString kDue = QStringLiteral("due");
const QString kOption = QStringLiteral("option");
const QString kRunBegun = QStringLiteral("runBegun");

// `largest` is inclusive and the smallest value is 0 for each; `name` is also the JSON key.
struct TimeValue {
    const char* name;
    qint16 ScheduleSetting::*field;
    int largest;
};

constexpr std::array<TimeValue, 6> kTimeValues{{
    {"ZH", &ScheduleSetting::ZH, 23},
    {"ZM", &ScheduleSetting::ZM, 59},
    {"ZS", &ScheduleSetting::ZS, 59},
    {"KH", &ScheduleSetting::KH, 23},
    {"KM", &ScheduleSetting::KM, 59},
    {"KS", &ScheduleSetting::KS, 59},
}};

ArmedRecordFault damaged(const QString& what) {
    return {ArmedRecordFault::Kind::ScheduleDamaged,
            QStringLiteral("再生の予定が正しく書かれていません（%1）。").arg(what)};
}

QByteArray scheduleJson(const ArmedSchedule& schedule, bool runBegun) {
    QJsonObject object;
    object.insert(kOption, QLatin1String(scheduleOptionName(schedule.option)));
    for (const TimeValue& value : kTimeValues) {
        object.insert(QLatin1String(value.name), schedule.*value.field);
    }
    // Without toUTC() a local time would be written with no offset, and parseSchedule refuses such
    // a text.
    object.insert(kDue, schedule.due.toUTC().toString(Qt::ISODateWithMs));
    if (runBegun) object.insert(kRunBegun, true);
    // The compact form puts no line breaks inside the object, so it stays on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Fills `schedule` field by field, so after a fault it may hold a mix of new and earlier values.
std::optional<ArmedRecordFault> parseSchedule(const QByteArray& json, ArmedSchedule& schedule,
                                              bool& runBegun) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset counts from the start of the JSON, after the mark, not from the start of the
        // file.
        return damaged(QStringLiteral("%1 バイト目：%2").arg(error.offset).arg(error.errorString()));
    }
    if (!document.isObject()) return damaged(QStringLiteral("JSON のオブジェクトではありません"));
    const QJsonObject object = document.object();

    const QString option = object.value(kOption).toString();
    const auto* named = std::find_if(kScheduleOptions.begin(), kScheduleOptions.end(),
                                     [&option](ScheduleOption o) {
                                         return option == QLatin1String(scheduleOptionName(o));
                                     });
    if (named == kScheduleOptions.end()) {
        return damaged(QStringLiteral("「option」が clockTime でも countdown でもありません"));
    }
    schedule.option = *named;

    for (const TimeValue& value : kTimeValues) {
        const QJsonValue number = object.value(QLatin1String(value.name));
        // A missing or non-numeric value is refused, as is a fraction: for ZH, 23 passes, while 24
        // and 7.5 do not. The range check also makes the narrowing to qint16 below lossless.
        const double read = number.toDouble(-1);
        if (!number.isDouble() || read < 0 || read > value.largest || std::floor(read) != read) {
            return damaged(QStringLiteral("「%1」が 0 から %2 までの整数ではありません")
                               .arg(QLatin1String(value.name))
                               .arg(value.largest));
        }
        schedule.*value.field = static_cast<qint16>(read);
    }

    // Only an instant with its offset from UTC names the same moment after a change of zone.
    const QString due = object.value(kDue).toString();
    schedule.due = QDateTime::fromString(due, Qt::ISODateWithMs);
    // A text without "Z" or an offset parses as local time; one with an offset such as +09:00 is
    // accepted as well as UTC.
    if (!schedule.due.isValid() || schedule.due.timeSpec() == Qt::LocalTime) {
        return damaged(QStringLiteral("「due」が UTC の日時ではありません"));
    }

    const QJsonValue begun = object.value(kRunBegun);
    // Absent is fine, since the writer leaves the key out when false; null is not.
    if (!begun.isUndefined() && !begun.isBool()) {
        return damaged(QStringLiteral("「runBegun」が true でも false でもありません"));
    }
    runBegun = begun.toBool(false);
    // Comes last because it needs the option, the time values and `due` together. With local time
    // nine hours ahead of UTC, a clock time of 7:00:00 fits a `due` of 22:00:00Z.
    if (!dueFitsTheSetting(schedule)) {
        return damaged(QStringLiteral("「due」の時刻が再生時刻の %1:%2:%3 ではありません")
                           .arg(schedule.ZH)
                           .arg(schedule.ZM, 2, 10, QLatin1Char('0'))
                           .arg(schedule.ZS, 2, 10, QLatin1Char('0')));
    }
    return std::nullopt;
}

// What follows the play-list part, one byte more than a schedule may hold; nothing on a
// device error.
std::optional<QByteArray> readRest(QIODevice& in) {
    QByteArray bytes(kLongestArmedSchedule + 1, Qt::Uninitialized);
    qint64 got = 0;
    // A device may give fewer bytes than asked, so reading goes on until the buffer is full or
    // nothing more comes.
    while (got < bytes.size()) {
        const qint64 n = in.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += n;
    }
    // Cuts off the tail that was never written, which is uninitialized.
    bytes.truncate(got);
    return bytes;
}

}  // namespace

std::optional<ArmedRecordFault> encodeArmedRecord(const ArmedRecord& record, QByteArray& bytes) {
    bytes.clear();
    QByteArray message;
    // Encoded into a separate array, so that `bytes` stays empty on a fault.
    if (auto fault = encodePList(record.message, message)) {
        return ArmedRecordFault{ArmedRecordFault::Kind::Message, describe(*fault)};
    }
    bytes = message + kArmedScheduleMark + scheduleJson(record.schedule, record.runBegun);
    return std::nullopt;
}

std::optional<ArmedRecordFault> readArmedRecord(QIODevice& in, ArmedRecord& record) {
    QList<int> damagedTexts;
    if (auto fault = readPList(in, record.message, &damagedTexts)) {
        return ArmedRecordFault{ArmedRecordFault::Kind::Message, describe(*fault)};
    }
    // The program writes only code page 932; other bytes mean the file was changed.
    if (!damagedTexts.isEmpty()) {
        return ArmedRecordFault{
            ArmedRecordFault::Kind::Message,
            QStringLiteral("次の文字列に、コードページ932（シフトJIS）の文字でないバイトがあり"
                           "ます：%1。")
                .arg(describeTexts(damagedTexts))};
    }

    const std::optional<QByteArray> rest = readRest(in);
    if (!rest) {
        return ArmedRecordFault{
            ArmedRecordFault::Kind::FileFailed,
            QStringLiteral("ファイルを読み取れません（%1）。").arg(in.errorString())};
    }
    const QByteArray mark(kArmedScheduleMark);
    // Checked before the length, so that a long file without the mark is reported as having no
    // schedule, not a damaged one.
    if (!rest->startsWith(mark)) {
        return ArmedRecordFault{
            ArmedRecordFault::Kind::ScheduleMissing,
            QStringLiteral("再生リストのあとに、再生の予定が書かれていません。")};
    }
    // The limit counts the mark too: of 4096 bytes its 26 leave 4070 for the JSON and its line
    // break.
    if (rest->size() > kLongestArmedSchedule) {
        return damaged(QStringLiteral("%1 バイトを超えています").arg(kLongestArmedSchedule));
    }
    return parseSchedule(rest->sliced(mark.size()), record.schedule, record.runBegun);
}

std::optional<ArmedRecordFault> replaceArmedRecord(ReplacingFile& file, const ArmedRecord& record) {
    QByteArray bytes;
    // Encoding comes before any writing, so a message that cannot be encoded only cancels the
    // file.
    if (auto fault = encodeArmedRecord(record, bytes)) {
        file.cancel();
        return fault;
    }
    if (auto fault = replaceContents(file, bytes)) {
        return ArmedRecordFault{ArmedRecordFault::Kind::FileFailed, describe(*fault)};
    }
    return std::nullopt;
}

}  // namespace tw
