// The real windows, clock and sound device against a private PulseAudio server (run through
// tools/private-pulse.sh): once any kind of playback is over, the server holds no stream of
// the program's, so that it can stop mixing and let the sound card sleep; and an idle program,
// armed or not, holds none either.

#include "app/program.h"
#include "audio/server_streams.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "platform/application_pump.h"
#include "platform/system_clock.h"
#include "settings/settei.h"
#include "support/real_sound_program.h"

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sndfile.h>

using namespace tw;
using namespace tw::test;

namespace {

enum class Kind { ScheduledRun, StoppedRun, TestPlayback, Preview };

}  // namespace

Q_DECLARE_METATYPE(Kind)

class StreamsAfterPlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void noStreamOneSecondAfterThePlayback_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("mostMade");  // streams: one per file sounded, at most
        QTest::newRow("a scheduled run") << Kind::ScheduledRun << 2;
        QTest::newRow("a scheduled run stopped") << Kind::StoppedRun << 2;
        QTest::newRow("a test playback") << Kind::TestPlayback << 2;
        QTest::newRow("a preview in the settings window") << Kind::Preview << 1;
    }

    void noStreamOneSecondAfterThePlayback() {
        QFETCH(Kind, kind);
        QFETCH(int, mostMade);
        // Every stream the server makes from here on: one made while the program waits, armed
        // or not, is one too many at the end.
        SinkInputEvents streams;
        QVERIFY(streams.start());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("一.wav"));
        const QString second = dir.filePath(QStringLiteral("二.flac"));
        QString error;
        QVERIFY2(tone::writeToneFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                                     {tone::kFrequencies[0], 500}, &error),
                 qPrintable(error));
        QVERIFY2(tone::writeToneFile(second, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2,
                                     {tone::kFrequencies[1], 300}, &error),
                 qPrintable(error));

        RealSoundProgram real;
        Platform& platform = real.platform;
        Program& program = real.program;
        ProgramState& state = program.state();
        Message& message = program.message();
        Schedule& schedule = program.schedule();
        Main& main = program.main();
        main.show();
        program.tick().start();
        Settei& settei = program.settei();
        message.setEntries({first, second});
        // Armed for a time far off: an armed program waits with no stream either.
        schedule.confirm(static_cast<qint16>((QTime::currentTime().hour() + 12) % 24), 0, 0, 0, 0,
                         0, platform.clock.bootSeconds());
        schedule.arm();

        // Whether the playback sounded at all, looked at while it runs (at its pump points).
        int soundingSeen = 0;
        QTimer look;
        connect(&look, &QTimer::timeout, this,
                [&] { soundingSeen = std::max(soundingSeen, int(ourSoundingStreams().size())); });
        look.start(100);
        switch (kind) {
            case Kind::ScheduledRun:
                program.playback().scheduled();
                QCOMPARE(main.ui.Info->text(), QStringLiteral("再生を完了しました。"));
                break;
            case Kind::StoppedRun:
                // A guarded action in the play pass; the file sounding plays on to its end.
                QTimer::singleShot(250, this, [&] { state.StopReq = state.Playing; });
                program.playback().scheduled();
                QCOMPARE(main.ui.Info->text(), QStringLiteral("再生を中断しました。"));
                break;
            case Kind::TestPlayback:
                main.m2m_Click(1);
                QCOMPARE(main.ui.Info->text(), QStringLiteral("再生待機中です。"));
                break;
            case Kind::Preview:
                settei.ui.SList->setCurrentRow(0);
                settei.SList_DblClick();
                break;
        }
        QVERIFY(soundingSeen > 0 || kind == Kind::Preview);
        look.stop();
        // Once the sound is over, every stream made goes within a second.
        QTRY_VERIFY_WITH_TIMEOUT(!platform.sound.sounding(), 3000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            (streams.update(), streams.made() > 0 && streams.now() == 0),
            qPrintable(QStringLiteral("%1 made, %2 left").arg(streams.made()).arg(streams.now())),
            1000);
        QVERIFY2(streams.made() <= mostMade, qPrintable(QString::number(streams.made())));
        const QStringList left = ourStreams();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        // The last file stays open in the device.
        QVERIFY(platform.sound.length() > 0);
        QCOMPARE(platform.sound.fault(), SoundFault::None);
    }
};

QTEST_MAIN(StreamsAfterPlaybackTest)
#include "test_streams_after_playback.moc"
