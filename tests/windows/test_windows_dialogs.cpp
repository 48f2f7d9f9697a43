// The real file dialogs on Windows: the path chosen comes back with the system's own
// separators, as Windows' own dialog returns it, so that the list, the messages and the saved
// play list show it the way the user knows it.
#include "platform/qt_dialogs.h"

#include <windows.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string_view>

namespace {

const wchar_t kTitle[] = L"選ぶ";

BOOL CALLBACK findFileNameBox(HWND child, LPARAM found) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (std::wstring_view(kind) == L"Edit" && IsWindowVisible(child) != 0) {
        // The enumeration's one word of context carries where to put the box.
        *reinterpret_cast<HWND*>(found) = child;  // NOLINT(performance-no-int-to-ptr)
        return FALSE;
    }
    return TRUE;
}

// Chooses `path` in the system's file dialog as soon as it is up: the name typed into its
// file-name box, then its OK button.
void chooseWhenShown(const QString& path) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        const HWND dialog = FindWindowW(nullptr, kTitle);
        if (dialog == nullptr) return;
        HWND box = nullptr;
        EnumChildWindows(dialog, findFileNameBox, reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) return;
        poll->stop();
        poll->deleteLater();
        SetWindowTextW(box,
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    poll->start(20);
}

}  // namespace

class TestWindowsDialogs : public QObject {
    Q_OBJECT

private slots:
    void chosenPathHasTheSystemsSeparators_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("name");
        QTest::newRow("open a sound file") << false << QStringLiteral("音声 1.wav");
        QTest::newRow("save a play list") << true << QStringLiteral("祝い.twl");
    }

    void chosenPathHasTheSystemsSeparators() {
        QFETCH(bool, save);
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("sub/") + name);
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        if (!save) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        tw::QtDialogs dialogs;
        const tw::FileDialogRequest request{
            .title = QString::fromWCharArray(kTitle),
            .filterDescription = QStringLiteral("ファイル"),
            .filterPattern = QStringLiteral("*.*"),
            .defaultSuffix = {},
            .initialName = {},
        };
        chooseWhenShown(path);
        const std::optional<QString> chosen =
            save ? dialogs.saveFileName(request) : dialogs.openFileName(request);
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, QDir::toNativeSeparators(path));
        QVERIFY2(!chosen->contains(u'/'), qPrintable(*chosen));
    }
};

QTEST_MAIN(TestWindowsDialogs)
#include "test_windows_dialogs.moc"
