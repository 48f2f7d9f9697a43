// The windows' paints reach the X server over the display connection, with no memory shared
// with the server: with a shared segment, Qt waits for a round trip to the server before each
// paint over pixels it has sent, which a progress line redrawn ten times a second pays at
// every refresh. Run on a private X server (Xvfb, whose MIT-SHM lets a client share memory).

#include "app/system_start.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

// The memory this process maps that the X server made for it or attached (MIT-SHM's segments:
// a memfd the server made and passed over, or a System V segment).
QStringList memorySharedWithTheServer() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
    QStringList shared;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/memfd:xorg") || line.contains("SYSV")) {
            shared << QString::fromLatin1(line);
        }
    }
    return shared;
}

}  // namespace

class PaintsOverConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void aLabelRedrawnSharesNoMemoryWithTheServer_data() {
        QTest::addColumn<QSize>("size");
        // A line as small as the figures that change, and a window as large as the title
        // window's, whose first paint Qt would send through a segment.
        QTest::newRow("a progress line") << QSize(240, 20);
        QTest::newRow("a window's whole") << QSize(640, 300);
    }
    void aLabelRedrawnSharesNoMemoryWithTheServer() {
        QFETCH(QSize, size);
        QLabel label(QStringLiteral("時間：3.29/12.3秒"));
        label.resize(size);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        for (const char* text : {"時間：3.39/12.3秒", "時間：3.49/12.3秒"}) {
            label.setText(QString::fromUtf8(text));
            label.repaint();
        }
        QCOMPARE(memorySharedWithTheServer(), QStringList());
    }
};

int main(int argc, char** argv) {
    // The program's own step before it makes its application.
    tw::prepareApplication();
    QApplication app(argc, argv);
    PaintsOverConnectionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_paints_over_connection.moc"
