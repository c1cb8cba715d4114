#include "sampleshape.h"
#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestToolsRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exitStatuses_data();
    void exitStatuses();
    void helpListsExitStatuses();
    void framesFollowTheItemClock_data();
    void framesFollowTheItemClock();
    void overridesReachThePixels();
    void sizeScalesAndCentres();
    void sheetHoldsEveryFrame();
    void exportWritesTheEditedText();
    void frameSvgIsTheComposedStill();
    void readsStandardInput();

private:
    QString m_out;
    QTemporaryDir m_dir;
};

namespace {

const QString Render = QStringLiteral(TINYSVG_RENDER_BINARY);

// One square, 20 units wide, filled red: the smallest shape that draws.
const char *const Square = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20" fill="#ff0000"/>
</svg>)";

bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QString describe(QColor color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

void TestToolsRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_out = m_dir.path();
    QVERIFY2(QFile::exists(Render), qPrintable(Render));
}

void TestToolsRender::exitStatuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");

    const QString out = m_dir.path() + QStringLiteral("/status.png");
    const QByteArray square(Square);
    const QStringList fromStdin{QStringLiteral("-"), QStringLiteral("-o"), out};
    QTest::newRow("renders") << fromStdin << square << 0;
    QTest::newRow("no input file") << QStringList{QStringLiteral("-o"), out} << QByteArray() << 2;
    QTest::newRow("unknown option") << (fromStdin + QStringList{QStringLiteral("--glow")}) << square << 2;
    QTest::newRow("nothing to write") << QStringList{QStringLiteral("-")} << square << 2;
    QTest::newRow("bad colour") << (fromStdin + QStringList{QStringLiteral("--fill"), QStringLiteral("reddish")})
                                << square << 2;
    QTest::newRow("opacity above 255")
        << (fromStdin + QStringList{QStringLiteral("--fill-opacity"), QStringLiteral("300")}) << square << 2;
    QTest::newRow("bad size") << (fromStdin + QStringList{QStringLiteral("--size"), QStringLiteral("20by20")})
                              << square << 2;
    QTest::newRow("negative time") << (fromStdin + QStringList{QStringLiteral("--time"), QStringLiteral("0,-5")})
                                   << square << 2;
    QTest::newRow("time and frames") << (fromStdin + QStringList{QStringLiteral("--time"), QStringLiteral("0"),
                                                                 QStringLiteral("--frames"), QStringLiteral("3")})
                                     << square << 2;
    QTest::newRow("bad point syntax") << (fromStdin + QStringList{QStringLiteral("--point"), QStringLiteral("0:1,2")})
                                      << square << 2;
    QTest::newRow("point the shape lacks")
        << (fromStdin + QStringList{QStringLiteral("--point"), QStringLiteral("0=1,2")}) << square << 2;
    QTest::newRow("point without id")
        << (fromStdin + QStringList{QStringLiteral("--point"), QStringLiteral("0=1,2")})
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <adjustablePoint posX="1" posY="1"/><rect width="20" height="20"/></svg>)")
        << 2;
    QTest::newRow("several frames, one name")
        << (fromStdin + QStringList{QStringLiteral("--frames"), QStringLiteral("3")}) << square << 2;
    QTest::newRow("unreadable file") << QStringList{m_dir.path() + QStringLiteral("/missing.svg"),
                                                    QStringLiteral("-o"), out}
                                     << QByteArray() << 3;
    QTest::newRow("not XML") << fromStdin << QByteArray("<svg><rect></svg>") << 4;
    QTest::newRow("empty input") << fromStdin << QByteArray() << 4;
    QTest::newRow("renderer rejects") << fromStdin << QByteArray("<html><body/></html>") << 5;
    QTest::newRow("no viewBox")
        << fromStdin << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"/>)") << 5;
    QTest::newRow("output not writable")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("/dev/null/frame.png")} << square
        << 6;
}

void TestToolsRender::exitStatuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    const ToolRun run = runTool(Render, arguments, input);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, status);
    if (status == 0) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    } else {
        // One line that names the tool.
        QVERIFY2(run.err.startsWith("tinysvg-render: ") && run.err.count('\n') == 1, run.err.constData());
    }
}

