// A message delivered from end to end through the real windows, the real clock, the real
// timer and the real sound device, into a private PulseAudio server whose null sink's monitor
// is recorded (run through tools/private-pulse.sh): both tones must reach the output whole.

#include "app/main_window.h"
#include "app/program.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"
#include "core/message.h"
#include "core/schedule.h"
#include "platform/application_pump.h"
#include "platform/system_clock.h"
#include "settings/settei.h"
#include "support/real_sound_program.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tw;
using namespace tw::test;

class DeliveryEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void countdownDeliversBothTonesWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("はじめ.wav"));
        const QString second = dir.filePath(QStringLiteral("おわり.wav"));
        QString error;
        QVERIFY2(tone::writeToneFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                                     {tone::kFrequencies[0], 600}, &error),
                 qPrintable(error));
        QVERIFY2(tone::writeToneFile(second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                     {tone::kFrequencies[1], 400}, &error),
                 qPrintable(error));

        RealSoundProgram real;
        FakeDialogs& dialogs = real.dialogs;
        Program& program = real.program;
        ProgramState& state = program.state();
        Schedule& schedule = program.schedule();
        Main& main = program.main();
        main.show();
        program.tick().start();

        // F4, two files added, a countdown of 2 s, 確定 answered No.
        main.ui.m2m[0]->trigger();
        Settei& settei = program.settei();
        QVERIFY(settei.isVisible());
        dialogs.fileAnswers = {first, second};
        settei.ui.Tuika->click();
        settei.ui.Tuika->click();
        QCOMPARE(settei.ui.SList->count(), 2);
        settei.ui.StK->click();
        settei.ui.Command14->click();
        settei.ui.Command14->click();

        tone::MonitorRecorder recorder;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        settei.ui.Command3->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].style, MsgStyle::YesNoInformation);
        QVERIFY(schedule.Armed());
        QCOMPARE(main.ui.PlayT->text(), QStringLiteral("0 時間0 分2 秒"));

        QTRY_COMPARE_WITH_TIMEOUT(main.ui.Info->text(), QStringLiteral("再生を完了しました。"),
                                  15000);
        QVERIFY(!schedule.Armed());
        QVERIFY(!state.Playing);
        QCOMPARE(main.ui.PlayT->text(), QStringLiteral("0 時間0 分0 秒"));
        QTest::qWait(400);  // the last file plays out of the output's buffers
        const tone::Recording heard = recorder.stop();

        const auto segments =
            tone::findToneSegments(heard, {tone::kFrequencies[0], tone::kFrequencies[1]});
        const tone::SequenceResult result = tone::matchSequence(segments, {{0, 600}, {1, 400}});
        // Faults that are heard, with margins a loaded machine keeps; the figures are the
        // benchmark's.
        const QStringList problems = result.problems(60, 100);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n')) +
                                                QLatin1Char('\n') + result.describe()));
    }
};

QTEST_MAIN(DeliveryEndToEndTest)
#include "test_delivery_end_to_end.moc"
