/*
 * Runs tables of texts through three number readers of differing strictness and through two
 * helpers that count and cut characters, then checks two caption builders directly. QTest pairs a
 * test slot with the slot of the same name plus _data: the data slot fills named columns, and the
 * test runs once per row and fetches the columns by name. A column renamed in one of the two must
 * therefore be renamed in the other. The tests share no state and do not depend on their order.
 */
#include "core/number_text.h"
#include "core/schedule_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace tw;

class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    void strictReadsOnlyAWholeNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "7" << true << 7;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("zero with CR LF") << "0\r\n" << true << 0;
        QTest::newRow("blanks and tabs around") << " \t23 \n" << true << 23;
        QTest::newRow("leading zeros") << "007" << true << 7;
        // From this row on there is no number to return, so the value column is only filler and is
        // not compared.
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("only blanks") << " \r\n" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("trailing letter") << "5x" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        // Eleven digits do not fit a 32-bit int. The strict reader reports this as failure, where
        // the lenient one clamps.
        QTest::newRow("too large") << "99999999999" << false << 0;
    }

    void strictReadsOnlyAWholeNumber() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const std::optional<int> read = strictNumber(text);
        // QCOMPARE leaves the function on a mismatch, so the dereference below is reached only
        // when a value exists.
        QCOMPARE(read.has_value(), ok);
        if (ok) QCOMPARE(*read, value);
    }

    void lenientReadsTheLeadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "30" << 30;
        QTest::newRow("zero with CR LF") << "0\r\n" << 0;
        QTest::newRow("leading blanks") << "  12" << 12;
        QTest::newRow("number then words") << "12abc" << 12;
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("negative") << "-3" << -3;
        // Blanks are dropped even between digits, so this gives 123, while strictNumber refuses "1
        // 2".
        QTest::newRow("blanks inside the digits") << "1 2 3" << 123;
        QTest::newRow("rounds up") << "2.6" << 3;
        QTest::newRow("tie to even, down") << "2.5" << 2;
        QTest::newRow("tie to even, up") << "3.5" << 4;
        QTest::newRow("fraction alone") << ".7" << 1;
        QTest::newRow("exponent") << "1e2" << 100;
        QTest::newRow("bare exponent mark") << "5e" << 5;
        // Results stay within -32768 to 32767: 40000 becomes 32767, and 1e999, too large even for
        // a double, ends at the same limit.
        QTest::newRow("above 16 bits") << "40000" << 32767;
        QTest::newRow("below 16 bits") << "-40000" << -32768;
        QTest::newRow("huge exponent") << "1e999" << 32767;
    }

    void lenientReadsTheLeadingNumber() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(lenientNumber(text)), value);
    }

    // A playback reads its total text, "12.3" or "123.", this way.
    void leadingValueKeepsTheFraction_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("fraction") << "12.3" << 12.3;
        QTest::newRow("point at end") << "123." << 123.0;
        QTest::newRow("zero with fraction") << "0.00" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("unit after") << "12.3秒" << 12.3;
        QTest::newRow("no infinity word") << "inf" << 0.0;
    }

    void leadingValueKeepsTheFraction() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // For doubles QCOMPARE allows a tiny relative difference, so 12.3 need not match to the
        // last bit. A row that expects 0.0 still accepts nothing but zero.
        QCOMPARE(leadingValue(text), value);
    }

    void charactersCountPairsAsOne_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ascii") << "abcdef" << 6 << 3 << "abc";
        QTest::newRow("kana") << "あいうえお" << 5 << 2 << "あい";
        // The emoji takes two UTF-16 units: the text has size 4 but counts 3, and keeping 2
        // characters returns 3 units.
        QTest::newRow("emoji counts one") << "a😀b" << 3 << 2 << "a😀";
        QTest::newRow("never half a pair") << "ab😀c" << 4 << 3 << "ab😀";
        QTest::newRow("rare kanji") << "𠮷野家" << 3 << 1 << "𠮷";
        QTest::newRow("keep more than there is") << "ab" << 2 << 5 << "ab";
        QTest::newRow("lone surrogate counts one")
            << QString(QChar(0xD83D)) + u"x"_s << 2 << 1 << QString(QChar(0xD83D));
    }

    void charactersCountPairsAsOne() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, keep);
        QFETCH(QString, kept);
        QCOMPARE(characterCount(text), count);
        QCOMPARE(firstCharacters(text, keep), kept);
    }

    void scheduleCaptions() {
        // Numbers are not padded with zeros: 0 seconds is shown as "0", not "00".
        QCOMPARE(clockTimeCaption(7, 30, 0), QStringLiteral("7 時30 分0 秒"));
        QCOMPARE(countdownCaption(1, 0, 30), QStringLiteral("1 時間0 分30 秒"));
        // The sign belongs to the hours alone; minutes and seconds are passed and shown as
        // positive numbers.
        QCOMPARE(countdownCaption(-1, 59, 59), QStringLiteral("-1 時間59 分59 秒"));
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "test_number_text.moc"
