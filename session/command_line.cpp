/*
 * Turns the program's arguments into a CommandLine, and a CommandLine into the text, stream and
 * exit status to answer with. parseCommandLine settles on one action in a fixed order: a line that
 * cannot be parsed is refused first, then help wins over version, and the files are counted last.
 * answerFor maps that action to its answer but neither prints nor ends anything, which leaves both
 * to the caller. Nothing is kept between calls.
 */
#include "session/command_line.h"

#include <QCommandLineParser>
#include <QDir>

namespace tw {
namespace {

// Qt reads these itself when QApplication starts; the program takes them so that they do
// not count as unknown.
const QStringList kQtOptionsWithValue{
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger")};
// These take no value, so in "-reverse a.twl" the file is still the play list to open, while
// "-style a.twl" uses it up as the style.
const QStringList kQtFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                           QStringLiteral("nograb"), QStringLiteral("dograb"),
                           QStringLiteral("sync")};

}  // namespace

QString versionText() {
    return QStringLiteral("Tellwick ") + QStringLiteral(TELLWICK_VERSION);
}

QString usageText() {
    return QStringLiteral(
        "使い方: tellwick [オプション] [再生リストファイル]\n"
        "Usage: tellwick [options] [play-list file]\n"
        "\n"
        "録音したメッセージを指定した時刻に再生します。再生リストファイル (.twl) を\n"
        "指定すると、それを読み込んで起動します。Tellwick がすでに起動しているときは、\n"
        "起動しているほうがそのファイルを開きます。\n"
        "Plays a recorded spoken message at a chosen time. Given a play-list file (.twl),\n"
        "Tellwick starts with it loaded; when Tellwick already runs, the running program\n"
        "opens the file instead.\n"
        "\n"
        "オプション / Options:\n"
        "  -h, --help     この説明を表示します / show this help\n"
        "  -v, --version  バージョンを表示します / show the version\n");
}

// `arguments` begins with the program's own name, which QCommandLineParser skips.
CommandLine parseCommandLine(const QStringList& arguments, const QString& workingDirectory) {
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform xcb).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const QString& name : kQtOptionsWithValue) {
        // Giving the value a name is what makes Qt read an argument for the option.
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    }
    for (const QString& name : kQtFlags) {
        parser.addOption(QCommandLineOption(name));
    }

    CommandLine line;
    // parse() only reports a failure; process() would print its own message and end the program.
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Refuse;
        const QStringList unknown = parser.unknownOptionNames();
        // With no unknown name the fault is another one, such as "-style" without its value, and
        // Qt's text tells it. Of several unknown options the first is named: "x" is shown as "-x",
        // and "foo" as "--foo" even when typed with a single dash.
        line.problem =
            unknown.isEmpty()
                ? parser.errorText()
                : QStringLiteral("不明なオプションです / unknown option: ") +
                      (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                      unknown.first();
        return line;
    }
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::ShowHelp;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::ShowVersion;
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.action = CommandLine::Action::Refuse;
        line.problem = QStringLiteral("開けるファイルは１つだけです / only one file can be opened");
        return line;
    }
    if (!files.isEmpty()) {
        // Made absolute here: a program already running elsewhere may open it.
        line.file = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(files.first()));
    }
    return line;
}

CommandLineAnswer answerFor(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::ShowHelp:
            return {usageText(), false, 0};
        case CommandLine::Action::ShowVersion:
            return {versionText() + QStringLiteral("\n"), false, 0};
        case CommandLine::Action::Refuse:
            return {
                QStringLiteral("tellwick: ") + line.problem + QStringLiteral("\n\n") + usageText(),
                true, 2};
        // Run has nothing to print: it falls through to the default answer, empty and with status
        // 0.
        case CommandLine::Action::Run:
            break;
    }
    return {};
}

}  // namespace tw
