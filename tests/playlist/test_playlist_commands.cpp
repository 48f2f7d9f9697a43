/*
 * Drives the open, save and exit commands of the playlist menu against scripted dialogs and real
 * files, then compares the list, the texts, the boxes shown and the bytes on disk. A case builds
 * its own Fixture, fills the list and fields, and queues the answers before the click, because the
 * click runs the whole command before it returns. Most cases go through m1m_Click with 0 for open,
 * 1 for save and 3 for exit; one calls PlaylistCommands directly. Cases about permissions, owners
 * and a full disk depend on whether the test runs as root.
 */
#include "app/program.h"
#include "core/message.h"
#include "core/plist_format.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "playlist/playlist_commands.h"
#include "plist_fixtures.h"
#include "settings/numeric_field.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "support/listed_entries.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

using namespace tw;
using namespace tw::test;
namespace fx = tw::test::plist;

// Lets the answer be a column of a data table. The macro needs global scope, so it stands before
// the unnamed namespace.
Q_DECLARE_METATYPE(tw::MsgAnswer)

namespace {

// These texts are compared whole, so a change of wording in the program has to be made here too.
// Only kNotRegular is looked for as a part of a longer message.
const QString kSaveQuestion = QStringLiteral("現在のリストを保存しますか？");
const QString kExitQuestion =
    QStringLiteral("終了すると、設定内容は消去されます。\n\n再生リストを保存しますか？");
const QString kSaved = QStringLiteral("保存を完了しました。");
const QString kLoaded = QStringLiteral("読み込みを完了しました。");
const QString kNotRegular = QStringLiteral("通常のファイルではありません");

// Mode 0555. The execute bits matter because this is put on a folder: without them an ordinary
// user could not reach the files inside, and the case would fail for another reason than the
// missing write permission.
constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                                         QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
// Mode 0755: others may enter and read, but only the owner may write.
constexpr QFile::Permissions kOpen = kReadOnly | QFile::WriteOwner;

// Root passes every permission check, so a permission case runs as an ordinary user for
// its span; a read-only file or folder then means what it says.
class AsOrdinaryUser {
public:
    // Only the effective user changes. The real user stays root, which is what allows the
    // destructor to change back. When the tests already run as an ordinary user, nothing is done
    // in either direction. The group is left as it is, so a case must deny writing to the group as
    // well.
    AsOrdinaryUser() : wasRoot_(::geteuid() == 0) {
        if (wasRoot_ && ::seteuid(kNobody) != 0) qFatal("cannot become an ordinary user");
    }
    // A failure here ends the whole program, since the cases that follow would otherwise run with
    // the wrong rights and fail or pass for no reason of their own.
    ~AsOrdinaryUser() {
        if (wasRoot_ && ::seteuid(0) != 0) qFatal("cannot become root again");
    }
    // A copy would switch back to root when it was destroyed, in the middle of the span of the
    // first object.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool wasRoot_;
};

// The order of the members matters: the program is built on the fakes, and the references below it
// are taken from the program. The folder comes last, so it is removed first, while the program
// still exists.
struct Fixture {
    FakePlatform fakes;
    Program program{fakes.platform};
    ProgramState& state = program.state();
    Message& message = program.message();
    Schedule& schedule = program.schedule();
    Main& main = program.main();
    Settei& settei = program.settei();
    FakeDialogs& dialogs = fakes.dialogs;
    QTemporaryDir dir;

    // QTemporaryDir makes its folder for the owner alone. Others get reading and entering here but
    // not writing, so the ordinary user cannot make files directly in it.
    Fixture() {
        // The ordinary user of the permission cases must reach the files.
        QFile::setPermissions(dir.path(), kOpen);
    }

    // Only forms the name; nothing is created, so a case can also use it for a file that must stay
    // missing.
    QString path(const QString& name) const { return dir.filePath(name); }

    // The entries go straight into the message, the three texts through the fields as a user would
    // type them. The message gets the texts only by way of the fields, which texts() checks by
    // comparing both sides. The limits of the fields apply here too.
    void fill(const QStringList& entries, const QString& title, const QString& forName,
              const QString& fromName) {
        message.setEntries(entries);
        settei.ui.MsgTitle->setText(title);
        settei.ui.NFor->setText(forName);
        settei.ui.NFrom->setText(fromName);
    }

    QStringList entries() const { return listedEntries(settei, message); }

    // The three texts as the fields show them, when the message holds the same; otherwise
    // both, marked, so that a comparison fails.
    QStringList texts() const {
        // On a difference the result has eight strings, two marks and twice three texts, so it
        // cannot equal an expected list of three, and the failure report prints both sides.
        QStringList shown{settei.ui.MsgTitle->text(), settei.ui.NFor->text(),
                          settei.ui.NFrom->text()};
        const QStringList held{message.title(), message.recipient(), message.sender()};
        if (shown == held) return shown;
        return QStringList{u"shown:"_s} + shown + QStringList{u"held:"_s} + held;
    }

