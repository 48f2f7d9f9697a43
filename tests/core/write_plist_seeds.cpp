#include "plist_fixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    for (const auto& fixture : tw::test::plist::seedFixtures()) {
        QFile file(folder.filePath(fixture.name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(fixture.bytes) != fixture.bytes.size() || !file.flush()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
