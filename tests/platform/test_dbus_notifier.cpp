// The desktop notification over the session bus, against a fake notification service on a
// private bus (tests/support/private-desktop.sh --bus).
#include "audio/stderr_capture.h"
#include "core/message.h"
#include "platform/dbus_notifier.h"
#include "support/run_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

// The name and the path are used when the fake registers and again when cleanup takes it off, so
// both sides have to stay alike.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

struct NotifyCall {
    QString application;
    uint replaces = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<NotifyCall> calls;

public slots:
    uint Notify(const QString& application, uint replaces, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        calls << NotifyCall{application, replaces, icon, summary, body, actions, hints, timeout};
        return static_cast<uint>(calls.size());
    }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

}  // namespace

Q_DECLARE_METATYPE(tw::Notifier::Urgency)

class DBusNotifierTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Both connections are checked here, because without a bus every later case would fail for
        // a reason that has nothing to do with notifications.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no private session bus");
        QVERIFY(service_.isConnected());
    }

    // Runs after every case, including the one that never called serve(). Taking the name off the
    // bus keeps the no-service case independent of the order, and clearing the calls lets each
    // case count from zero.
    void cleanup() {
        service_.unregisterObject(kPath);
        service_.unregisterService(kService);
        fake_.calls.clear();
    }

    // Nobody serves notifications: the program goes on, with one line on standard error
    // however many runs try.
    void noServiceCostsOneLine() {
        StderrCapture errors;
        {
            DBusNotifier notifier;
            notifier.notify(QStringLiteral("メッセージを再生しました。"), QStringLiteral("一"),
                            Notifier::Urgency::Normal);
            notifier.notify(QStringLiteral("メッセージを再生しました。"), QStringLiteral("二"),
                            Notifier::Urgency::Normal);
            answeredAfterEarlierCalls(QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("/org/freedesktop/DBus"),
                                      QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("GetId"));
        }
        const QStringList lines = errors.finish().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.front().startsWith(QStringLiteral("tellwick: ")), qPrintable(lines.front()));
    }

    // The desktop groups the notifications under the program's entry, and lets a critical
    // one stay until the user has seen it.
    void notifyCarriesTheProgramAndTheTexts_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<Notifier::Urgency>("urgency");
        QTest::addColumn<int>("urgencyByte");
        QTest::newRow("played") << QStringLiteral("メッセージを再生しました。")
                                << Notifier::Urgency::Normal << 1;
        QTest::newRow("a file that did not play")
            << QStringLiteral("再生できないファイルがありました。") << Notifier::Urgency::Critical << 2;
    }

    void notifyCarriesTheProgramAndTheTexts() {
        QFETCH(QString, summary);
        QFETCH(Notifier::Urgency, urgency);
        QFETCH(int, urgencyByte);
        serve();
        DBusNotifier notifier;
        notifier.notify(summary, QStringLiteral("お誕生日おめでとう"), urgency);
        QTRY_COMPARE(fake_.calls.size(), 1);
        const NotifyCall& call = fake_.calls.front();
        QCOMPARE(call.application, QStringLiteral("Tellwick"));
        QCOMPARE(call.replaces, 0U);
        QCOMPARE(call.icon, QStringLiteral("tellwick"));
        QCOMPARE(call.summary, summary);
        QCOMPARE(call.body, QStringLiteral("お誕生日おめでとう"));
        QVERIFY(call.actions.isEmpty());
        QCOMPARE(call.timeout, -1);
        QCOMPARE(call.hints.keys(), (QStringList{QStringLiteral("desktop-entry"),
                                                 QStringLiteral("urgency")}));
        // The entry's name without ".desktop"; the urgency a byte.
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("io.github.tellwick.tellwick"));
        const QVariant sentUrgency = call.hints.value(QStringLiteral("urgency"));
        QCOMPARE(sentUrgency.metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(sentUrgency.value<uchar>(), static_cast<uchar>(urgencyByte));
    }

    // The program's windows on the doubles, notifying through the bus: a scheduled run
    // while Main is minimised brings one notification, the next run with Main on the
    // screen none.
    void aRunWhileMinimisedNotifiesOnce() {
        serve();
        DBusNotifier notifier;
        FakePlatform fakes;
        Platform platform{fakes.clock,  fakes.sound, fakes.dialogs, fakes.launcher, fakes.screen,
                          fakes.pump,   fakes.end,   fakes.awake,   notifier};
        Program program{platform};
        Message& message = program.message();
        Main& main = program.main();
        message.appendEntry(QStringLiteral("/sounds/a.wav"));
        fakes.sound.lengths[QStringLiteral("/sounds/a.wav")] = 1200;
        message.setTitle(QStringLiteral("お誕生日おめでとう"));
        main.show();
        main.showMainMinimised();
        program.playback().scheduled();
        QTRY_COMPARE(fake_.calls.size(), 1);
        QCOMPARE(fake_.calls.front().summary, QStringLiteral("メッセージを再生しました。"));
        QCOMPARE(fake_.calls.front().body, QStringLiteral("お誕生日おめでとう"));

        main.showMain();
        QTRY_VERIFY(main.isOnScreen());
        program.playback().scheduled();
        answeredAfterEarlierCalls(kService, kPath, kService, QStringLiteral("GetServerInformation"));
        QCOMPARE(fake_.calls.size(), 1);
    }

private:
    // A call of the test's own on the program's connection, waited for to its answer: the
    // bus and the fake take a connection's calls in order, so every call the program made
    // before it has been answered, and a Notify among them recorded.
    static void answeredAfterEarlierCalls(const QString& service, const QString& path,
                                          const QString& interface, const QString& method) {
        QDBusPendingCallWatcher last(QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(service, path, interface, method)));
        QSignalSpy answered(&last, &QDBusPendingCallWatcher::finished);
        QVERIFY(answered.wait(10000));
    }

    // The object is registered before the name, so whoever finds the name on the bus also finds
    // something that answers at the path.
    void serve() {
        QVERIFY(service_.registerObject(kPath, &fake_, QDBusConnection::ExportAllSlots));
        QVERIFY(service_.registerService(kService));
    }

    // A named connection apart from the shared sessionBus() one, so the fake is a separate peer on
    // the bus.
    QDBusConnection service_ =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-service"));
    FakeNotificationService fake_;
};

QTEST_MAIN(DBusNotifierTest)
#include "test_dbus_notifier.moc"
