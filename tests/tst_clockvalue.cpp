/*
 * Pins down how time values of animations are read into int milliseconds. The grammar table feeds
 * single texts to SvgDocument::parseClockValue(), and the interval table feeds a begin and a dur
 * to ClockValue::parseInterval(), which returns begin and begin plus dur. Text outside the
 * accepted forms reads as 0 instead of reporting an error, and values beyond the int range stop at
 * its limits.
 */
#include "document/clockvalue.h"
#include "document/svgdocument.h"

#include <QtTest>

#include <limits>

class TestClockValue : public QObject
{
    Q_OBJECT
private slots:
    void grammar_data();
    void grammar();
    void interval_data();
    void interval();
};

namespace {
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();
}

void TestClockValue::grammar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ms");

    QTest::newRow("milliseconds") << "250ms" << 250;
    QTest::newRow("blanks around") << " \t250ms\n " << 250;
    QTest::newRow("seconds") << "1.5s" << 1500;
    QTest::newRow("no unit is seconds") << "1.5" << 1500;
    QTest::newRow("integer seconds") << "2" << 2000;
    QTest::newRow("2s") << "2s" << 2000;
    QTest::newRow("2ms") << "2ms" << 2;
    // The fraction is cut off after conversion to milliseconds: 0.0019 s is 1.9 ms and gives 1,
    // where rounding would give 2.
    QTest::newRow("truncated, not rounded") << "0.0019s" << 1;
    QTest::newRow("0.0005s") << "0.0005s" << 0;
    QTest::newRow("0.0015s") << "0.0015s" << 1;
    QTest::newRow("fractional ms") << "1.9ms" << 1;
    QTest::newRow("negative seconds") << "-0.5s" << -500;
    QTest::newRow("negative, no unit") << "-1.5" << -1500;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unit alone ms") << "ms" << 0;
    QTest::newRow("unit alone s") << "s" << 0;
    QTest::newRow("indefinite") << "indefinite" << 0;
    // Clock forms with colons, min, h, upper-case units, lists and events are not part of the
    // accepted grammar, so they read as 0.
    QTest::newRow("colon clock") << "00:00:02" << 0;
    QTest::newRow("minutes") << "2min" << 0;
    QTest::newRow("hours") << "1h" << 0;
    QTest::newRow("upper-case S") << "2S" << 0;
    QTest::newRow("upper-case MS") << "500MS" << 0;
    QTest::newRow("value list") << "0s;2s" << 0;
    QTest::newRow("event value") << "rect1.click" << 0;

    // Beyond the int range the product saturates; not-a-number reads 0.
    QTest::newRow("huge seconds") << "1e12s" << IntMax;
    QTest::newRow("huge negative") << "-3e9ms" << IntMin;
    QTest::newRow("int max exactly") << "2147483647ms" << IntMax;
    QTest::newRow("just beyond int max") << "2147483648ms" << IntMax;
    QTest::newRow("inf") << "inf" << IntMax;
    // The trailing s is the unit, which leaves -inf as the number.
    QTest::newRow("-inf s") << "-infs" << IntMin;
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("NaN ms") << "NaNms" << 0;
    QTest::newRow("overflowing exponent is no number") << "1e400" << 0;
}

void TestClockValue::grammar()
{
    QFETCH(QString, text);
    QFETCH(int, ms);
    QCOMPARE(SvgDocument::parseClockValue(text), ms);
}

void TestClockValue::interval_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("dur");
    QTest::addColumn<int>("beginMs");
    QTest::addColumn<int>("endMs");

    QTest::newRow("begin and dur") << "1s" << "3s" << 1000 << 4000;
    QTest::newRow("no dur ends at begin") << "1s" << "" << 1000 << 1000;
    QTest::newRow("neither") << "" << "" << 0 << 0;
    QTest::newRow("negative begin") << "-500ms" << "1s" << -500 << 500;
    // Each value fits on its own, 2000000 s being 2000000000 ms, but the sum of 4000000000 exceeds
    // 2147483647 and must not wrap to a negative end.
    QTest::newRow("sum saturates") << "2000000s" << "2000000s" << 2000000000 << IntMax;
    QTest::newRow("negative sum saturates") << "-2000000s" << "-2000000s" << -2000000000 << IntMin;
}

void TestClockValue::interval()
{
    QFETCH(QString, begin);
    QFETCH(QString, dur);
    QFETCH(int, beginMs);
    QFETCH(int, endMs);
    // Both start from a value that no row expects, so an output left unwritten fails even in the
    // rows that expect 0.
    int b = 12345;
    int e = 12345;
    ClockValue::parseInterval(begin, dur, b, e);
    QCOMPARE(b, beginMs);
    QCOMPARE(e, endMs);
}

QTEST_MAIN(TestClockValue)
#include "tst_clockvalue.moc"