    // The texts in the order in which the boxes were shown, so one comparison checks their number,
    // their wording and their sequence.
    QStringList messageTexts() const {
        QStringList list;
        for (const ShownMessage& m : dialogs.messages) list << m.text;
        return list;
    }
};

// Opening for writing cuts an existing file to nothing first. False means that the file could not
// be opened or that fewer bytes were taken than given.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every text field of the settings window but the title and names: the six time fields
// and whatever other text control there is.
QStringList otherFieldTexts(Settei& settei) {
    // Each text carries the name of its control, so two fields that swapped their values are
    // noticed. A control found by more than one of these searches would merely be listed more than
    // once.
    QStringList texts;
    for (NumericField* field : settei.findChildren<NumericField*>()) {
        texts << field->objectName() + QLatin1Char('=') + field->text();
    }
    for (QLineEdit* edit : settei.findChildren<QLineEdit*>()) {
        if (edit != settei.ui.MsgTitle && edit != settei.ui.NFor && edit != settei.ui.NFrom) {
            texts << edit->objectName() + QLatin1Char('=') + edit->text();
        }
    }
    for (QPlainTextEdit* edit : settei.findChildren<QPlainTextEdit*>()) {
        texts << edit->objectName() + QLatin1Char('=') + edit->toPlainText();
    }
    for (QTextEdit* edit : settei.findChildren<QTextEdit*>()) {
        texts << edit->objectName() + QLatin1Char('=') + edit->toPlainText();
    }
    return texts;
}

// Gives each of those fields its own value, none of them what an open could leave.
void setOtherFields(Settei& settei) {
    // One counter runs through all four loops, so no value is given twice: the first numeric field
    // gets 1, the next 2, and the count goes on into the other kinds. The caller reads the fields
    // back afterwards and compares with that, not with these numbers.
    int value = 1;
    for (NumericField* field : settei.findChildren<NumericField*>()) {
        field->setText(QString::number(value++));
    }
    for (QLineEdit* edit : settei.findChildren<QLineEdit*>()) {
        if (edit != settei.ui.MsgTitle && edit != settei.ui.NFor && edit != settei.ui.NFrom) {
            edit->setText(QString::number(value++));
        }
    }
    for (QPlainTextEdit* edit : settei.findChildren<QPlainTextEdit*>()) {
        edit->setPlainText(QString::number(value++));
    }
    for (QTextEdit* edit : settei.findChildren<QTextEdit*>()) {
        edit->setPlainText(QString::number(value++));
    }
}

// What is wrong with the shown box, or nothing when it has the style and every part.
QString wrongWith(const ShownMessage& shown, MsgStyle style, const QStringList& parts) {
    // The style is checked first and the first missing part ends the search, so one problem is
    // reported at a time. The shown text is appended after the arg calls, so a percent sign and
    // digit in it are not taken for a placeholder.
    if (shown.style != style) {
        return u"style %1 instead of %2: "_s.arg(int(shown.style)).arg(int(style)) + shown.text;
    }
    for (const QString& part : parts) {
        if (!shown.text.contains(part)) return u"no \""_s + part + u"\" in: "_s + shown.text;
    }
    return {};
}

// A real file system that fills up: a small tmpfs of the test's own.
class SmallFileSystem {
public:
    // Mounting needs root rights, and even root may be refused, as in a container. A failure is
    // therefore kept for the caller to read and does not end the test. The mode lets any user
    // write to the new file system.
    explicit SmallFileSystem(const QString& where) : where_(QFile::encodeName(where)) {
        if (::mount("tmpfs", where_.constData(), "tmpfs", 0, "size=64k,mode=0777") == 0) {
            mounted_ = true;
        } else {
            // The reason is turned into text at once, because a later system call may overwrite
            // errno.
            problem_ = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    ~SmallFileSystem() {
        // Detaching takes the mount out of the folder tree even while a file on it is still open.
        // It has to happen before the folder that carries it is removed, so this object must be
        // declared after the Fixture.
        if (mounted_) ::umount2(where_.constData(), MNT_DETACH);
    }
    // A copy would unmount the same place a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& problem() const { return problem_; }

private:
    QByteArray where_;
    bool mounted_ = false;
    QString problem_;
};

// Writes `path` until the file system takes no more, then gives `free` bytes back.
bool fillUp(const QString& path, qint64 free) {
    // Unbuffered writing hands each block to the file system, so a full disk shows in the result
    // of write. With a buffer, write could report success for bytes that find no room later.
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
    // Shortening the filler is what frees the room; with `free` at 0 the disk stays full. The
    // lower bound keeps the size from going below zero when the filler is smaller than the room
    // asked for.
    return filler.resize(std::max<qint64>(0, filler.size() - free));
}

}  // namespace

// QTest runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for its namesake. The cases share no state: each builds its own Fixture, and with it its own
// program and folder.
class PlaylistCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Files that must load, with the list, the texts and the beeps that follow. The old contents
    // that they replace are the same for each row and are set up in the test itself.
    void openNoThenValidFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("beeps");

        const QStringList example{u"C:\\a.wav"_s, u"C:\\b.wav"_s};
        const QStringList exampleTexts{QStringLiteral("テスト"), u"A"_s, u"B"_s};
        QTest::newRow("worked example")
            << fx::workedExample() << false << example << exampleTexts << 0;
        QTest::newRow("read-only file")
            << fx::workedExample() << true << example << exampleTexts << 0;
        // The title field keeps its first 50 characters, with one beep.
        QTest::newRow("60-character title")
            << fx::record({"C:\\a.wav"}, QByteArray("\x82\xA0").repeated(60), "A", "B") << false
            << QStringList{u"C:\\a.wav"_s} << QStringList{QString(50, QChar(u'あ')), u"A"_s, u"B"_s}
            << 1;
        // The list ends at the first empty slot, so the path in the second slot is not loaded and
        // the list comes out empty. The title and names after the slots are still read.
        QTest::newRow("first slot empty")
            << fx::record({"", "C:\\b.wav"}, "t", "f", "g") << false << QStringList{}
            << QStringList{u"t"_s, u"f"_s, u"g"_s} << 0;
    }

    void openNoThenValidFile() {
        QFETCH(QByteArray, file);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, texts);
        QFETCH(int, beeps);

