/*
 * Checks table by table how arguments become an action, a file path and a problem text, what is
 * printed for them and with which exit status, and which Qt platform is picked for a session. Each
 * method ending in _data fills the rows for the method named like it, which QtTest then runs once
 * per row. The tested functions are given the caller's folder and the session's values as
 * arguments, so no row depends on the machine's own environment.
 */
#include "app/session_platform.h"
#include "session/command_line.h"

#include <QTest>

using namespace tw;

// Table columns travel as QVariant, so the enum has to be known to Qt's meta-type system. The
// macro must stand outside every namespace, hence the qualified name.
Q_DECLARE_METATYPE(tw::CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void answers_data();
    void answers();
    void usageIsInBothLanguages();
    void choosesXcbOnWaylandUnlessChosen_data();
    void choosesXcbOnWaylandUnlessChosen();
};

void TestCommandLine::parses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");  // a part of it

    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Run << QString() << QString();
    // Joined to the folder that parses() passes in: /home/u and lists/a.twl give
    // /home/u/lists/a.twl.
    QTest::newRow("relative file") << QStringList{QStringLiteral("lists/a.twl")} << A::Run
                                   << QStringLiteral("/home/u/lists/a.twl") << QString();
    // An absolute path takes no prefix: "x/.." cancels out and "." drops away, which leaves
    // /y/b.twl.
    QTest::newRow("absolute file, cleaned") << QStringList{QStringLiteral("/x/../y/./b.twl")}
                                            << A::Run << QStringLiteral("/y/b.twl") << QString();
    QTest::newRow("Japanese file name") << QStringList{QStringLiteral("再生リスト.twl")} << A::Run
                                        << QStringLiteral("/home/u/再生リスト.twl") << QString();
    QTest::newRow("a file named like an option, after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("-odd.twl")} << A::Run
        << QStringLiteral("/home/u/-odd.twl") << QString();
    // -platform takes the next argument as its value and -reverse takes none. Were "offscreen"
    // counted as a file, this row would end as two files.
    QTest::newRow("Qt's own options are left to Qt")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("-reverse"), QStringLiteral("a.twl")}
        << A::Run << QStringLiteral("/home/u/a.twl") << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << A::ShowHelp << QString()
                        << QString();
    // Help wins even when the file comes first, and the file is then dropped.
    QTest::newRow("--help with a file")
        << QStringList{QStringLiteral("a.twl"), QStringLiteral("--help")} << A::ShowHelp
        << QString() << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << A::ShowVersion << QString()
                        << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << A::ShowVersion
                               << QString() << QString();
    // The problem text holds both languages: this row looks for the English half, the next one for
    // the Japanese half.
    QTest::newRow("unknown long option") << QStringList{QStringLiteral("--bogus")} << A::Refuse
                                         << QString() << QStringLiteral("unknown option: --bogus");
    QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << A::Refuse
                                          << QString() << QStringLiteral("不明なオプション");
    QTest::newRow("two files") << QStringList{QStringLiteral("a.twl"), QStringLiteral("b.twl")}
                               << A::Refuse << QString() << QStringLiteral("only one file");
    QTest::newRow("Qt option without its value")
        << QStringList{QStringLiteral("-platform")} << A::Refuse << QString()
        << QStringLiteral("platform");
}

void TestCommandLine::parses() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    QFETCH(QString, problem);

    // The program's name goes first, as in argv; the rows leave it out.
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("tellwick")} + arguments,
                                              QStringLiteral("/home/u"));
    QCOMPARE(line.action, action);
    QCOMPARE(line.file, file);
    // Every text contains the empty string, so rows without a problem need a check of their own.
    if (problem.isEmpty()) {
        QVERIFY(line.problem.isEmpty());
    } else {
        QVERIFY2(line.problem.contains(problem), qPrintable(line.problem));
    }
}

void TestCommandLine::answers_data() {
    QTest::addColumn<QString>("argument");
    // Holds the whole expected text, not just its beginning: answers() compares for equality.
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("toStandardError");
    QTest::addColumn<int>("status");

    QTest::newRow("version") << QStringLiteral("--version") << QStringLiteral("Tellwick 1.0\n")
                             << false << 0;
    QTest::newRow("help") << QStringLiteral("--help") << usageText() << false << 0;
    // Help that was asked for goes to standard output with status 0; a refusal puts the problem
    // and a blank line before the same text, on standard error with status 2.
    QTest::newRow("unknown option")
        << QStringLiteral("--bogus")
        << QStringLiteral("tellwick: 不明なオプションです / unknown option: --bogus\n\n") +
               usageText()
        << true << 2;
}

void TestCommandLine::answers() {
    QFETCH(QString, argument);
    QFETCH(QString, start);
    QFETCH(bool, toStandardError);
    QFETCH(int, status);

    const CommandLineAnswer answer =
        answerFor(parseCommandLine({QStringLiteral("tellwick"), argument}, QStringLiteral("/")));
    QCOMPARE(answer.text, start);
    QCOMPARE(answer.toStandardError, toStandardError);
    QCOMPARE(answer.exitStatus, status);
}

void TestCommandLine::usageIsInBothLanguages() {
    const QString usage = usageText();
    for (const QString& part :
         {QStringLiteral("使い方: tellwick"), QStringLiteral("Usage: tellwick"),
          QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
          QStringLiteral("再生リストファイル"), QStringLiteral("play-list file")}) {
        QVERIFY2(usage.contains(part), qPrintable(part));
    }
    // A terminal of 80 columns shows every line whole (a wide character takes two).
    for (const QString& row : usage.split(QLatin1Char('\n'))) {
        int columns = 0;
        // Code units from U+1100 up count as two columns: 使い方 takes 6, "Usage" takes 5. Narrow
        // characters above that bound also count as two, which can only make the check stricter.
        for (const QChar c : row) columns += c.unicode() >= 0x1100 ? 2 : 1;
        QVERIFY2(columns <= 80, qPrintable(row));
    }
}

void TestCommandLine::choosesXcbOnWaylandUnlessChosen_data() {
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    // Empty where nothing is to be chosen, as in an X11 session or when the user has already
    // picked a platform.
    QTest::addColumn<QByteArray>("chosen");

    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray()
                                 << QByteArray();
    QTest::newRow("no session at all")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    // Qt tries the names in a list from left to right, so wayland remains as the fallback where
    // xcb cannot start.
    QTest::newRow("Wayland session") << QByteArray() << QByteArray("wayland")
                                     << QByteArray("wayland-0") << QByteArray("xcb;wayland");
    // The session type says tty, so the display's name alone has to reveal Wayland.
    QTest::newRow("a Wayland display without a session type")
        << QByteArray() << QByteArray("tty") << QByteArray("wayland-1")
        << QByteArray("xcb;wayland");
    QTest::newRow("the user chose Wayland") << QByteArray("wayland") << QByteArray("wayland")
                                            << QByteArray("wayland-0") << QByteArray();
    // Here the session type alone points to Wayland, and the user's choice still stands.
    QTest::newRow("the user chose offscreen")
        << QByteArray("offscreen") << QByteArray("wayland") << QByteArray() << QByteArray();
}

void TestCommandLine::choosesXcbOnWaylandUnlessChosen() {
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, chosen);
    // All three values are of one type, so a swapped order would compile; it must stay qpa,
    // session type, display.
    QCOMPARE(platformToChoose({qpa, sessionType, waylandDisplay}), chosen);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
