/*
 * Checks when the sound device is made, what happens when it cannot be made, and where its module
 * is looked for. Most tests give DeferredSoundDevice the maker of a CountingMaker, drive it as a
 * run would, and then read the number of makings, the fake device's log or the captured standard
 * error. The last test leaves the fake out and loads the real module through makeSystemSound.
 */
#include "app/deferred_sound_device.h"
#include "app/system_sound.h"
#include "audio/stderr_capture.h"
#include "support/fake_sound_device.h"

#include <QTest>

using namespace tw;
using tw::test::FakeSoundDevice;
using tw::test::StderrCapture;

namespace {

// A maker that counts its calls and hands out a fake device, or fails with `error`.
struct CountingMaker {
    // Counts failed tries too, as it goes up before the error is looked at; the test without a
    // device relies on that.
    int made = 0;
    // Only a view of the device: the maker's caller owns it. Null until a making succeeds.
    FakeSoundDevice* device = nullptr;
    QString error;

    // The returned function points back to this object, so the CountingMaker must outlive the
    // sound; the tests declare it first for that reason.
    DeferredSoundDevice::Maker maker() {
        return [this](QString& why) -> std::unique_ptr<SoundDevice> {
            ++made;
            if (!error.isEmpty()) {
                why = error;
                return nullptr;
            }
            auto fake = std::make_unique<FakeSoundDevice>();
            device = fake.get();
            return fake;
        };
    }
};

}  // namespace

class TestDeferredSoundDevice final : public QObject {
    Q_OBJECT

private slots:
    // What an idle program asks of the sound (at an end, from the status) makes nothing.
    void idleQuestionsMakeNoDevice() {
        CountingMaker maker;
        DeferredSoundDevice sound(maker.maker());
        // Even a command such as close must not cause a making while no file has been set.
        sound.close();
        QCOMPARE(sound.length(), 0);
        QCOMPARE(sound.fault(), SoundFault::None);
        QVERIFY(!sound.sounding());
        QCOMPARE(maker.made, 0);
    }

    void theDeviceIsMadeOnceAndTakesEveryCommand_data() {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("made at the first file") << false;
        QTest::newRow("made ahead, when a run is coming") << true;
    }

    void theDeviceIsMadeOnceAndTakesEveryCommand() {
        QFETCH(bool, prepared);
        CountingMaker maker;
        DeferredSoundDevice sound(maker.maker());
        if (prepared) {
            sound.prepare();
            // The second call must find the device already there and leave the count at 1.
            sound.prepare();
            QCOMPARE(maker.made, 1);
        }
        sound.setFileName(QStringLiteral("/s/a.wav"));
        QCOMPARE(maker.made, 1);
        // The fake can be set up only from here on: in the row that is not prepared, maker.device
        // is null until setFileName has run.
        maker.device->lengths.insert(QStringLiteral("/s/a.wav"), 1500);
        maker.device->stillSounding = [] { return true; };
        sound.open();
        sound.play();
        QCOMPARE(sound.length(), 1500);
        QVERIFY(sound.sounding());
        sound.close();
        QCOMPARE(maker.made, 1);
        // The same log is expected in both rows, so prepare itself must send the device nothing,
        // and the questions for length and sounding leave no entry.
        QCOMPARE(maker.device->log, (QStringList{QStringLiteral("FileName=/s/a.wav"),
                                                 QStringLiteral("Open"), QStringLiteral("Play"),
                                                 QStringLiteral("Close")}));
    }

    // Without its module the program still runs: nothing is heard, the run is told that no
    // output took the file, and standard error says why, once.
    void withoutADeviceNothingIsHeardAndTheFaultSaysSo() {
        CountingMaker maker;
        maker.error = QStringLiteral("cannot load the sound module");
        DeferredSoundDevice sound(maker.maker());
        // Capturing starts before the first setFileName, the call that runs the maker, so the
        // message cannot slip past.
        StderrCapture errors;
        // The second file shows that the failure is remembered: the maker is not tried again and
        // no second line is written.
        for (const char* file : {"/s/a.wav", "/s/b.wav"}) {
            sound.setFileName(QString::fromLatin1(file));
            sound.open();
            // A failed making is not yet a fault; only play reports it. In the second round this
            // also shows that the fault left by the first file has been cleared.
            QCOMPARE(sound.fault(), SoundFault::None);
            sound.play();
            QCOMPARE(sound.length(), 0);
            QCOMPARE(sound.fault(), SoundFault::Output);
            QVERIFY(!sound.sounding());
        }
        sound.close();
        QCOMPARE(sound.fault(), SoundFault::None);
        QCOMPARE(maker.made, 1);
        QCOMPARE(errors.finish(),
                 QStringLiteral("tellwick: no sound output: cannot load the sound module\n"));
    }

    void theModuleIsFoundWhereItIsInstalled_data() {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("module");
        // The macro is joined to its neighbours as a string literal. If it were "lib", a program
        // in /usr/bin would find its module at /usr/lib/tellwick/modules/tellwick-sound.so.
        const QString installed = QStringLiteral("/" TELLWICK_TEST_LIBDIR
                                                 "/tellwick/modules/tellwick-sound.so");
        QTest::newRow("installed in /usr") << QStringLiteral("/usr/bin")
                                           << QStringLiteral("/usr") + installed;
        QTest::newRow("installed for one user")
            << QStringLiteral("/home/u/.local/bin") << QStringLiteral("/home/u/.local") + installed;
        // A folder whose name only begins like the build folder's is not it.
        QTest::newRow("beside a build folder")
            << QStringLiteral(TELLWICK_TEST_BUILD_FOLDER "-old/bin")
            << QStringLiteral(TELLWICK_TEST_BUILD_FOLDER "-old") + installed;
        // The program may sit in a subfolder here, yet the module is expected at the top of the
        // build folder.
        QTest::newRow("run from the build folder")
            << QStringLiteral(TELLWICK_TEST_BUILD_FOLDER "/tests/app")
            << QStringLiteral(TELLWICK_TEST_BUILD_FOLDER "/tellwick-sound.so");
    }

    void theModuleIsFoundWhereItIsInstalled() {
        QFETCH(QString, programFolder);
        QFETCH(QString, module);
        QCOMPARE(soundModulePath(programFolder), module);
    }

    // The program's own module is found from the build folder and gives a device.
    void theSystemSoundModuleLoads() {
        const std::unique_ptr<DeferredSoundDevice> sound = makeSystemSound();
        StderrCapture errors;
        // Forces the loading now, without a file. The empty standard error is the real proof,
        // since a failed making writes a line there while the fault stays None until play.
        sound->prepare();
        QCOMPARE(errors.finish(), QString());
        QCOMPARE(sound->fault(), SoundFault::None);
    }
};

// The test class is declared in this source file, so its .moc has to be included here, after the
// class.
QTEST_MAIN(TestDeferredSoundDevice)
#include "test_deferred_sound_device.moc"
