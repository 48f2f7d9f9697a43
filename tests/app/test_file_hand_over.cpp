/*
 * Drives FileHandOver with a whole Program running on FakePlatform and checks the dialogs, the
 * loaded list and the visible windows. A case builds its own Fixture, gives a path to openAtStart
 * or handOver, then checks the messages the fake dialogs recorded and the entries read back. A
 * request made while a modal dialog, a playing message or a run stands in the way must show
 * nothing; the cases then turn the event loop until the retry serves it.
 */
#include "app/file_hand_over.h"
#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "plist_fixtures.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "support/listed_entries.h"

#include <unistd.h>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace tw::test;
namespace fx = tw::test::plist;

namespace {

const QString kSaveQuestion = QStringLiteral("現在のリストを保存しますか？");
const QString kLoaded = QStringLiteral("読み込みを完了しました。");
const QString kNotLoaded = QStringLiteral("再生リストファイルを読み込めませんでした。");
// Must agree with the list that fx::workedExample() holds, since the cases that load it compare
// against these two paths.
const QStringList kExampleEntries{QStringLiteral("C:\\a.wav"), QStringLiteral("C:\\b.wav")};

// The order of the members matters: program is built on fakes.platform, the references bind into
// program, and handOver takes program after them. Destruction runs the other way, so handOver goes
// while the program and its fakes still exist.
struct Fixture {
    FakePlatform fakes;
    Program program{fakes.platform};
    ProgramState& state = program.state();
    Message& message = program.message();
    Schedule& schedule = program.schedule();
    Main& main = program.main();
    FileHandOver handOver{program};
    QTemporaryDir dir;

    Fixture() {
        // The ordinary user of the unreadable case must reach the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
    }

    // Returns the path of the written file, which closes when the local QFile goes out of scope. A
    // failure ends the process through qFatal, because QVERIFY returns without a value and does
    // not fit a function that returns a string.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the fixture");
        }
        return file.fileName();
    }

    Settei& settei() { return program.settei(); }
    QStringList entries() { return listedEntries(settei(), message); }
    // The order is title, NFor, NFrom; comparisons go by position, so the worked example gives
    // テスト, A, B.
    QStringList texts() {
        return {settei().ui.MsgTitle->text(), settei().ui.NFor->text(), settei().ui.NFrom->text()};
    }
    QStringList messageTexts() const {
        QStringList list;
        for (const ShownMessage& m : fakes.dialogs.messages) list << m.text;
        return list;
    }
};

}  // namespace

class FileHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void fileAtStartLoadsWithoutAQuestion() {
        Fixture f;
        f.handOver.openAtStart(f.write(QStringLiteral("example.twl"), fx::workedExample()));
        // One message in the whole record shows that the save question was not asked.
        QCOMPARE(f.messageTexts(), QStringList{kLoaded});
        QCOMPARE(f.entries(), kExampleEntries);
        QCOMPARE(f.texts(),
                 (QStringList{QStringLiteral("テスト"), QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(f.message.title(), QStringLiteral("テスト"));
        QVERIFY(!f.settei().isVisible());
    }

    void badFileAtStartIsRefusedAndTheProgramStartsEmpty_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("not a play list") << QStringLiteral("short");
        QTest::newRow("unreadable") << QStringLiteral("unreadable");
    }

    void badFileAtStartIsRefusedAndTheProgramStartsEmpty() {
        QFETCH(QString, kind);
        Fixture f;
        QString path = f.dir.filePath(QStringLiteral("gone.twl"));
        if (kind == QStringLiteral("folder")) {
            path = f.dir.filePath(QStringLiteral("folder.twl"));
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QStringLiteral("short")) {
            path = f.write(QStringLiteral("notes.twl"), QByteArrayLiteral("not a play list\n"));
        } else if (kind == QStringLiteral("unreadable")) {
            // The bytes are those of a valid list, so a refusal here comes from the permissions
            // and not from the content.
            path = f.write(QStringLiteral("secret.twl"), fx::workedExample());
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        }
        // Root reads every file; the unreadable case needs an ordinary user.
        const bool wasRoot = ::geteuid() == 0;
        // The real user id is left alone, so a process started by root can switch back. No check
        // that could return early stands between the two switches, and a failed return is fatal
        // because the remaining cases would otherwise run as the wrong user.
        if (wasRoot && ::seteuid(65534) != 0) QFAIL("cannot become an ordinary user");
        f.handOver.openAtStart(path);
        if (wasRoot && ::seteuid(0) != 0) qFatal("cannot become root again");

        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        const ShownMessage& shown = f.fakes.dialogs.messages.first();
        QCOMPARE(shown.style, MsgStyle::Stop);
        QVERIFY2(shown.text.startsWith(kNotLoaded + QStringLiteral("\n") + path),
                 qPrintable(shown.text));
        QVERIFY(f.entries().isEmpty());
        QCOMPARE(f.texts(), (QStringList{QString(), QString(), QString()}));
    }

    void handedOverFileRunsTheOpenCommandWithItsQuestionFirst() {
        Fixture f;
        f.message.setEntries({QStringLiteral("/old/one.wav")});
        f.settei().ui.MsgTitle->setText(QStringLiteral("前の題名"));
        f.schedule.arm();
        f.main.showMainMinimised();
        const QString path = f.write(QStringLiteral("example.twl"), fx::workedExample());

        QStringList entriesWhileAsked;
        bool armedWhileAsked = false;
        // Runs inside handOver, while the dialog counts as open. The text check limits the sample
        // to the save question, so the entries and the armed state are those from before the load
        // and the closing message does not overwrite them.
        f.fakes.dialogs.whileMessageShown = [&](const QString& text) {
            if (text == kSaveQuestion) {
                entriesWhileAsked = f.entries();
                armedWhileAsked = f.schedule.Armed();
            }
        };
        f.handOver.handOver(path);

        QCOMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kLoaded}));
        QCOMPARE(f.fakes.dialogs.messages.first().style, MsgStyle::YesNoExclamation);
        QCOMPARE(entriesWhileAsked, QStringList{QStringLiteral("/old/one.wav")});
        QVERIFY(armedWhileAsked);
        QCOMPARE(f.entries(), kExampleEntries);
        QVERIFY(f.schedule.Armed());
        QVERIFY(f.main.isVisible());
        QVERIFY(!(f.main.windowState() & Qt::WindowMinimized));
    }

    void settingsWindowGivesWayToMain() {
        Fixture f;
        f.main.m2m_Click(0);
        QVERIFY(f.settei().isVisible());
        // An empty path asks for no load, so Main comes forward and no dialog appears.
        f.handOver.handOver(QString());
        QVERIFY(!f.settei().isVisible());
        QVERIFY(f.main.isVisible());
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
    }

    void requestWaitsWhileADialogIsOpenOrAMessagePlays() {
        Fixture f;
        f.main.show();
        const QString path = f.write(QStringLiteral("example.twl"), fx::workedExample());

        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        f.handOver.handOver(path);
        // Set before the box hides, so there is no moment at which neither obstacle holds and the
        // request could be served.
        f.state.Playing = true;
        box.hide();
        // A retry comes while the message plays, and it too leaves the request waiting.
        auto* retry = f.handOver.findChild<QTimer*>(QStringLiteral("handOverRetry"));
        QVERIFY(retry != nullptr);
        QSignalSpy retried(retry, &QTimer::timeout);
        // Turns the event loop until the timer fires once; the empty record after it shows that
        // the retry served nothing.
        QVERIFY(retried.wait());
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        QVERIFY(f.entries().isEmpty());

        f.state.Playing = false;
        QTRY_COMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kLoaded}));
        QCOMPARE(f.entries(), kExampleEntries);
    }

    // A new list in the middle of a run would replace the entries it is preparing or
    // playing: the request waits for the run's end, whether it came during the preparation
    // pass or the play pass.
    void requestWaitsForTheWholeRun_data() {
        QTest::addColumn<int>("pump");
        // The number is the pump call at which the request is made. With three entries, 1 and 3
        // fall in the preparation pass and 5 in the play pass.
        QTest::newRow("preparation pass") << 1;
        QTest::newRow("last entry of the preparation pass") << 3;
        QTest::newRow("play pass") << 5;
    }

    void requestWaitsForTheWholeRun() {
        QFETCH(int, pump);
        Fixture f;
        f.main.show();
        const QStringList running{QStringLiteral("/r/1.wav"), QStringLiteral("/r/2.wav"),
                                  QStringLiteral("/r/3.wav")};
        f.message.setEntries(running);
        for (const QString& entry : running) f.fakes.sound.lengths[entry] = 500;
        const QString path = f.write(QStringLiteral("example.twl"), fx::workedExample());

        QStringList entriesSeen;
        int shownDuringRun = 0;
        bool handedOver = false;
        // The request goes in at the chosen pump call, and that call and each later one take a
        // sample. The last sample stays; as the messages accumulate, a count of 0 there covers the
        // earlier calls too.
        f.fakes.pump.onPump = [&](int n) {
            if (n == pump) {
                f.handOver.handOver(path);
                handedOver = true;
            }
            if (handedOver) {
                shownDuringRun = static_cast<int>(f.fakes.dialogs.messages.size());
                entriesSeen = f.entries();
            }
        };
        f.main.m2m_Click(1);
        QVERIFY(handedOver);
        QCOMPARE(shownDuringRun, 0);
        QCOMPARE(entriesSeen, running);

        QTRY_COMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kLoaded}));
        QCOMPARE(f.entries(), kExampleEntries);
    }

    // Each request would replace the list the one before it loaded, each with its own save
    // question: of those that wait, only the last is served.
    void onlyTheLastWaitingRequestIsServed() {
        Fixture f;
        f.main.show();
        const QString other = f.write(QStringLiteral("other.twl"), fx::thousandEntries());
        const QString last = f.write(QStringLiteral("example.twl"), fx::workedExample());

        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // Even turns send other and odd turns /dev/zero, 15 of each, and last makes 31 requests.
        // /dev/zero has no end, so reading it through would never finish.
        for (int i = 0; i < 30; ++i)
            f.handOver.handOver(i % 2 == 0 ? other : QStringLiteral("/dev/zero"));
        f.handOver.handOver(last);
        box.hide();

        QTRY_COMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kLoaded}));
        QCOMPARE(f.entries(), kExampleEntries);
        // Nothing else was kept for later: a retry made now, with nothing open, finds
        // nothing to serve.
        auto* retry = f.handOver.findChild<QTimer*>(QStringLiteral("handOverRetry"));
        QVERIFY(retry != nullptr);
        QVERIFY(!retry->isActive());
        QSignalSpy retried(retry, &QTimer::timeout);
        // Fires on the next turn of the event loop. The count stays at 2: the question and the
        // completion message of the request already served.
        retry->start(0);
        QVERIFY(retried.wait());
        QCOMPARE(f.fakes.dialogs.messages.size(), 2);
    }
};

QTEST_MAIN(FileHandOverTest)
#include "test_file_hand_over.moc"
