#include "platform/win/windows_keep_awake.h"

#include <windows.h>

#include <QTest>
#include <vector>

namespace {

std::vector<unsigned long> applied;

unsigned long record(unsigned long flags) {
    applied.push_back(flags);
    return ES_CONTINUOUS;
}

constexpr unsigned long kNothing = ES_CONTINUOUS;
constexpr unsigned long kSystem = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
constexpr unsigned long kDisplay = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;

// What the thread's execution state is now: setting a state answers with the one before.
unsigned long currentState() {
    const EXECUTION_STATE was = SetThreadExecutionState(ES_CONTINUOUS);
    SetThreadExecutionState(was);
    return was;
}

}  // namespace

using Steps = QList<int>;  // 0 hold sleep, 1 release sleep, 2 hold screen, 3 release screen
using States = QList<unsigned long>;

class TestWindowsKeepAwake : public QObject {
    Q_OBJECT

private slots:
    void init() { applied.clear(); }

    // Each hold and release sets the whole state, continuously; a state already set is not
    // asked for again.
    void statesFollowTheHolds_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<States>("states");
        QTest::newRow("armed, then let go") << Steps{0, 1} << States{kSystem, kNothing};
        QTest::newRow("a whole run") << Steps{0, 2, 3, 1}
                                     << States{kSystem, kDisplay, kSystem, kNothing};
        QTest::newRow("screen alone keeps the system up")
            << Steps{2, 3} << States{kDisplay, kNothing};
        QTest::newRow("held twice, asked once") << Steps{0, 0, 2, 2}
                                                << States{kSystem, kDisplay};
        QTest::newRow("sleep let go while the screen is held")
            << Steps{0, 2, 1, 3} << States{kSystem, kDisplay, kNothing};
        QTest::newRow("releases with nothing held") << Steps{1, 3} << States{};
    }
    void statesFollowTheHolds() {
        QFETCH(Steps, steps);
        QFETCH(States, states);
        {
            tw::WindowsKeepAwake awake(&record);
            for (const int step : steps) {
                switch (step) {
                case 0: awake.holdSleep(QStringLiteral("誕生日")); break;
                case 1: awake.releaseSleep(); break;
                case 2: awake.holdScreen(QStringLiteral("誕生日")); break;
                default: awake.releaseScreen(); break;
                }
            }
            QCOMPARE(States(applied.begin(), applied.end()), states);
        }
    }

    // A program that ends while a message waits must not leave the machine held.
    void endingLetsGo() {
        {
            tw::WindowsKeepAwake awake(&record);
            awake.holdSleep(QString());
            awake.holdScreen(QString());
        }
        QCOMPARE(applied.back(), kNothing);
    }

    // The real call: the system holds what the program asked for.
    void theSystemHoldsIt() {
        tw::WindowsKeepAwake awake;
        awake.holdSleep(QStringLiteral("誕生日"));
        QCOMPARE(currentState() & kDisplay, kSystem);
        awake.holdScreen(QStringLiteral("誕生日"));
        QCOMPARE(currentState() & kDisplay, kDisplay);
        awake.releaseScreen();
        awake.releaseSleep();
        QCOMPARE(currentState() & kDisplay, kNothing);
    }
};

QTEST_GUILESS_MAIN(TestWindowsKeepAwake)
#include "test_windows_keep_awake.moc"
