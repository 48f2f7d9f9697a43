// The real message boxes and file dialogs, inspected while they are open: title, icon,
// buttons in Japanese, filter, suffix and mode.

#include "app/japanese_translation.h"
#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tw;

namespace {

// Runs `inspect` on the modal dialog once it is open; `inspect` must close it.
template <typename Dialog>
void whenOpen(std::function<void(Dialog&)> inspect) {
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inspect(*dialog);
    });
}

QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
}

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installQtJapaneseTranslation(*qApp)); }

    void messageBoxOfEachStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("answer");
        const QStringList ok{QStringLiteral("OK")};
        const QStringList yesNo{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")};
        QTest::newRow("0") << 0 << int(QMessageBox::NoIcon) << ok << int(MsgAnswer::Ok);
        QTest::newRow("16") << 16 << int(QMessageBox::Critical) << ok << int(MsgAnswer::Ok);
        QTest::newRow("48") << 48 << int(QMessageBox::Warning) << ok << int(MsgAnswer::Ok);
        QTest::newRow("52") << 52 << int(QMessageBox::Warning) << yesNo << int(MsgAnswer::Yes);
        QTest::newRow("68") << 68 << int(QMessageBox::Information) << yesNo << int(MsgAnswer::No);
    }

    void messageBoxOfEachStyle() {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(int, answer);
        const QString text = QStringLiteral("一行目\n\n三行目");
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("Tellwk"));
            QCOMPARE(box.text(), text);
            QCOMPARE(int(box.icon()), icon);
            QCOMPARE(buttonTexts(box), buttons);
            const auto pressed = answer == int(MsgAnswer::Yes)  ? QMessageBox::Yes
                                 : answer == int(MsgAnswer::No) ? QMessageBox::No
                                                                : QMessageBox::Ok;
            box.button(pressed)->click();
        });
        QtDialogs dialogs;
        QCOMPARE(int(dialogs.message(text, static_cast<MsgStyle>(style))), answer);
    }

    void openDialogAsAsked() {
        FileDialogRequest request;
        request.title = QStringLiteral("再生リスト");
        request.filterDescription = QStringLiteral("TW再生リストファイル(.twl)");
        request.filterPattern = QStringLiteral("*.twl");
        request.defaultSuffix = QStringLiteral("twl");
        whenOpen<QFileDialog>([](QFileDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("再生リスト"));
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dialog.nameFilters(),
                     QStringList{QStringLiteral("TW再生リストファイル(.twl) (*.twl)")});
            QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("twl"));
            dialog.reject();
        });
        QtDialogs dialogs;
        QVERIFY(!dialogs.openFileName(request).has_value());
    }

    void saveDialogConfirmsOverwriteAndOffersTheLastName() {
        FileDialogRequest request;
        request.title = QStringLiteral("再生リスト");
        request.filterDescription = QStringLiteral("TW再生リストファイル(.twl)");
        request.filterPattern = QStringLiteral("*.twl");
        request.defaultSuffix = QStringLiteral("twl");
        request.initialName = QDir::temp().filePath(QStringLiteral("前回.twl"));
        whenOpen<QFileDialog>([&](QFileDialog& dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog.selectedFiles().value(0), request.initialName);
            dialog.reject();
        });
        QtDialogs dialogs;
        QVERIFY(!dialogs.saveFileName(request).has_value());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "test_qt_dialogs.moc"
