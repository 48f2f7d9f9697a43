#include "session/win/pipe_single_instance.h"

#include <windows.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <future>
#include <thread>

using tw::PipeSingleInstance;
using Role = PipeSingleInstance::Role;

namespace {

QString freshName() {
    return QStringLiteral("tellwick-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A later start, as another process makes it: on a thread of its own, while this one's event
// loop serves the first program.
Role claimFromElsewhere(const QString& name, const QString& file) {
    std::promise<Role> role;
    std::future<Role> answer = role.get_future();
    std::thread later([&] {
        PipeSingleInstance second(name);
        role.set_value(second.claim(file));
    });
    while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    later.join();
    return answer.get();
}

}  // namespace

class TestPipeSingleInstance : public QObject {
    Q_OBJECT

private slots:
    // The file arrives whole at the running program, whatever it holds.
    void laterStartHandsItsFileOver_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QString();
        QTest::newRow("plain") << QStringLiteral("C:\\lists\\party.twl");
        QTest::newRow("Japanese and spaces") << QStringLiteral("C:\\再生 リスト\\誕生日 ～.twl");
        QTest::newRow("line break and percent") << QStringLiteral("C:\\a\nb%0Ac.twl");
    }
    void laterStartHandsItsFileOver() {
        QFETCH(QString, file);
        const QString name = freshName();
        PipeSingleInstance first(name);
        QCOMPARE(first.claim(QString()), Role::First);
        QSignalSpy opened(&first, &PipeSingleInstance::openRequested);

        QCOMPARE(claimFromElsewhere(name, file), Role::HandedOver);
        QVERIFY(!opened.isEmpty() || opened.wait(5000));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), file);
    }

    // A program that ended, however it ended, leaves nothing that keeps the next one out.
    void endedProgramLeavesNothingBehind() {
        const QString name = freshName();
        {
            PipeSingleInstance first(name);
            QCOMPARE(first.claim(QString()), Role::First);
        }
        PipeSingleInstance next(name);
        QCOMPARE(next.claim(QString()), Role::First);
    }

    // A program that holds the session but does not serve it: the new start runs by itself,
    // soon, rather than waiting or ending.
    void silentOwnerLetsTheNewStartRun() {
        const QString name = freshName();
        const std::wstring mutexName = QString(QStringLiteral("Local\\") + name).toStdWString();
        const HANDLE held = CreateMutexW(nullptr, FALSE, mutexName.c_str());
        QVERIFY(held != nullptr);
        QElapsedTimer waited;
        waited.start();
        PipeSingleInstance later(name);
        QCOMPARE(later.claim(QStringLiteral("C:\\a.twl")), Role::Alone);
        QVERIFY2(waited.elapsed() < 8000, qPrintable(QString::number(waited.elapsed())));
        CloseHandle(held);
    }

    // Another user's program, or another session's, is not this one's.
    void otherNamesDoNotMeet() {
        PipeSingleInstance mine(freshName());
        PipeSingleInstance theirs(freshName());
        QCOMPARE(mine.claim(QString()), Role::First);
        QCOMPARE(theirs.claim(QString()), Role::First);
    }

    void defaultNameNamesUserAndSession() {
        DWORD session = 0;
        QVERIFY(ProcessIdToSessionId(GetCurrentProcessId(), &session));
        const QString name = PipeSingleInstance::defaultName();
        QVERIFY2(name.startsWith(QStringLiteral("tellwick-S-1-")), qPrintable(name));
        QVERIFY2(name.endsWith(QStringLiteral("-%1").arg(session)), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestPipeSingleInstance)
#include "test_pipe_single_instance.moc"
