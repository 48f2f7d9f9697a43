/*
 * Pins down how a number is squeezed into four characters: it is written as a plain decimal, to 7
 * significant digits for a float and 15 for a double, and then cut after the fourth character
 * without rounding. Sign and decimal point each take up a place.
 */
#include "core/four_char_text.h"

#include <QTest>

using namespace tw;

class FourCharTextTest : public QObject {
    Q_OBJECT

private slots:
    void singlePrecision_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("100") << 100.0f << "100";
        QTest::newRow("12.5") << 12.5f << "12.5";
        // The cut gives 66.6, where rounding to one decimal would give 66.7.
        QTest::newRow("66.66667") << 66.66667f << "66.6";
        QTest::newRow("two thirds of 100") << 100.0f * (2.0f / 3.0f) << "66.6";
        QTest::newRow("8.333334") << 8.333334f << "8.33";
        QTest::newRow("3.296875") << 3.296875f << "3.29";
        QTest::newRow("12.345") << 12.345f << "12.3";
        // The point is kept even when it comes last.
        QTest::newRow("123.456") << 123.456f << "123.";
        QTest::newRow("1234.5") << 1234.5f << "1234";
        // Digits before the point are cut as well: 12345.6 shows as 1234.
        QTest::newRow("12345.6") << 12345.6f << "1234";
        QTest::newRow("0.0625") << 0.0625f << "0.06";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("below one") << 0.5f << "0.5";
        QTest::newRow("tiny") << 0.000123f << "0.00";
        QTest::newRow("negative") << -1.5f << "-1.5";
        QTest::newRow("negative below one") << -0.25f << "-0.2";
        QTest::newRow("cut never rounds") << 9.999f << "9.99";
        QTest::newRow("seven digits round first") << 99.999999f << "100";
        // Written with an exponent this would begin "3e+0"; the plain form 3000000000 is cut to
        // 3000.
        QTest::newRow("huge stays plain") << 3.0e9f << "3000";
    }

    void singlePrecision() {
        QFETCH(float, value);
        QFETCH(QString, shown);
        QCOMPARE(fourCharText(value), shown);
    }

    void doublePrecision_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12.345") << 12.345 << "12.3";
        QTest::newRow("123.456") << 123.456 << "123.";
        QTest::newRow("12345.6") << 12345.6 << "1234";
        QTest::newRow("percent of worked example") << 3.296875 / 12.3 * 100 << "26.8";
        // The sum is 0.30000000000000004. Fifteen digits make it 0.3, where seventeen would leave
        // "0.30" after the cut.
        QTest::newRow("fifteen digits round away noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("negative") << -12.75 << "-12.";
    }

    void doublePrecision() {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(fourCharText(value), shown);
    }

    void plainDecimalHasNoExponent() {
        QCOMPARE(plainDecimalText(1.0e20, 15), QStringLiteral("100000000000000000000"));
        QCOMPARE(plainDecimalText(0.0000125, 7), QStringLiteral("0.0000125"));
        // Widened to double, the float is about 66.6666718; seven digits bring back the short
        // form.
        QCOMPARE(plainDecimalText(static_cast<double>(66.66667f), 7), QStringLiteral("66.66667"));
    }
};

QTEST_APPLESS_MAIN(FourCharTextTest)
#include "test_four_char_text.moc"