void TestToolsRender::helpListsExitStatuses()
{
    const ToolRun run = runTool(Render, {QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    for (const char *line : {"  2  bad option", "  3  the input cannot be read", "  4  the input is not",
                             "  5  Qt's SVG renderer rejects", "  6  an output file cannot be written"})
        QVERIFY2(run.out.contains(line), line);
    QVERIFY(run.out.contains("animateTransform"));
}

void TestToolsRender::framesFollowTheItemClock_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QColor>("centre");
    // The fade runs over 2 s; the item then holds its full view.
    QTest::newRow("start, red") << QStringLiteral("0") << QColor(0xe0, 0x32, 0x2d);
    QTest::newRow("halfway") << QStringLiteral("1s") << QColor(0x86, 0x4e, 0x86);
    QTest::newRow("end, blue") << QStringLiteral("2000ms") << QColor(0x2d, 0x6b, 0xe0);
    QTest::newRow("in the hold") << QStringLiteral("2.8s") << QColor(0x2d, 0x6b, 0xe0);
}

void TestToolsRender::framesFollowTheItemClock()
{
    QFETCH(QString, time);
    QFETCH(QColor, centre);
    const QString path = m_out + QStringLiteral("/fade-%1.png").arg(QTest::currentDataTag());
    const ToolRun run =
        runTool(Render, {shape("colour-fade"), QStringLiteral("--time"), time, QStringLiteral("-o"), path});
    QCOMPARE(run.exitCode, 0);
    const QImage frame(path);
    QCOMPARE(frame.size(), QSize(120, 120));
    QVERIFY2(near(frame.pixelColor(60, 60), centre), qPrintable(describe(frame.pixelColor(60, 60))));
    QCOMPARE(frame.pixelColor(2, 2).alpha(), 0); // outside the tile: transparent
}

void TestToolsRender::overridesReachThePixels()
{
    // The badge's gradient follows the fill colour; the star keeps its white
    // (retain marker); the outline takes the outline colour.
    const QString path = m_out + QStringLiteral("/badge.png");
    const ToolRun run = runTool(Render, {shape("gradient-badge"), QStringLiteral("--fill"), QStringLiteral("#e04020"),
                                         QStringLiteral("--stroke"), QStringLiteral("lime"), QStringLiteral("-o"), path});
    QCOMPARE(run.exitCode, 0);
    const QImage badge(path);
    QVERIFY2(near(badge.pixelColor(60, 14), QColor(0xe0, 0x40, 0x20), 12), qPrintable(describe(badge.pixelColor(60, 14))));
    QVERIFY2(near(badge.pixelColor(60, 60), Qt::white), qPrintable(describe(badge.pixelColor(60, 60))));
    QVERIFY2(near(badge.pixelColor(60, 9), QColor(0, 255, 0), 40), qPrintable(describe(badge.pixelColor(60, 9))));

    const QString halfPath = m_out + QStringLiteral("/badge-half.png");
    QCOMPARE(runTool(Render, {shape("gradient-badge"), QStringLiteral("--fill-opacity"), QStringLiteral("50%"),
                              QStringLiteral("-o"), halfPath})
                 .exitCode,
             0);
    const int alpha = QImage(halfPath).pixelColor(30, 60).alpha();
    QVERIFY2(alpha > 100 && alpha < 160, qPrintable(QString::number(alpha)));
}

void TestToolsRender::sizeScalesAndCentres()
{
    const QString path = m_out + QStringLiteral("/wide.png");
    const ToolRun run = runTool(Render, {QStringLiteral("-"), QStringLiteral("--size"), QStringLiteral("80x40"),
                                         QStringLiteral("--background"), QStringLiteral("white"), QStringLiteral("-o"),
                                         path},
                                QByteArray(Square));
    QCOMPARE(run.exitCode, 0);
    const QImage image(path);
    QCOMPARE(image.size(), QSize(80, 40));
    // The square becomes 40x40 in the middle; white bars on both sides.
    QVERIFY(near(image.pixelColor(40, 20), Qt::red));
    QVERIFY(near(image.pixelColor(10, 20), Qt::white));
    QVERIFY(near(image.pixelColor(70, 20), Qt::white));
}

void TestToolsRender::sheetHoldsEveryFrame()
{
    const QString path = m_out + QStringLiteral("/sheet.png");
    // Twenty frames: many enough for a progress bar, which stays off when
    // standard error is not a terminal.
    const ToolRun run = runTool(Render, {shape("colour-fade"), QStringLiteral("--frames"), QStringLiteral("20"),
                                         QStringLiteral("--columns"), QStringLiteral("5"), QStringLiteral("--sheet"),
                                         path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QImage sheet(path);
    // Five columns and four rows of 120x120 frames, with labels and margins.
    QVERIFY2(sheet.width() > 5 * 120 && sheet.width() < 5 * 120 + 100, qPrintable(QString::number(sheet.width())));
    QVERIFY2(sheet.height() > 4 * 120 && sheet.height() < 4 * 120 + 200, qPrintable(QString::number(sheet.height())));
}

void TestToolsRender::exportWritesTheEditedText()
{
    const QString path = m_out + QStringLiteral("/arrow-edited.svg");
    const ToolRun run = runTool(Render, {shape("arrow-point"), QStringLiteral("--fill"), QStringLiteral("red"),
                                         QStringLiteral("--fill-opacity"), QStringLiteral("128"), QStringLiteral("--point"),
                                         QStringLiteral("0=120,40"), QStringLiteral("--export"), path});
    QCOMPARE(run.exitCode, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("fill=\"#ff0000\"") && text.contains("fill-opacity=\"0.50\""), text.constData());
    QVERIFY2(text.contains("posX=\"120.00\"") && text.contains("posY=\"40.00\""), text.constData());
    QVERIFY(text.contains("head.posX")); // the references stay for the next edit
}

void TestToolsRender::frameSvgIsTheComposedStill()
{
    // At the full view the arrow's animations are frozen at their last keys,
    // computed from the moved point; the point references are replaced.
    const ToolRun arrow = runTool(Render, {shape("arrow-point"), QStringLiteral("--point"), QStringLiteral("0=120,40"),
                                           QStringLiteral("--frame-svg"), QStringLiteral("-")});
    QCOMPARE(arrow.exitCode, 0);
    QVERIFY2(arrow.out.contains("L 120.000,40.000") && arrow.out.contains("translate(120.000,40.000)"),
             arrow.out.constData());
    QVERIFY(!arrow.out.contains("head.pos"));
    QVERIFY(arrow.out.trimmed().endsWith("</svg>"));

    // The library's colour animation is written in; the renderer's rotation stays an element.
    const QString pattern = m_out + QStringLiteral("/spin-{n}.svg");
    const ToolRun spin = runTool(Render, {shape("spinner-sync"), QStringLiteral("--time"), QStringLiteral("0,1000"),
                                          QStringLiteral("--frame-svg"), pattern});
    QCOMPARE(spin.exitCode, 0);
    QFile half(m_out + QStringLiteral("/spin-0001.svg"));
    QVERIFY(half.open(QIODevice::ReadOnly));
    const QByteArray text = half.readAll();
    QVERIFY2(text.contains("fill=\"#2563eb\""), text.constData());
    QVERIFY(text.contains("<animateTransform"));

    const ToolRun two = runTool(Render, {shape("spinner-sync"), QStringLiteral("--time"), QStringLiteral("0,1000"),
                                         QStringLiteral("--frame-svg"), QStringLiteral("-")});
    QCOMPARE(two.exitCode, 2);
}

void TestToolsRender::readsStandardInput()
{
    const ToolRun run = runTool(Render, {QStringLiteral("-"), QStringLiteral("--export"), QStringLiteral("-"),
                                         QStringLiteral("--stroke-width"), QStringLiteral("3")},
                                QByteArray(Square));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("<svg") && run.out.contains("stroke-width=\"3\""), run.out.constData());
}

QTEST_GUILESS_MAIN(TestToolsRender)
#include "tst_toolsrender.moc"