        Fixture f;
        // Three old entries against at most two new ones: an entry left over from the old list
        // would show. The selected row must be gone after the open as well, not move to a new
        // entry.
        f.fill({u"old1"_s, u"old2"_s, u"old3"_s}, u"old title"_s, u"oldFor"_s, u"oldFrom"_s);
        f.settei.ui.SList->setCurrentRow(1);
        f.settei.ui.StK->setChecked(true);
        setOtherFields(f.settei);
        const QStringList timeFields = otherFieldTexts(f.settei);
        // Guards the comparison of the time fields further down, which would prove little if the
        // search found no fields at all.
        QCOMPARE(f.settei.findChildren<NumericField*>().size(), 6);
        // The 7 and the 3 are read back at the end through ZH and KM, to show that opening a file
        // left the armed schedule as it was.
        f.schedule.confirm(7, 0, 0, 0, 3, 0, f.fakes.clock.bootSeconds());
        f.schedule.arm();
        // Filling the fields may have beeped already; only beeps from the open count.
        f.dialogs.beeps = 0;

        const QString path = f.path(QStringLiteral("list.twl"));
        QVERIFY(writeFile(path, file));
        // The mode is set after writing, since an ordinary user could no longer write the file.
        if (readOnly)
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        f.dialogs.answers = {MsgAnswer::No};
        f.dialogs.fileAnswers = {path};
        {
            // The optional object limits the change of user to the click and only to the read-only
            // row. The block ends before the checks, so they run with the original rights again.
            std::optional<AsOrdinaryUser> user;
            if (readOnly) user.emplace();
            f.main.m1m_Click(0);
        }

        QCOMPARE(f.entries(), entries);
        QCOMPARE(f.settei.ui.SList->currentRow(), -1);
        QVERIFY(f.settei.ui.SList->selectedItems().isEmpty());
        QCOMPARE(f.texts(), texts);
        QCOMPARE(f.dialogs.beeps, beeps);

        // Two boxes and one file dialog: after No the program goes straight to the open dialog,
        // without a save dialog in between.
        QCOMPARE(f.dialogs.messages.size(), 2);
        QCOMPARE(f.dialogs.messages[0].text, kSaveQuestion);
        QCOMPARE(f.dialogs.messages[0].style, MsgStyle::YesNoExclamation);
        QCOMPARE(f.dialogs.messages[1].text, kLoaded);
        QCOMPARE(f.dialogs.messages[1].style, MsgStyle::Ok);
        QCOMPARE(f.dialogs.fileDialogs.size(), 1);
        const ShownFileDialog& shown = f.dialogs.fileDialogs[0];
        QVERIFY(!shown.save);
        QCOMPARE(shown.request.title, QStringLiteral("再生リスト"));
        QCOMPARE(shown.request.filterDescription, QStringLiteral("TW再生リストファイル(.twl)"));
        QCOMPARE(shown.request.filterPattern, QStringLiteral("*.twl"));
        QCOMPARE(shown.request.defaultSuffix, QStringLiteral("twl"));
        QCOMPARE(shown.request.initialName, QString());

