#pragma once

#include "core/schedule_setting.h"

#include <QObject>
#include <QTime>
#include <optional>

namespace tw {

// When the message is to play. The settings window chooses the option and confirms the
// times; the tick asks at each of its runs whether the moment has come; the scheduled run
// disarms it. Each change is signalled, so the windows follow it.
class Schedule final : public QObject {
    Q_OBJECT

public:
    // The whole schedule as a plain value, to be kept and given back: the setting, with the
    // countdown's time left in KH, KM and KS.
    struct Fields : ScheduleSetting {
        // The moment the countdown comes due, in the clock's boot seconds: set by a
        // confirmation in countdown mode, or by the first tick that follows an armed clock
        // time into countdown mode; cleared by a confirmation in clock-time mode and when it
        // comes due. The time left in KH, KM and KS is derived from it at every tick.
        std::optional<double> KDeadline;
        // A confirmed schedule is waiting to come due.
        bool Armed = false;

        bool operator==(const Fields&) const = default;
    };

    explicit Schedule(QObject* parent = nullptr);

    const Fields& fields() const { return fields_; }
    // Takes every field at once, as a schedule kept earlier left them.
    void restore(const Fields& fields);

    ScheduleOption option() const { return fields_.option; }
    qint16 ZH() const { return fields_.ZH; }
    qint16 ZM() const { return fields_.ZM; }
    qint16 ZS() const { return fields_.ZS; }
    qint16 KH() const { return fields_.KH; }
    qint16 KM() const { return fields_.KM; }
    qint16 KS() const { return fields_.KS; }
    const std::optional<double>& KDeadline() const { return fields_.KDeadline; }
    bool Armed() const { return fields_.Armed; }
    // The setting as the last confirmation or restore() gave it, before any step of the
    // countdown: what the settings window's time fields show.
    const ScheduleSetting& confirmedSetting() const { return confirmedSetting_; }

    // The option buttons: the tick follows the option chosen at each of its runs, armed or not.
    void choose(ScheduleOption option);
    // The same at `bootSeconds`: an armed clock time followed into the countdown option starts
    // the countdown values stored at its confirmation from then, before anyone hears of the
    // choice (a kept record then names the countdown's deadline).
    void choose(ScheduleOption option, double bootSeconds);

    // 確定 with the time fields' numbers: both times are kept, and with the countdown chosen
    // it runs from `bootSeconds`; with the clock time chosen no countdown is left.
    void confirm(qint16 zh, qint16 zm, qint16 zs, qint16 kh, qint16 km, qint16 ks,
                 double bootSeconds);
    void arm();
    // The schedule is spent: it came due, or a kept one is given up.
    void disarm();
    // Its moment has come and its run begins: a schedule for one moment is spent by it.
    void spend();

    // Follows an armed schedule to `timeOfDay` / `bootSeconds`, as the tick reads them, and
    // says whether it has come due now. A countdown's time left steps to what is left, and a
    // countdown that comes due is cleared, so that one confirmed during the run it starts is
    // kept. A clock time also comes due when its moment fell between this call and the one
    // before (a late tick, a resume, the clock set forward).
    bool due(const QTime& timeOfDay, double bootSeconds);
    // How long from `timeOfDay` / `bootSeconds` until the armed schedule's moment, for the
    // option chosen now: the countdown's deadline, or the start of the clock time's next
    // second. Nothing when disarmed, or in countdown mode before a countdown runs.
    std::optional<double> secondsToMoment(const QTime& timeOfDay, double bootSeconds) const;
    // How many seconds after its moment the last due() that said yes found the schedule due:
    // a fraction of a second when the ticks ran, more after a suspend or a stopped process.
    double lateBy() const { return lateBy_; }

signals:
    void optionChosen(tw::ScheduleOption option);
    // A confirmation set the times (and the countdown's deadline).
    void confirmed();
    // The countdown's time left (KH, KM, KS) stepped.
    void countdownStepped();
    void armedChanged(bool armed);
    // restore() replaced every field.
    void restored();

private:
    bool clockTimeDue(const QTime& now, double bootSeconds) const;
    double clockTimeLateness(const QTime& now, double bootSeconds) const;
    bool countdownDue(double bootSeconds);
    // Starts the countdown values stored at the last confirmation, unless a countdown runs or
    // that one has come due.
    void startStoredCountdown(double bootSeconds);

    Fields fields_;
    ScheduleSetting confirmedSetting_;

    // What the previous call saw of a clock-time schedule.
    struct Watched {
        int secondOfDay;
        qint16 hour;
        qint16 minute;
        qint16 second;
        double bootSeconds;
    };
    std::optional<Watched> previous_;
    // The countdown of the last confirmation or restore() has come due; only a new one
    // counts again.
    bool countdownSpent_ = false;
    double lateBy_ = 0;
};

}  // namespace tw
