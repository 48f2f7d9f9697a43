#pragma once

#include "core/message.h"
#include "core/program_state.h"
#include "core/schedule.h"
#include "playback/playback.h"
#include "playback/run_display.h"
#include "playback/title_display.h"
#include "playback/user_presence.h"
#include "scheduler/clock_display.h"
#include "scheduler/clock_tick.h"
#include "support/fake_platform.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace tw::test {

// The device commands that open `path`.
inline QStringList openCommands(const QString& path) {
    return {QStringLiteral("Close"), QStringLiteral("FileName=") + path, QStringLiteral("Open")};
}

// What the playbacks show, kept in the place of the windows.
class RecordingDisplay final : public RunDisplay, public TitleDisplay, public UserPresence {
public:
    // The main window's caption of its own, as restoreCaption() brings it back.
    static inline const QString kOwnCaption = QStringLiteral("(the main window's caption)");

    QString status;
    QString spokenStatus;
    QString caption = kOwnCaption;
    // Where the user has the main window; the playbacks only read this.
    bool minimised = false;
    bool onScreen = true;
    // The title window.
    bool titleVisible = false;
    int titlesShown = 0;
    QString titleText;
    QString namesLine;
    QString titleProgress;
    QString spokenTitleProgress;
    double titlePercent = 0;
    // Every percentage a screen reader was told, in order.
    QList<double> titlePercents;

    void setStatus(const QString& text) override {
        status = text;
        spokenStatus = text;
    }
    void setStatus(const QString& text, const QString& spoken) override {
        status = text;
        spokenStatus = spoken;
    }
    bool isMinimised() const override { return minimised; }
    bool userAtTheWindows() const override { return onScreen; }
    void setRunCaption(const QString& text) override { caption = text; }
    void restoreCaption() override { caption = kOwnCaption; }
    void showForRun(const QString& title, const QString& names) override {
        titleText = title;
        namesLine = names;
        titleVisible = true;
        ++titlesShown;
    }
    void showProgress(const QString& text, const QString& spoken) override {
        titleProgress = text;
        spokenTitleProgress = spoken;
    }
    void showPercent(double percent) override { titlePercent = percent; }
    void tellPercent() override { titlePercents << titlePercent; }
    void endRun() override { titleVisible = false; }
};

// What the display showed at one pump point.
struct Shown {
    QString info;
    QString sta;
    QString caption;
    bool playing;
    bool titleVisible;
};

// The playbacks on the model and the doubles, with no window: a play list whose lengths the
// device double reports, and what the display showed at every pump point.
struct WindowlessRun {
    FakePlatform fakes;
    ProgramState state;
    Message message;
    Schedule schedule;
    RecordingDisplay display;
    Playback playback{state,          message, schedule,
                      fakes.platform, display, [this]() -> TitleDisplay& { return display; },
                      display};
    QList<Shown> atPumps;

    WindowlessRun() {
        fakes.pump.onPump = [this](int) { atPumps.append(snapshot()); };
    }

    void addEntries(const QList<QPair<QString, qint32>>& entries) {
        for (const auto& [path, ms] : entries) {
            message.appendEntry(path);
            fakes.sound.lengths[path] = ms;
        }
    }

    Shown snapshot() const {
        return Shown{display.status, display.titleProgress, display.caption, state.Playing,
                     display.titleVisible};
    }

    // The device commands from the first Play on.
    QStringList playCommands() const {
        const QStringList& log = fakes.sound.log;
        const qsizetype firstPlay = log.indexOf(QStringLiteral("Play"));
        return firstPlay < 0 ? QStringList() : log.mid(firstPlay - 3);
    }
};

// What the tick shows, kept: the clock line and the status box.
class RecordingClockDisplay final : public ClockDisplay {
public:
    QString clockLine;
    QString status;

    void setClockLine(const QString& text) override { clockLine = text; }
    void setStatus(const QString& text) override { status = text; }
};

// The tick on the model and the doubles, starting the real playbacks, with no window.
struct WindowlessTick : WindowlessRun {
    RecordingClockDisplay target;
    ClockTick clockTick{schedule, fakes.clock, target, playback, fakes.dialogs};
};

}  // namespace tw::test