        // The schedule is no business of the file.
        QVERIFY(f.settei.ui.StK->isChecked());
        QCOMPARE(otherFieldTexts(f.settei), timeFields);
        QVERIFY(f.schedule.Armed());
        QCOMPARE(f.schedule.ZH(), 7);
        QCOMPARE(f.schedule.KM(), 3);
        // Opening must not write to the file it reads.
        QCOMPARE(readFile(path), file);
    }

    // An empty answer stands for a cancelled file dialog. The second answer is there to be left
    // unused: if the command went on to the open dialog, the count of dialogs would be 2.
    void openYesCancelledSave() {
        Fixture f;
        f.fill({u"C:\\keep.wav"_s}, u"keep"_s, u"a"_s, u"b"_s);
        f.dialogs.answers = {MsgAnswer::Yes};
        f.dialogs.fileAnswers = {std::nullopt, f.path(QStringLiteral("never.twl"))};
        f.main.m1m_Click(0);

        QCOMPARE(f.messageTexts(), QStringList{kSaveQuestion});
        QCOMPARE(f.dialogs.fileDialogs.size(), 1);
        QVERIFY(f.dialogs.fileDialogs[0].save);
        QCOMPARE(f.entries(), QStringList{u"C:\\keep.wav"_s});
        QCOMPARE(f.texts(), (QStringList{u"keep"_s, u"a"_s, u"b"_s}));
        QVERIFY(QDir(f.dir.path()).isEmpty());
    }

    void openYesSavedThenOpened() {
        Fixture f;
        const QStringList list{QStringLiteral("/home/ユーザー/録音1.wav"), u"C:\\y.wav"_s};
        f.fill(list, QStringLiteral("お知らせ"), QStringLiteral("相手"), QStringLiteral("自分"));
        const QString path = f.path(QStringLiteral("saved.twl"));
        f.dialogs.answers = {MsgAnswer::Yes};
        f.dialogs.fileAnswers = {path, path};
        // Notes how many file dialogs had been shown when each box appeared. The expected 0, 1, 2
        // put the question before both, the saved message between them and the loaded message
        // after them.
        QList<qsizetype> dialogsBeforeMessage;
        f.dialogs.whileMessageShown = [&](const QString& text) {
            dialogsBeforeMessage << f.dialogs.fileDialogs.size();
            // Whatever changes after the save, the load brings the saved list back.
            if (text == kSaved) f.fill({u"changed"_s}, u"changed"_s, u"x"_s, u"y"_s);
        };
        f.main.m1m_Click(0);

        QCOMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kSaved, kLoaded}));
        QCOMPARE(dialogsBeforeMessage, (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(f.dialogs.fileDialogs.size(), 2);
        QVERIFY(f.dialogs.fileDialogs[0].save);
        QVERIFY(!f.dialogs.fileDialogs[1].save);
        // The save dialog opens without a name, as no file was used before. The open dialog then
        // proposes the file just saved.
        QCOMPARE(f.dialogs.fileDialogs[0].request.initialName, QString());
        QCOMPARE(f.dialogs.fileDialogs[1].request.initialName, path);

        QCOMPARE(f.entries(), list);
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("お知らせ"), QStringLiteral("相手"),
                                         QStringLiteral("自分")}));
        // The expected bytes are written out in code page 932, so the test does not rely on the
        // program's own conversion. The literal is split before 1.wav because a hexadecimal escape
        // takes every hex digit that follows and would swallow the 1.
        QCOMPARE(
            readFile(path),
            fx::record({"/home/\x83\x86\x81\x5B\x83\x55\x81\x5B/\x98\x5E\x89\xB9"
                        "1.wav",
                        "C:\\y.wav"},
                       "\x82\xA8\x92\x6D\x82\xE7\x82\xB9", "\x91\x8A\x8E\xE8", "\x8E\xA9\x95\xAA"));
    }

    // An empty list is a valid one: it is saved without a question or refusal, as a record in
    // which every slot and text is empty.
    void saveEmptyList() {
        Fixture f;
        const QString path = f.path(QStringLiteral("empty.twl"));
        f.dialogs.fileAnswers = {path};
        f.main.m1m_Click(1);

        QCOMPARE(readFile(path), fx::allEmpty());
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, kSaved);
        QCOMPARE(f.dialogs.messages[0].style, MsgStyle::Ok);
        QVERIFY(f.dialogs.fileDialogs[0].save);
    }

    void saveTwoAfterFive() {
        Fixture f;
        const QString path = f.path(QStringLiteral("list.twl"));
        f.fill({u"C:\\1.wav"_s, u"C:\\2.wav"_s, u"C:\\3.wav"_s, u"C:\\4.wav"_s, u"C:\\5.wav"_s},
               QStringLiteral("長い題名のリスト"), u"long recipient"_s, u"long sender"_s);
        f.dialogs.fileAnswers = {path, path};
        f.main.m1m_Click(1);
        f.fill({u"C:\\1.wav"_s, u"C:\\2.wav"_s}, u"t"_s, u"f"_s, u"g"_s);
        f.main.m1m_Click(1);

        // Exactly the new record: no slot and no tail of the longer one survives.
        QCOMPARE(readFile(path), fx::record({"C:\\1.wav", "C:\\2.wav"}, "t", "f", "g"));
        QCOMPARE(f.messageTexts(), (QStringList{kSaved, kSaved}));
        // The second save dialog proposes the file of the first save.
        QCOMPARE(f.dialogs.fileDialogs[1].request.initialName, path);
        QCOMPARE(f.entries(), (QStringList{u"C:\\1.wav"_s, u"C:\\2.wav"_s}));
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{u"list.twl"_s});
    }

    // Refused before any byte is written: the old file stays, a new one is not made.
    void saveRefused_data() {
        QTest::addColumn<int>("entryCount");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cause");

        QTest::newRow("1001 entries") << 1001 << "C:\\a.wav"
                                      << "t" << QStringLiteral("1001 個の項目");
        QTest::newRow("a character code page 932 lacks")
            << 1 << "C:\\a.wav" << QStringLiteral("10—20時") << QStringLiteral("U+2014");
        // A path is taken as it is: a look-alike would name another file.
        QTest::newRow("a wave dash in an entry")
            << 1 << QStringLiteral("C:\\10〜20.wav") << QStringLiteral("10〜20時")
            << QStringLiteral("U+301C");
        // The limit is on bytes, not characters: 20000 characters of two bytes each in code page
        // 932 make 40000 bytes, although 20000 itself is below 32767.
        QTest::newRow("an entry over 32767 bytes")
            << 1 << QString(20000, QChar(u'音')) << "t" << QStringLiteral("40000 バイト");
    }

    void saveRefused() {
        QFETCH(int, entryCount);
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, cause);

        Fixture f;
        QStringList list;
        for (int i = 0; i < entryCount; ++i) list << entry;
        f.fill(list, title, u"f"_s, u"g"_s);
        const QString existing = f.path(QStringLiteral("old.twl"));
        const QString fresh = f.path(QStringLiteral("new.twl"));
        QVERIFY(writeFile(existing, fx::workedExample()));
        // The same list is saved twice, first over an existing file and then to a new name, so one
        // row covers both: the old file must stay as it was and the new one must not appear.
        f.dialogs.fileAnswers = {existing, fresh};
        f.main.m1m_Click(1);
        f.main.m1m_Click(1);

        QCOMPARE(f.dialogs.messages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const ShownMessage& shown = f.dialogs.messages[i];
            QCOMPARE(shown.style, MsgStyle::Stop);
            // The message must name the file of its own attempt, so the second may not repeat the
            // path of the first.
            QVERIFY2(shown.text.contains(i == 0 ? existing : fresh), qPrintable(shown.text));
            QVERIFY2(shown.text.contains(cause), qPrintable(shown.text));
        }
        QCOMPARE(readFile(existing), fx::workedExample());
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{u"old.twl"_s});
        // A refused save leaves the user's list and texts alone, so the cause can be put right and
        // the save tried again.
        QCOMPARE(f.entries(), list);
        QCOMPARE(f.texts(), (QStringList{title, u"f"_s, u"g"_s}));
    }

    void saveToReadOnlyFolder() {
        Fixture f;
        const QString folder = f.path(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/list.twl");
        QVERIFY(writeFile(path, fx::workedExample()));
        // The file itself may be written by anyone, so the folder is the only obstacle. A save
        // that fell back to writing over the old file in place would succeed here and fail the
        // test.
        QVERIFY(QFile::setPermissions(path, kOpen | QFile::WriteGroup | QFile::WriteOther));
        // The folder is locked only after the file is in it. Its mode denies writing to owner,
        // group and others alike, so no new file can be made beside the old one.
        QVERIFY(QFile::setPermissions(folder, kReadOnly));
        f.fill({u"C:\\new.wav"_s}, u"new"_s, u"f"_s, u"g"_s);
        f.dialogs.fileAnswers = {path};
        {
            AsOrdinaryUser user;
            f.main.m1m_Click(1);
        }
        // Without write permission, the contents of the folder could not be deleted when the
        // temporary folder is removed by an ordinary user.
        QFile::setPermissions(folder, kOpen);

        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].style, MsgStyle::Stop);
        QVERIFY(f.dialogs.messages[0].text.contains(path));
        QCOMPARE(readFile(path), fx::workedExample());
        // Hidden files are listed too, so that a temporary file left behind under a dotted name is
        // found.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"list.twl"_s});
        QCOMPARE(f.entries(), QStringList{u"C:\\new.wav"_s});
    }

    // A row gives either the bytes of a file or, in the second column, what to put in its place. A
    // value that begins with a slash is used as the path itself.
    void openDamagedFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("what");  // "file", "missing" or "folder"
        QTest::addColumn<QString>("cause");

        const QByteArray example = fx::workedExample();
        QTest::newRow("zero-byte file") << QByteArray() << "file" << QStringLiteral("空です");
        // The slots' 1000 two-byte lengths and two paths of 8 bytes end at 2016. The title takes 2
        // + 6 bytes up to 2024, the recipient 2 + 1 up to 2027. A cut at 2028 leaves one byte of
        // the two that hold the sender's length.
        QTest::newRow("cut inside a length")
            << example.left(2028) << "file" << QStringLiteral("あなたの名前の長さがありません");
        // The title's text begins at byte 2018, so this cut leaves 2 of its 6 bytes.
        QTest::newRow("cut inside a text")
            << example.left(2020) << "file" << QStringLiteral("題名は 6 バイトのはず");
        // The length is stored low byte first, so 00 80 means 32768, and 32767 bytes follow: one
        // too few. A reader that took the length as signed would get a negative number instead.
        QTest::newRow("length 0x8000 past the end")
            << QByteArray::fromHex("0080") + QByteArray(0x7FFF, 'x') << "file"
            << QStringLiteral("32768 バイトのはずですが、残りは 32767 バイト");
        QTest::newRow("missing file") << QByteArray() << "missing" << QStringLiteral("開けません");
        QTest::newRow("a folder") << QByteArray() << "folder" << QStringLiteral("開けません");
        // Opening a pipe would wait for a writer; a device reads as any bytes it likes.
        QTest::newRow("a pipe") << QByteArray() << "pipe"
                                << QStringLiteral(
                                       "ファイルを開けません（通常のファイルではありません）");
        QTest::newRow("a device") << QByteArray() << "/dev/zero"
                                  << QStringLiteral(
                                         "ファイルを開けません（通常のファイルではありません）");
    }

    void openDamagedFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, what);
        QFETCH(QString, cause);

        Fixture f;
        const QStringList list{u"C:\\mine.wav"_s, u"C:\\yours.wav"_s};
        f.fill(list, u"my title"_s, u"him"_s, u"me"_s);
        f.settei.ui.SList->setCurrentRow(1);
        QString path = f.path(QStringLiteral("damaged.twl"));
        if (what == QLatin1String("file")) QVERIFY(writeFile(path, file));
        if (what == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
        // The pipe has no writer. A program that opened it for reading would hang here rather than
        // fail, so the kind of file has to be checked before it is opened.
        if (what == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (what.startsWith(QLatin1Char('/'))) path = what;
        // No answer is queued for the question about saving; the case relies on the fake's default
        // letting the open go on. The question is thus the first box and the error the second.
        f.dialogs.fileAnswers = {path};
        f.main.m1m_Click(0);

        QCOMPARE(f.dialogs.messages.size(), 2);
        const ShownMessage& shown = f.dialogs.messages[1];
        QCOMPARE(shown.style, MsgStyle::Stop);
        QVERIFY2(shown.text.contains(path), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(cause), qPrintable(shown.text));
        // A failed load must change nothing: list, selected row and texts are as before. The file
        // therefore has to be read and checked in full before the first of them is replaced.
        QCOMPARE(f.entries(), list);
        QCOMPARE(f.settei.ui.SList->currentRow(), 1);
        QCOMPARE(f.texts(), (QStringList{u"my title"_s, u"him"_s, u"me"_s}));
    }

    // Bad bytes load as U+FFFD, and that entry cannot be saved back until it is replaced.
    void openInvalidBytesThenSave() {
        Fixture f;
        const QString path = f.path(QStringLiteral("odd.twl"));
        // Two kinds of damage: FF is no character in code page 932, and the 83 at the end of the
        // title is the first half of a pair without its second.
        QVERIFY(writeFile(path, fx::record({"C:\\\xFF.wav", "C:\\b.wav"}, "t\x83")));
        f.dialogs.fileAnswers = {path, path};
        f.main.m1m_Click(0);
        QCOMPARE(f.entries(), (QStringList{QStringLiteral("C:\\\uFFFD.wav"), u"C:\\b.wav"_s}));
        QCOMPARE(f.settei.ui.MsgTitle->text(), QStringLiteral("t\uFFFD"));
        // Said out loud instead of the plain completion.
        QCOMPARE(f.dialogs.messages.size(), 2);
        // The line breaks around the names are part of what is looked for. The line must hold just
        // the first entry and the title, so the sound second entry may not be listed.
        const QString loaded =
            wrongWith(f.dialogs.messages[1], MsgStyle::Exclamation,
                      {path, QStringLiteral("\n1番目の項目、題名\n"), QStringLiteral("置き換え")});
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));

        // Saving now would write something else in place of the unknown bytes and lose them. The
        // refusal names the entry and the character, and the file keeps its original bytes.
        f.main.m1m_Click(1);
        QCOMPARE(f.dialogs.messages.size(), 3);
        QCOMPARE(f.dialogs.messages[2].style, MsgStyle::Stop);
        QVERIFY(f.dialogs.messages[2].text.contains(QStringLiteral("1番目の項目")));
        QVERIFY(f.dialogs.messages[2].text.contains(QStringLiteral("U+FFFD")));
        QCOMPARE(readFile(path), fx::record({"C:\\\xFF.wav", "C:\\b.wav"}, "t\x83"));
    }

    // Only two ways lead to the end: No, or Yes followed by a save that worked. In the other rows
    // the program keeps running with the list still in it.
    void exitCommand_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<int>("entryCount");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("No ends at once")
            << MsgAnswer::No << true << 1 << true << QStringList{kExitQuestion};
        QTest::newRow("Yes, save cancelled, keeps running")
            << MsgAnswer::Yes << false << 1 << false << QStringList{kExitQuestion};
        QTest::newRow("Yes, saved, then ends")
            << MsgAnswer::Yes << true << 1 << true << QStringList{kExitQuestion, kSaved};
        // The 1001 entries are there only to make the save fail after a file was chosen. The mark
        // stands for any box of the Stop style, as the wording of the error is tested elsewhere.
        QTest::newRow("Yes, save failed, keeps running")
            << MsgAnswer::Yes << true << 1001 << false << QStringList{kExitQuestion, u"<stop>"_s};
        // Escape or the close control chose neither answer: nothing is lost.
        QTest::newRow("put away, keeps running")
            << MsgAnswer::Dismissed << true << 1 << false << QStringList{kExitQuestion};
    }

    void exitCommand() {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, chooseFile);
        QFETCH(int, entryCount);
        QFETCH(bool, ends);
        QFETCH(QStringList, messages);

        Fixture f;
        QStringList list;
        for (int i = 0; i < entryCount; ++i) list << QStringLiteral("C:\\e.wav");
        f.fill(list, u"t"_s, u"f"_s, u"g"_s);
        const QString path = f.path(QStringLiteral("exit.twl"));
        f.dialogs.answers = {answer};
        // With no file queued the save dialog is still shown, and the fake answers it as
        // cancelled.
        if (chooseFile) f.dialogs.fileAnswers = {path};
        QList<int> endedWhileShown;
        // Takes the end counter while each box is open. The zeros expected later prove that the
        // program does not end until the last box has been closed.
        f.dialogs.whileMessageShown = [&](const QString&) { endedWhileShown << f.fakes.end.ended; };
        f.main.m1m_Click(3);

        QStringList shown;
        for (const ShownMessage& m : f.dialogs.messages) {
            shown << (m.style == MsgStyle::Stop ? QStringLiteral("<stop>") : m.text);
        }
        QCOMPARE(shown, messages);
        QCOMPARE(f.dialogs.messages[0].style, MsgStyle::YesNoExclamation);
        QCOMPARE(f.fakes.end.ended, ends ? 1 : 0);
        QCOMPARE(endedWhileShown, QList<int>(messages.size(), 0));
        QCOMPARE(f.dialogs.fileDialogs.size(), answer == MsgAnswer::Yes ? 1 : 0);
        const bool saved = messages.contains(kSaved);
        QCOMPARE(QFile::exists(path), saved);
        // The program ends right after the save, so the file must be complete on disk by then.
        if (saved) QCOMPARE(readFile(path), fx::record({"C:\\e.wav"}, "t", "f", "g"));
    }

    void openQuestionPutAway() {
        Fixture f;
        f.fill({u"C:\\keep.wav"_s}, u"keep"_s, u"a"_s, u"b"_s);
        const QString path = f.path(QStringLiteral("other.twl"));
        QVERIFY(writeFile(path, fx::workedExample()));
        f.dialogs.answers = {MsgAnswer::Dismissed};
        // Two files are queued, enough for a save and an open dialog, but neither dialog may
        // appear: putting the question away gives up the whole command.
        f.dialogs.fileAnswers = {path, path};
        f.main.m1m_Click(0);

        QCOMPARE(f.messageTexts(), QStringList{kSaveQuestion});
        QCOMPARE(f.dialogs.fileDialogs.size(), 0);
        QCOMPARE(f.entries(), QStringList{u"C:\\keep.wav"_s});
        QCOMPARE(f.texts(), (QStringList{u"keep"_s, u"a"_s, u"b"_s}));
        QCOMPARE(readFile(path), fx::workedExample());
        QCOMPARE(f.fakes.end.ended, 0);
    }

    // Texts as long as the count allows load; the fields keep what they can show.
    void openLongestTexts() {
        Fixture f;
        const QString path = f.path(QStringLiteral("long.twl"));
        // The fixed parts take 7 bytes, 3 before the filling and 4 after it, so the entry is
        // exactly 65535 bytes, the most a two-byte length can tell. Such an entry loads whole,
        // although a save refuses entries over 32767 bytes.
        const QByteArray entry = "C:\\" + QByteArray(0xFFFF - 7, 'p') + ".wav";
        // The title's length of 36864 is above 32767 and must be read as unsigned. The recipient
        // has 32767 characters of two bytes, 65534 in all, the largest even length that fits.
        QVERIFY(writeFile(path, fx::record({entry}, QByteArray(0x9000, 't'),
                                           QByteArray("\x82\xA0").repeated(0x7FFF), "B")));
        f.dialogs.beeps = 0;
        f.dialogs.fileAnswers = {path};
        f.main.m1m_Click(0);

        QCOMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kLoaded}));
        QCOMPARE(f.entries(), QStringList{QString::fromLatin1(entry)});
        QCOMPARE(f.texts(), (QStringList{QString(50, QLatin1Char('t')), QString(13, QChar(u'あ')),
                                         QStringLiteral("B")}));
        // One beep for each field that had to cut its text: the title at 50 characters and the
        // recipient at 13. The sender fits and stays silent.
        QCOMPARE(f.dialogs.beeps, 2);
    }

    // The six characters a Linux input method gives for Windows' look-alikes are saved as
    // Windows saves them, in the title and the names.
    void saveBestFitForms() {
        Fixture f;
        const QString path = f.path(QStringLiteral("bestfit.twl"));
        f.fill({u"C:\\a.wav"_s}, QStringLiteral("10〜20時"), QStringLiteral("‖−"),
               QStringLiteral("¢£¬"));
        f.dialogs.fileAnswers = {path, path};
        f.main.m1m_Click(1);
        QCOMPARE(f.messageTexts(), QStringList{kSaved});
        // Compared as spaced hex, so that a failure shows which byte pair differs. In the expected
        // title the literal is split before 20, which would otherwise be read as part of the
        // escape.
        QCOMPARE(readFile(path).toHex(' '),
                 fx::record({"C:\\a.wav"},
                            "10\x81\x60"
                            "20\x8E\x9E",
                            "\x81\x61\x81\x7C", "\x81\x91\x81\x92\x81\xCA")
                     .toHex(' '));

        // The round trip does not give back what was typed. The bytes decode to the full-width
        // forms, such as U+FF5E where U+301C was entered, and this is the accepted result.
        f.main.m1m_Click(0);
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("10～20時"), QStringLiteral("∥－"),
                                         QStringLiteral("￠￡￢")}));
    }

    // On a full disk the old file stays byte for byte, and the user is told why.
    void saveOnFullDisk_data() {
        QTest::addColumn<int>("entryCount");
        QTest::addColumn<qint64>("free");
        QTest::newRow("no room at all") << 1 << qint64(0);
        // The 300 paths have 80 to 82 characters, 24490 bytes together, to which the slot lengths
        // add 2000. That is far more than the 8192 bytes left, so writing starts and then runs
        // out, yet it fits the 64 KiB disk once the filler is gone.
        QTest::newRow("room for part of the record") << 300 << qint64(8192);
    }

    void saveOnFullDisk() {
        QFETCH(int, entryCount);
        QFETCH(qint64, free);
        if (::geteuid() != 0) {
            QSKIP(
                "mounting a small tmpfs needs root; replaceWholeOrNothing covers the same "
                "steps with a double");
        }
        Fixture f;
        const QString disk = f.path(QStringLiteral("small"));
        QVERIFY(QDir().mkdir(disk));
        // Declared after the Fixture, so it is unmounted before the temporary folder is removed.
        SmallFileSystem fs(disk);
        if (!fs.mounted()) QSKIP(qPrintable(QStringLiteral("no tmpfs: ") + fs.problem()));

        const QString path = disk + QStringLiteral("/list.twl");
        // The old file has to be in place before the disk is filled.
        QVERIFY(writeFile(path, fx::workedExample()));
        QVERIFY(fillUp(disk + QStringLiteral("/filler"), free));
        QStringList list;
        for (int i = 0; i < entryCount; ++i) {
            list << QStringLiteral("/home/user/sounds/%1/").arg(i) + QString(60, QLatin1Char('n'));
        }
        f.fill(list, QStringLiteral("新しい題名"), u"f"_s, u"g"_s);
        // One answer for the save that fails and one for the second try below.
        f.dialogs.fileAnswers = {path, path};
        f.main.m1m_Click(1);

        QCOMPARE(f.dialogs.messages.size(), 1);
        const QString shown = wrongWith(f.dialogs.messages[0], MsgStyle::Stop,
                                        {path, QStringLiteral("ディスクの空き容量が足りません")});
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        QCOMPARE(readFile(path), fx::workedExample());
        // Only the old file and the filler may remain: a partly written new file has to be deleted
        // again, or it would go on taking up the little room there is.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"filler"_s, u"list.twl"_s}));
        QCOMPARE(f.entries(), list);

        // With room again, the same list saves whole.
        QVERIFY(QFile::remove(disk + QStringLiteral("/filler")));
        f.main.m1m_Click(1);
        QCOMPARE(f.dialogs.messages.size(), 2);
        QCOMPARE(f.dialogs.messages[1].text, kSaved);
        PListRec expected;
        // Both functions return a value that is false when nothing went wrong. The expected bytes
        // come from the program's own encoder, so this checks that the record arrived whole; its
        // layout is checked in other cases.
        QVERIFY(!fillPList(expected, list, QStringLiteral("新しい題名"), u"f"_s, u"g"_s));
        QByteArray bytes;
        QVERIFY(!encodePList(expected, bytes));
        QCOMPARE(readFile(path), bytes);
    }

    // A path given from outside the menu, as a file argument or another start hands it in.
    void openAndLoadGivenPath() {
        Fixture f;
        // A second set of commands working on the same message and dialogs as the window, so the
        // fixture's checks see its effects.
        PlaylistCommands commands(f.message, f.dialogs, f.fakes.end);
        const QString path = f.path(QStringLiteral("given.twl"));
        QVERIFY(writeFile(path, fx::workedExample()));
        f.fill({u"C:\\keep.wav"_s}, u"keep"_s, u"a"_s, u"b"_s);

        // A path given in advance replaces only the file dialog. The question about the current
        // list is still asked, and putting it away keeps that list.
        f.dialogs.answers = {MsgAnswer::Dismissed};
        commands.open(path);
        QCOMPARE(f.messageTexts(), QStringList{kSaveQuestion});
        QCOMPARE(f.entries(), QStringList{u"C:\\keep.wav"_s});

        f.dialogs.answers = {MsgAnswer::No};
        commands.open(path);
        QCOMPARE(f.messageTexts(), (QStringList{kSaveQuestion, kSaveQuestion, kLoaded}));
        QCOMPARE(f.entries(), (QStringList{u"C:\\a.wav"_s, u"C:\\b.wav"_s}));
        QCOMPARE(f.dialogs.fileDialogs.size(), 0);

        f.fill({}, {}, {}, {});
        // Unlike open, load asks nothing and replaces the list at once, so the only new box is the
        // completion. The fields were emptied before, so the texts compared next can only come
        // from the file.
        commands.load(path);
        QCOMPARE(f.messageTexts().mid(3), QStringList{kLoaded});
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("テスト"), u"A"_s, u"B"_s}));

        // The folder is the fifth box in the count: two questions, two completions and now the
        // error.
        commands.load(f.dir.path());
        QCOMPARE(f.dialogs.messages.size(), 5);
        const QString shown =
            wrongWith(f.dialogs.messages[4], MsgStyle::Stop, {f.dir.path(), kNotRegular});
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        QCOMPARE(f.dialogs.fileDialogs.size(), 0);
    }

    // Renaming the new file over a pipe would put a plain file in its place.
    void saveOverPipe() {
        Fixture f;
        const QString path = f.path(QStringLiteral("pipe.twl"));
        // Nothing reads from this pipe, so a save that opened it for writing would block. The
        // refusal has to come from looking at the kind of file first.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        f.fill({u"C:\\a.wav"_s}, u"t"_s, u"f"_s, u"g"_s);
        f.dialogs.fileAnswers = {path};
        f.main.m1m_Click(1);

        QCOMPARE(f.dialogs.messages.size(), 1);
        const QString shown = wrongWith(f.dialogs.messages[0], MsgStyle::Stop, {path, kNotRegular});
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        struct stat now {};
        // Asks the system again by name, since a plain file renamed over the pipe would answer to
        // the same path.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &now), 0);
        QVERIFY(S_ISFIFO(now.st_mode));
    }

    // A new file takes the old one's mode, and its owner where the user may set it.
    void saveKeepsModeAndOwner_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("someoneElses");  // owned by nobody; root alone may save it
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0660") << 0660 << false;
        QTest::newRow("0604") << 0604 << false;
        QTest::newRow("0444, nobody's") << 0444 << true;
    }

    void saveKeepsModeAndOwner() {
        QFETCH(int, mode);
        QFETCH(bool, someoneElses);
        if (someoneElses && ::geteuid() != 0) QSKIP("only root may save over another's file");
        Fixture f;
        const QString path = f.path(QStringLiteral("kept.twl"));
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(writeFile(path, fx::workedExample()));
        // Set through chmod after the file is made, because the mode given at creation is reduced
        // by the process's umask.
        QCOMPARE(::chmod(name.constData(), static_cast<mode_t>(mode)), 0);
        constexpr uid_t kNobody = 65534;
        if (someoneElses) QCOMPARE(::chown(name.constData(), kNobody, kNobody), 0);
        // Taken before the save, while the path still leads to the old file; its inode, owner and
        // group are the measure for the new one.
        struct stat old {};
        QCOMPARE(::stat(name.constData(), &old), 0);

        f.fill({u"C:\\new.wav"_s}, u"new"_s, u"f"_s, u"g"_s);
        f.dialogs.fileAnswers = {path};
        f.main.m1m_Click(1);
        QCOMPARE(f.messageTexts(), QStringList{kSaved});
        QCOMPARE(readFile(path), fx::record({"C:\\new.wav"}, "new", "f", "g"));
        struct stat now {};
        QCOMPARE(::stat(name.constData(), &now), 0);
        QVERIFY(now.st_ino != old.st_ino);  // a new file, not the old one rewritten
        // The mask drops the file type, which st_mode holds as well, and keeps the permission bits
        // along with set-user, set-group and sticky.
        QCOMPARE(now.st_mode & 07777, static_cast<mode_t>(mode));
        QCOMPARE(now.st_uid, old.st_uid);
        QCOMPARE(now.st_gid, old.st_gid);
    }
};

// The windows under test are widgets, so the generated main has to set up a full application
// object. The moc output is included below because the test class is defined in this source file
// and not in a header.
QTEST_MAIN(PlaylistCommandsTest)
#include "test_playlist_commands.moc"
