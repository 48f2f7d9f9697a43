// The scheduled run inside the whole program: the real windows on the doubles, as the user
// sees the run.
#include "support/run_fixture.h"

#include "settings/numeric_field.h"

#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");
const QString kB = QStringLiteral("/sounds/b.wav");

}  // namespace

class ProgramRunsTest : public QObject {
    Q_OBJECT

private slots:
    void titleIsCentredFromItsOuterSize() {
        RunFixture f;
        f.fakes.screen.screenSize = QSize(1600, 900);
        f.program.playback().scheduled();
        Title& title = f.program.title();
        const QRect outer = title.frameGeometry();
        QCOMPARE(outer.x(), 800 - outer.width() / 2);
        QCOMPARE(outer.y(), 450 - outer.height() / 2);
    }

    // 確定 at a pump point of a scheduled run arms a new schedule, which the run's end keeps:
    // the run completes when it was preparing, stops when it was playing (the guard), and in
    // both cases the new schedule stays armed.
    void confirmationDuringARunIsKept_data() {
        QTest::addColumn<int>("atPump");
        QTest::addColumn<QString>("status");
        QTest::newRow("preparing") << 1 << "再生を完了しました。";
        QTest::newRow("playing") << 4 << "再生を中断しました。";
    }

    void confirmationDuringARunIsKept() {
        QFETCH(int, atPump);
        QFETCH(QString, status);
        RunFixture f;
        f.addEntries({{kA, 1000}, {kB, 1000}});
        f.schedule.arm();
        Settei& settei = f.program.settei();
        settei.ui.ZSH->setText(QStringLiteral("21"));
        f.fakes.pump.onPump = [&](int n) {
            if (n == atPump) settei.Command3_Click();
        };
        f.program.playback().scheduled();
        QCOMPARE(f.main.ui.Info->text(), status);
        QVERIFY(f.schedule.Armed());
        QCOMPARE(f.schedule.ZH(), 21);
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("21 時0 分0 秒"));
        QVERIFY(!f.state.Playing && !f.state.StopReq);
    }
};

QTEST_MAIN(ProgramRunsTest)
#include "test_program_runs.moc"
