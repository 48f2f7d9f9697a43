/*
 * Checks which files a save clears away beside its target. Each row puts one candidate of a given
 * name, kind and age into a temporary folder, saves list.twl there through the real replacement,
 * and then compares the folder's complete listing with what should remain. A candidate goes only
 * if its name, type, owner, age and contents all fit a leftover, so nearly every row that is kept
 * breaks just one of these conditions. This works on real files and uses POSIX calls for age,
 * owner and links.
 */
#include "core/replacing_file.h"
#include "core/save_file_replacement.h"
#include "plist_fixtures.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace tw;
namespace fx = tw::test::plist;

namespace {

constexpr uid_t kNobody = 65534;

// A short write counts as a failure. The file is closed on return, so a buffered write cannot
// renew the modification time after age() has set it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Moves the access and modification times back by the given seconds. utime follows a link and
// changes the file it points to.
bool age(const QString& path, time_t seconds) {
    const time_t then = ::time(nullptr) - seconds;
    const utimbuf times{then, then};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

}  // namespace

class SaveFileReplacementTest : public QObject {
    Q_OBJECT

private slots:
    // A save killed at its rename leaves a whole copy beside the list; the next save into the
    // folder takes it away, and only it.
    void nextSaveRemovesWhatAKilledSaveLeft_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // "file", "text", "link", "folder", "nobody's"
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the list's own, two minutes old") << u"list.twl.aB3xYz"_s << u"file"_s << 120 << true;
        // Neither the saved list's name nor the case of the extension matters, and six digits
        // serve as a random ending.
        QTest::newRow("another list's, a day old") << u"older.TWL.000000"_s << u"file"_s << 86400 << true;
        QTest::newRow("a save under way") << u"list.twl.aB3xYz"_s << u"file"_s << 5 << false;
        // With the two-minute row this puts the age limit somewhere above 30 and at most 120
        // seconds.
        QTest::newRow("half a minute old") << u"list.twl.aB3xYz"_s << u"file"_s << 30 << false;
        QTest::newRow("five letters") << u"list.twl.aB3xY"_s << u"file"_s << 120 << false;
        QTest::newRow("seven letters") << u"list.twl.aB3xYzz"_s << u"file"_s << 120 << false;
        // Six letters would fit by length, but small letters alone may be an ordinary word. One
        // digit in their place, as in the next row, is enough for removal.
        QTest::newRow("a word, not a random name") << u"list.twl.backup"_s << u"file"_s << 120 << false;
        QTest::newRow("small letters and a digit") << u"list.twl.backu9"_s << u"file"_s << 120 << true;
        QTest::newRow("not a play list inside") << u"list.twl.aB3xYz"_s << u"text"_s << 120 << false;
        QTest::newRow("not a play list's") << u"notes.txt.aB3xYz"_s << u"file"_s << 120 << false;
        QTest::newRow("no name before it") << u".twl.aB3xYz"_s << u"file"_s << 120 << false;
        QTest::newRow("a sign among the letters") << u"list.twl.aB3-Yz"_s << u"file"_s << 120 << false;
        QTest::newRow("a link") << u"list.twl.aB3xYz"_s << u"link"_s << 120 << false;
        QTest::newRow("a folder") << u"list.twl.aB3xYz"_s << u"folder"_s << 120 << false;
        QTest::newRow("another user's") << u"list.twl.aB3xYz"_s << u"nobody's"_s << 120 << false;
    }

    void nextSaveRemovesWhatAKilledSaveLeft() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        // Only root may give a file to another user, so this row is skipped for everyone else.
        if (kind == u"nobody's"_s && ::geteuid() != 0) QSKIP("another user's file needs root to make");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString leftover = dir.filePath(name);
        const QString target = dir.filePath(u"kept.bin"_s);
        if (kind == u"folder"_s) {
            QVERIFY(QDir().mkdir(leftover));
        } else if (kind == u"link"_s) {
            QVERIFY(writeFile(target, "mine"));
            QVERIFY(age(target, ageSeconds));
            QVERIFY(QFile::link(target, leftover));
        } else {
            QVERIFY(writeFile(leftover, kind == u"text"_s ? QByteArrayLiteral("someone's notes")
                                                          : fx::workedExample()));
            if (kind == u"nobody's"_s) {
                QCOMPARE(::chown(QFile::encodeName(leftover).constData(), kNobody, kNobody), 0);
            }
        }
        // The link's target was aged above, and utime would only reach that same file through the
        // link.
        if (kind != u"link"_s) QVERIFY(age(leftover, ageSeconds));
        // A file in another folder is never looked at.
        QTemporaryDir elsewhere;
        const QString away = elsewhere.filePath(u"list.twl.aB3xYz"_s);
        QVERIFY(writeFile(away, "elsewhere"));
        QVERIFY(age(away, 3600));

        SaveFileReplacement file(dir.filePath(u"list.twl"_s));
        // The replacement must be open before replaceContents writes to it and puts it in place.
        QVERIFY2(file.open(), qPrintable(file.errorString()));
        QVERIFY(!replaceContents(file, QByteArrayLiteral("new list")).has_value());

        struct stat info {};
        // lstat looks at the entry itself, so a link counts as present even if its target is gone.
        const bool there = ::lstat(QFile::encodeName(leftover).constData(), &info) == 0;
        QCOMPARE(there, !removed);
        QVERIFY(QFile::exists(away));
        // Clearing up must not reach through the link and delete the file behind it.
        if (kind == u"link"_s) QVERIFY(QFile::exists(target));
        QFile saved(dir.filePath(u"list.twl"_s));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArrayLiteral("new list"));
        // The save itself leaves nothing beside the list.
        QStringList expected{u"list.twl"_s};
        if (!removed) expected << name;
        if (kind == u"link"_s) expected << u"kept.bin"_s;
        expected.sort();
        // Hidden is needed to list the name that begins with a dot, and System to list a link
        // whose target is missing.
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        QCOMPARE(names, expected);
    }
};

QTEST_GUILESS_MAIN(SaveFileReplacementTest)
#include "test_save_file_replacement.moc"
