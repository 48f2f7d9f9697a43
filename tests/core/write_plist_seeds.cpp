// Writes the fuzz targets' seeds from the small fixtures, and the long inputs that each target
// starts from as well, so that the fuzzers reach sizes they would not grow to on their own;
// fuzz/seeds/ was made with it:
//   write_plist_seeds fuzz/seeds
#include "core/armed_record.h"
#include "core/plist_format.h"
#include "fuzz/save_input.h"
#include "plist_fixtures.h"
#include "session/file_hand_over_request.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

bool writeSeed(const QDir& folder, const QString& name, const QByteArray& bytes) {
    if (!folder.mkpath(QStringLiteral("."))) return false;
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file.fileName()),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// The save target's input for the texts of a fixture that reads, failing in turn at each
// place a file can fail.
QByteArray saveSeed(const tw::PListRec& record, int failAt, qint64 room) {
    tw::fuzz::SaveInput input;
    input.failAt = failAt;
    input.room = room;
    input.title = record.TitleText;
    input.forName = record.ForName;
    input.fromName = record.FromName;
    input.entries = tw::plistEntries(record);
    return tw::fuzz::writeSaveInput(input);
}

QByteArray repeatedTo(const QByteArray& unit, qsizetype size) {
    QByteArray bytes;
    while (bytes.size() < size) bytes += unit;
    bytes.truncate(size);
    return bytes;
}

// The texts as a play-list file holds them, each with its length.
QByteArray plistBytes(const QList<QByteArray>& texts) {
    QByteArray bytes;
    for (int i = 0; i < tw::kPListTexts; ++i) {
        const QByteArray text = texts.value(i);
        bytes += static_cast<char>(text.size() & 0xFF);
        bytes += static_cast<char>(text.size() >> 8);
        bytes += text;
    }
    return bytes;
}

const QByteArray kSchedule =
    QByteArray(tw::kArmedScheduleMark) +
    R"({"option":"clockTime","ZH":7,"ZM":30,"ZS":0,"KH":0,"KM":0,"KS":0,)"
    R"("due":"2030-01-01T07:30:00.000Z"})"
    "\n";

// Records as long as the fuzzers take (70,000 bytes): the longest title the writer keeps, a
// full list, a text of the longest length a file can give, in bytes with no character, and a
// schedule at its longest and one byte past it.
bool writeLongRecordSeeds(const QDir& folder) {
    const QByteArray kana = "\x82\xA0\x83\x65";  // あテ
    QList<QByteArray> longTitle(tw::kPListTexts);
    longTitle[0] = "C:\\voice\\a.wav";
    longTitle[tw::kTitleText] = repeatedTo(kana, tw::kMaxTextBytes - 1);
    longTitle[tw::kForName] = repeatedTo(kana, 0x1000);
    longTitle[tw::kFromName] = repeatedTo("ab", 0x1000);
    QList<QByteArray> fullList(tw::kPListTexts);
    for (int i = 0; i < tw::PListRec::kSlots; ++i) {
        fullList[i] = "C:\\voice\\" + repeatedTo(kana, 40) + QByteArray::number(i) + ".wav";
    }
    QList<QByteArray> damaged(tw::kPListTexts);
    damaged[tw::kTitleText] = QByteArray(0xFFFF, '\xFF');
    const QByteArray json = kSchedule.sliced(qsizetype(sizeof tw::kArmedScheduleMark) - 1);
    const QByteArray padding(tw::kLongestArmedSchedule - kSchedule.size(), ' ');
    const QByteArray longest = QByteArray(tw::kArmedScheduleMark) + padding + json;
    return writeSeed(folder, QStringLiteral("long-title.twl"), plistBytes(longTitle) + kSchedule) &&
           writeSeed(folder, QStringLiteral("full-list.twl"), plistBytes(fullList) + kSchedule) &&
           writeSeed(folder, QStringLiteral("long-damaged-text.twl"),
                     plistBytes(damaged) + kSchedule) &&
           writeSeed(folder, QStringLiteral("longest-schedule.twl"),
                     plistBytes(longTitle) + longest) &&
           writeSeed(folder, QStringLiteral("schedule-too-long.twl"),
                     plistBytes(longTitle) + longest.first(longest.size() - 1) + " \n");
}

// The longest request a start may send, and one byte more.
bool writeLongRequestSeeds(const QDir& folder) {
    const QByteArray longest =
        "%2Fhome%2Fu%2F" + repeatedTo("%E5%A3%B0", tw::kMaxHandOverRequestBytes - 14 - 4) + ".twl";
    return writeSeed(folder, QStringLiteral("longest.line"), longest) &&
           writeSeed(folder, QStringLiteral("too-long.line"), longest + "a");
}

// A play list of the longest texts, every byte of them without a character.
QByteArray longDamagedPList() {
    QList<QByteArray> texts(tw::kPListTexts);
    texts[0] = QByteArray(0xFFFF, '\xFF');
    return plistBytes(texts);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEEDS-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QDir reader(root.filePath(QStringLiteral("fuzz_plist_reader")));
    const QDir open(root.filePath(QStringLiteral("fuzz_plist_open")));
    const QDir save(root.filePath(QStringLiteral("fuzz_plist_save")));
    int place = 0;
    for (const auto& fixture : tw::test::plist::seedFixtures()) {
        if (!writeSeed(reader, fixture.name, fixture.bytes) ||
            !writeSeed(open, fixture.name, fixture.bytes)) {
            return 1;
        }
        QBuffer in;
        in.setData(fixture.bytes);
        in.open(QIODevice::ReadOnly);
        tw::PListRec record;
        if (tw::readPList(in, record)) continue;
        const QByteArray seed = saveSeed(record, place % 4, fixture.bytes.size() / 2);
        ++place;
        QString name = fixture.name;
        name.replace(QStringLiteral(".twl"), QStringLiteral(".bin"));
        if (!writeSeed(save, name, seed)) return 1;
    }
    // The six characters that are saved in their best-fit forms, and one the converter
    // would write one way only.
    tw::PListRec bestFit;
    bestFit.TitleText = QStringLiteral("10〜20時‖−");
    bestFit.ForName = QStringLiteral("¢£¬");
    bestFit.Files[0] = QStringLiteral("C:\\10〜20\uF86F.wav");
    const QByteArray damaged = longDamagedPList();
    const bool written =
        writeSeed(save, QStringLiteral("best-fit.bin"), saveSeed(bestFit, 0, 0)) &&
        writeSeed(reader, QStringLiteral("long-damaged-text.twl"), damaged) &&
        writeSeed(open, QStringLiteral("long-damaged-text.twl"), damaged) &&
        writeLongRecordSeeds(QDir(root.filePath(QStringLiteral("fuzz_armed_record")))) &&
        writeLongRequestSeeds(QDir(root.filePath(QStringLiteral("fuzz_hand_over_request"))));
    return written ? 0 : 1;
}
