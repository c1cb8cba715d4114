/*
 * Reads lists of numbers and arc flags from text, and checks both what was read and what was left
 * over. The number test runs a table in which a row gives the text, the syntax, the expected
 * numbers and the rest where reading stops. Most rows hold for both syntaxes; the last four show
 * where the two part. The flag test calls one reader step by step, so its order of calls follows
 * the text.
 */
#include "timing/numberreader.h"

#include <QtTest>

// Qt Test carries table values in a QVariant, so the enum has to be a known meta type before it
// can be a column.
Q_DECLARE_METATYPE(NumberReader::Syntax)

class TestNumberReader : public QObject
{
    Q_OBJECT

private slots:
    void separatedNumbers_data();
    void separatedNumbers();
    void flagsTouchNumbers();
};

void TestNumberReader::separatedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberReader::Syntax>("syntax");
    QTest::addColumn<QVector<double>>("numbers");
    QTest::addColumn<QString>("rest");

    const auto value = NumberReader::Syntax::Value;
    const auto path = NumberReader::Syntax::Path;
    for (const auto syntax : {value, path}) {
        const char *name = syntax == value ? "value" : "path";
        // A sign starts a new number without a separator, so 10-5.5e1 is 10 and -55. The e of "em"
        // has no digits after it, so it is left as a unit instead of being taken for an exponent.
        QTest::addRow("signs, exponent, unit (%s)", name)
            << QStringLiteral("10-5.5e1,3 1em") << syntax << QVector<double>{10, -55, 3, 1} << QStringLiteral("em");
        QTest::addRow("one comma between (%s)", name)
            << QStringLiteral(" +.5,,1") << syntax << QVector<double>{0.5} << QStringLiteral(",1");
        // 1e400 is beyond the largest double, about 1.8e308. The failed read takes nothing, and
        // the 2 behind it isn't reached.
        QTest::addRow("overflow stops (%s)", name)
            << QStringLiteral("1e400 2") << syntax << QVector<double>{} << QStringLiteral("1e400 2");
    }
    // The two syntaxes differ in a point without digits after it and in
    // white space beyond XML's.
    QTest::addRow("trailing point, value") << QStringLiteral("1.e5") << value << QVector<double>{1}
                                          << QStringLiteral(".e5");
    QTest::addRow("trailing point, path") << QStringLiteral("1.e5") << path << QVector<double>{100000} << QString();
    QTest::addRow("no-break space, value") << QStringLiteral("1\u00a02") << value << QVector<double>{1, 2}
                                           << QString();
    QTest::addRow("no-break space, path") << QStringLiteral("1\u00a02") << path << QVector<double>{1}
                                          << QStringLiteral("\u00a02");
}

void TestNumberReader::separatedNumbers()
{
    QFETCH(QString, text);
    QFETCH(NumberReader::Syntax, syntax);
    QFETCH(QVector<double>, numbers);
    QFETCH(QString, rest);

    NumberReader reader(text, syntax);
    QVector<double> read;
    double number = 0;
    while (reader.separatedNumber(&number))
        read.append(number);
    QCOMPARE(read, numbers);
    // The rest shows where the failed read left the reader, which the numbers alone can't tell.
    QCOMPARE(reader.rest().toString(), rest);
}

void TestNumberReader::flagsTouchNumbers()
{
    // Arc flags need no separator: "0 1 5" may be written "015".
    NumberReader reader(QStringLiteral(" 0,15 2"), NumberReader::Syntax::Path);
    // The flags start out as the opposite of what is expected, so a read that succeeds without
    // storing its result fails below.
    bool large = true;
    bool sweep = false;
    double x = 0;
    QVERIFY(reader.separatedFlag(&large));
    QVERIFY(reader.separatedFlag(&sweep));
    QVERIFY(reader.separatedNumber(&x));
    QCOMPARE(large, false);
    QCOMPARE(sweep, true);
    QCOMPARE(x, 5.0);
    QVERIFY(!reader.separatedFlag(&large)); // "2" is no flag
    QCOMPARE(reader.rest().toString(), QStringLiteral("2"));
}

// Reading text needs no application object, so none is created.
QTEST_APPLESS_MAIN(TestNumberReader)
#include "tst_numberreader.moc"
