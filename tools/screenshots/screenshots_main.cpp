// Takes the pictures of the three windows that the README shows: Main as the program starts,
// Settei with a message being prepared, and Title while that message plays. It builds the
// windows from the program's own libraries and drives them as a user would, with a silent
// sound device and a clock that starts at a fixed time, so that the pictures come out the same
// each time. Usage: tellwick_screenshots OUTPUT_FOLDER (run under X, see tools/screenshots.sh).
#include "app/desktop_setup.h"
#include "app/program.h"
#include "app/system_platform.h"
#include "core/message.h"
#include "core/program_state.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "platform/platform.h"
#include "settings/settei.h"
#include "support/fake_dialogs.h"
#include "support/fake_keep_awake.h"
#include "support/fake_notifier.h"
#include "support/fake_sound_device.h"
#include "tools/screenshots/picture_clock.h"
#include "tools/screenshots/title_grabbing_pump.h"
#include "tools/screenshots/window_pictures.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <cstdio>
#include <utility>

namespace {

using tw::pictures::TitleGrabbingPump;

// The message of the pictures: three recordings and who they are from and for.
struct Entry {
    const char16_t* path;
    qint32 lengthMs;
};
constexpr Entry kEntries[] = {
    {u"/home/sakura/録音/01_おはよう.wav", 1800},
    {u"/home/sakura/録音/02_お誕生日おめでとう.wav", 2400},
    {u"/home/sakura/録音/03_またね.wav", 1200},
};
constexpr char16_t kTitle[] = u"お誕生日おめでとう";
constexpr char16_t kRecipient[] = u"けんじ";
constexpr char16_t kSender[] = u"さくら";
// The clock time it is set to play at: just after the pictures' clock.
constexpr std::pair<const char*, int> kClockTime[] = {{"ZSH", 10}, {"ZSM", 0}, {"ZSS", 0}};

// Long enough for the first ticks to show the clock.
constexpr int kClockSettleMs = 700;
constexpr int kWindowSettleMs = 300;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tellwick_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    tw::setUpJapaneseDesktop(app);

    tw::pictures::PictureClock clock(QTime(9, 59, 57));
    // Silent: the pictures need the run's progress, not its sound.
    tw::test::FakeSoundDevice sound;
    for (const Entry& entry : kEntries) {
        sound.lengths.insert(QString::fromUtf16(entry.path), entry.lengthMs);
    }
    // Nothing on the way to the pictures asks the user anything; a box that comes up all the
    // same is answered at once (under Xvfb nobody could close it) and refuses the pictures.
    tw::test::FakeDialogs dialogs;
    TitleGrabbingPump pump(sound, clock, out.filePath(QStringLiteral("title.png")));
    tw::test::FakeProgramEnd end;
    tw::test::FakeKeepAwake awake;
    tw::test::FakeNotifier notifier;
    // The real launcher and screen: the pictures are of the real windows.
    tw::SystemPlatform system({.clock = &clock,
                               .sound = &sound,
                               .dialogs = &dialogs,
                               .pump = &pump,
                               .end = &end,
                               .awake = &awake,
                               .notifier = &notifier});
    tw::Platform& platform = system.platform();

    tw::Program program{platform};

    tw::Message& message = program.message();

    tw::Main& mainWindow = program.main();
    mainWindow.show();
    program.tick().start();
    tw::pictures::settle(kClockSettleMs);
    bool ok = tw::pictures::waitUntilShown(mainWindow);
    ok = ok && tw::pictures::savePicture(mainWindow, out.filePath(QStringLiteral("main.png")));

    // F4: Main makes way for the settings window.
    mainWindow.ui.m2m[0]->trigger();
    tw::Settei& settei = program.settei();
    for (const Entry& entry : kEntries) {
        message.appendEntry(QString::fromUtf16(entry.path));
    }
    settei.ui.MsgTitle->setText(QString::fromUtf16(kTitle));
    settei.ui.NFor->setText(QString::fromUtf16(kRecipient));
    settei.ui.NFrom->setText(QString::fromUtf16(kSender));
    for (const auto& [field, value] : kClockTime) {
        // Set as the ▲/▼ buttons set them: through the field's text.
        if (auto* edit = settei.findChild<QWidget*>(QString::fromLatin1(field))) {
            edit->setProperty("text", QString::number(value));
        }
    }
    ok = tw::pictures::waitUntilShown(settei) && ok;
    ok = ok && tw::pictures::savePicture(settei, out.filePath(QStringLiteral("settei.png")));

    // As after a confirmed schedule: Settei hidden, Main minimised, and the message comes due.
    settei.hide();
    mainWindow.showMainMinimised();
    tw::pictures::settle(kWindowSettleMs);
    program.playback().scheduled();

    int status = ok ? 0 : 1;
    switch (pump.outcome()) {
        case TitleGrabbingPump::Outcome::Taken:
            break;
        case TitleGrabbingPump::Outcome::NotPlayed:
            // The scheduled run is not there yet: the other pictures stand on their own.
            std::printf("screenshots: title.png skipped: the scheduled run sent no Play\n");
            break;
        case TitleGrabbingPump::Outcome::NoTitleWindow:
            std::fprintf(stderr,
                         "screenshots: the run played, but no visible window named Title\n");
            status = 1;
            break;
        case TitleGrabbingPump::Outcome::Failed:
            status = 1;
            break;
    }
    if (!dialogs.messages.isEmpty() || !dialogs.fileDialogs.isEmpty() || end.ended > 0) {
        std::fprintf(stderr, "screenshots: the program did not go the expected way\n");
        status = 1;
    }
    return status;
}
