#include "session/program_ends.h"
#include "support/fake_armed_record_store.h"
#include "support/fake_dialogs.h"

#include <QTest>
#include <csignal>

using namespace tw;
using namespace tw::test;

class ProgramEndsTest : public QObject {
    Q_OBJECT

private slots:
    // The user's own end forgets the armed message; the end still comes.
    void userEndForgetsTheMessage() {
        FakeArmedRecordStore store;
        store.kept = ArmedRecord{};
        FakeProgramEnd end;
        UserProgramEnd userEnd(store, end);
        userEnd.endNow();
        QVERIFY(!store.kept);
        QCOMPARE(end.ended, 1);
    }

    // Windows closed while the session ends are closed by the session manager, not the user.
    void sessionsEndKeepsTheMessage() {
        FakeArmedRecordStore store;
        store.kept = ArmedRecord{};
        FakeProgramEnd end;
        UserProgramEnd userEnd(store, end);
        userEnd.sessionEnds();
        userEnd.endNow();
        QVERIFY(store.kept);
        QCOMPARE(store.forgets, 0);
        QCOMPARE(end.ended, 1);
    }

    // Each signal arrives in the event loop, after the handler has returned.
    void endSignalsReachTheEventLoop_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endSignalsReachTheEventLoop() {
        QFETCH(int, number);
        QList<int> received;
        EndSignals ends([&received](int n) { received << n; });
        QVERIFY(::raise(number) == 0);
        QVERIFY(received.isEmpty());
        QTRY_COMPARE(received, QList<int>{number});
    }
};

QTEST_GUILESS_MAIN(ProgramEndsTest)
#include "test_program_ends.moc"
