// The about box of the Windows program says what it plays through and names every library
// built into it, as their licences ask of a program that holds their code.
#include "mainwindow/about_box.h"

#include <QTest>

class TestWindowsAboutBox : public QObject {
    Q_OBJECT

private slots:
    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("named");
        QTest::newRow("the Windows audio engine") << QStringLiteral("WASAPI") << true;
        QTest::newRow("no Linux sound server") << QStringLiteral("PulseAudio") << false;
        for (const char* library :
             {"Qt", "libsndfile", "mpg123", "LAME", "FLAC", "Ogg", "Vorbis", "Opus", "FreeType",
              "libpng", "libjpeg-turbo", "HarfBuzz", "PCRE2"}) {
            QTest::newRow(library) << QString::fromLatin1(library) << true;
        }
        QTest::newRow("where the licences are") << QStringLiteral("licenses") << true;
        QTest::newRow("where the source is") << QStringLiteral("tellwick-1.0-source.tar") << true;
    }

    void names() {
        QFETCH(QString, name);
        QFETCH(bool, named);
        const QString text = tw::aboutText();
        QVERIFY2(text.contains(name) == named, qPrintable(text));
    }
};

QTEST_MAIN(TestWindowsAboutBox)
#include "test_windows_about_box.moc"
