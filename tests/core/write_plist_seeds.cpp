// Writes the fuzz targets' seeds from the small fixtures; fuzz/seeds/ was made with it:
//   write_plist_seeds fuzz/seeds
#include "core/plist_format.h"
#include "fuzz/save_input.h"
#include "plist_fixtures.h"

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
    return writeSeed(save, QStringLiteral("best-fit.bin"), saveSeed(bestFit, 0, 0)) ? 0 : 1;
}
