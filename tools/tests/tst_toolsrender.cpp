#include "sampleshape.h"
#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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
    void writeErrorsAreFailures_data();
    void writeErrorsAreFailures();
    void imagesTakeTheFormatOfTheirName();
    void decodesByTheDeclaredEncoding_data();
    void decodesByTheDeclaredEncoding();
    void pointMovesStayInTheDragRectangle();
    void pointIsNamedByIndexOrId_data();
    void pointIsNamedByIndexOrId();
    void sizeOptionsKeepTheAspect_data();
    void sizeOptionsKeepTheAspect();
    void backgroundFollowsTheFormat_data();
    void backgroundFollowsTheFormat();
    void frameGoesToStandardOutputUnlessATerminal();
    void fractionalOutlineWidthIsRounded();
    void overridesThatReachNothingAreNoted_data();
    void overridesThatReachNothingAreNoted();
    void documentTimeBypassesTheItemClock();
    void browserTimingPlaysTheDocumentClock_data();
    void browserTimingPlaysTheDocumentClock();

private:
    QString m_out;
    QTemporaryDir m_dir;
};

namespace {

const QString Render = QStringLiteral(TINYSVG_RENDER_BINARY);
// What the tool calls itself in messages: its own file name (tinysvg-render-qt6 in a Qt 6 build).
const QByteArray RenderName = QFileInfo(Render).fileName().toUtf8();

// One square, 20 units wide, filled red: the smallest shape that draws.
const char *const Square = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20" fill="#ff0000"/>
</svg>)";

bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// A document whose own size is far beyond what an image can hold.
const char *const Huge = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100000 100000">
  <rect width="50000" height="50000" fill="#ff0000"/>
</svg>)";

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
    QTest::newRow("no output named, a pipe takes the frame") << QStringList{QStringLiteral("-")} << square << 0;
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
    QTest::newRow("point id the shape lacks")
        << QStringList{shape("arrow-point"), QStringLiteral("--point"), QStringLiteral("tail=1,2"),
                       QStringLiteral("--export"), QStringLiteral("-")}
        << QByteArray() << 2;
    QTest::newRow("size and zoom")
        << (fromStdin + QStringList{QStringLiteral("--size"), QStringLiteral("40"), QStringLiteral("--zoom"),
                                    QStringLiteral("2")})
        << square << 2;
    QTest::newRow("width and size")
        << (fromStdin + QStringList{QStringLiteral("-w"), QStringLiteral("40"), QStringLiteral("--size"),
                                    QStringLiteral("40x40")})
        << square << 2;
    QTest::newRow("width of 0") << (fromStdin + QStringList{QStringLiteral("-w"), QStringLiteral("0")}) << square << 2;
    QTest::newRow("zoom beyond the largest frame")
        << (fromStdin + QStringList{QStringLiteral("--zoom"), QStringLiteral("1000")}) << square << 2;
    QTest::newRow("height beyond the largest frame")
        << (fromStdin + QStringList{QStringLiteral("-h"), QStringLiteral("20000")}) << square << 2;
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
    QTest::newRow("viewBox not finite")
        << fromStdin << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 NaN NaN"/>)") << 5;
    QTest::newRow("viewBox beyond the renderer")
        << fromStdin << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e10 1e10"/>)") << 5;
    QTest::newRow("viewBox of 1e308")
        << fromStdin << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e308 1e308"/>)") << 5;
    QTest::newRow("output not writable")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("/dev/null/frame.png")} << square
        << 6;
    QTest::newRow("frame to a full device")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("/dev/full")} << square << 6;
    QTest::newRow("export to a full device")
        << QStringList{QStringLiteral("-"), QStringLiteral("--export"), QStringLiteral("/dev/full")} << square << 6;
    QTest::newRow("frame svg to a full device")
        << QStringList{QStringLiteral("-"), QStringLiteral("--frame-svg"), QStringLiteral("/dev/full")} << square
        << 6;
    QTest::newRow("missing folder")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), m_dir.path() + QStringLiteral("/made-up/x.png")}
        << square << 6;
    QTest::newRow("image format nobody writes")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), m_dir.path() + QStringLiteral("/x.svgz")} << square
        << 2;
    QTest::newRow("several frames to standard output")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--frames"),
                       QStringLiteral("2")}
        << square << 2;
    QTest::newRow("two outputs to standard output")
        << QStringList{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--export"),
                       QStringLiteral("-")}
        << square << 2;
    QTest::newRow("one time twice, named by time")
        << QStringList{QStringLiteral("-"), QStringLiteral("--time"), QStringLiteral("0,0"), QStringLiteral("-o"),
                       m_dir.path() + QStringLiteral("/twice-{t}.png")}
        << square << 2;
    QTest::newRow("one time twice, frame svg named by time")
        << QStringList{QStringLiteral("-"), QStringLiteral("--time"), QStringLiteral("5,5"),
                       QStringLiteral("--frame-svg"), m_dir.path() + QStringLiteral("/twice-{t}.svg")}
        << square << 2;
    QTest::newRow("document time and item time")
        << (fromStdin + QStringList{QStringLiteral("--time"), QStringLiteral("0"), QStringLiteral("--document-time"),
                                    QStringLiteral("0")})
        << square << 2;
    QTest::newRow("playback in the browser timing model")
        << (fromStdin + QStringList{QStringLiteral("--timing"), QStringLiteral("browser"), QStringLiteral("--playback"),
                                    QStringLiteral("3000")})
        << square << 2;
    QTest::newRow("unknown timing model")
        << (fromStdin + QStringList{QStringLiteral("--timing"), QStringLiteral("web")}) << square << 2;
    QTest::newRow("browser timing model renders")
        << (fromStdin + QStringList{QStringLiteral("--timing"), QStringLiteral("browser")}) << square << 0;
    QTest::newRow("size too large") << (fromStdin + QStringList{QStringLiteral("--size"), QStringLiteral("100000x100000")})
                                    << square << 2;
    QTest::newRow("contact sheet too large")
        << QStringList{QStringLiteral("-"), QStringLiteral("--size"), QStringLiteral("16384x16384"),
                       QStringLiteral("--frames"), QStringLiteral("4"), QStringLiteral("--sheet"),
                       m_dir.path() + QStringLiteral("/huge-sheet.png")}
        << square << 2;
    QTest::newRow("document too large to draw at its size") << fromStdin << QByteArray(Huge) << 5;
    QTest::newRow("huge document drawn at a size")
        << (fromStdin + QStringList{QStringLiteral("--size"), QStringLiteral("50x50")}) << QByteArray(Huge) << 0;
    QTest::newRow("huge document drawn at a width")
        << (fromStdin + QStringList{QStringLiteral("-w"), QStringLiteral("50")}) << QByteArray(Huge) << 0;
    QTest::newRow("not UTF-8 and no declaration")
        << fromStdin << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\"><title>caf\xe9</title>"
                                   "<rect width=\"20\" height=\"20\"/></svg>")
        << 4;
    QTest::newRow("encoding nobody knows")
        << fromStdin << (QByteArray("<?xml version=\"1.0\" encoding=\"x-made-up\"?>") + square) << 4;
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
        // One line that names the tool, and no painter noise.
        QVERIFY2(run.err.startsWith(RenderName + ": ") && run.err.count('\n') == 1, run.err.constData());
    }
    // A refused output leaves nothing behind, not even a folder.
    QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/made-up")));
    if (QByteArray(QTest::currentDataTag()).startsWith("viewBox "))
        QVERIFY2(run.err == RenderName + ": standard input has no usable viewBox on its svg element, so nothing "
                                         "would be drawn\n",
                 run.err.constData());
    if (QTest::currentDataTag() == QByteArrayLiteral("document too large to draw at its size"))
        QVERIFY2(run.err.contains("too large: 100000×100000 px, use --size"), run.err.constData());
    if (QTest::currentDataTag() == QByteArrayLiteral("playback in the browser timing model"))
        QVERIFY2(run.err.contains("--playback has no meaning in the browser timing model"), run.err.constData());
    if (QTest::currentDataTag() == QByteArrayLiteral("unknown timing model"))
        QVERIFY2(run.err.contains("--timing web: not a timing model"), run.err.constData());
    if (QTest::currentDataTag() == QByteArrayLiteral("no output named, a pipe takes the frame"))
        QVERIFY(QImage::fromData(run.out, "PNG").size() == QSize(20, 20));
    if (QTest::currentDataTag() == QByteArrayLiteral("zoom beyond the largest frame"))
        QVERIFY2(run.err.contains("--zoom 1000: the frame would be 20000×20000 px"), run.err.constData());
    if (QTest::currentDataTag() == QByteArrayLiteral("not UTF-8 and no declaration"))
        QVERIFY2(run.err.contains("not valid UTF-8 (declare its encoding)"), run.err.constData());
}

void TestToolsRender::helpListsExitStatuses()
{
    const ToolRun run = runTool(Render, {QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    for (const char *line : {"  2  bad option", "  3  the input cannot be read", "  4  the input is not",
                             "  5  Qt's SVG renderer rejects", "  6  an output file cannot be written"})
        QVERIFY2(run.out.contains(line), line);
    QVERIFY(run.out.contains("animateTransform"));
    QVERIFY(run.out.contains("--timing <model>") && run.out.contains("The browser\nmodel plays SMIL as web browsers do"));
    // -h is the height, as in image converters; help keeps its long name.
    QVERIFY(run.out.contains("-h, --height <px>") && run.out.contains("  --help "));
    QVERIFY(run.out.startsWith("Usage: " + Render.toUtf8()));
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

    // The library's colour animation is written in; the renderer's rotation
    // stays an element, stilled at the frame's time.
    const QString pattern = m_out + QStringLiteral("/spin-{n}.svg");
    const ToolRun spin = runTool(Render, {shape("spinner-sync"), QStringLiteral("--time"), QStringLiteral("0,1000"),
                                          QStringLiteral("--frame-svg"), pattern});
    QCOMPARE(spin.exitCode, 0);
    QFile half(m_out + QStringLiteral("/spin-0001.svg"));
    QVERIFY(half.open(QIODevice::ReadOnly));
    const QByteArray text = half.readAll();
    QVERIFY2(text.contains("fill=\"#2563eb\""), text.constData());
    QVERIFY(text.contains("<animateTransform"));
    QVERIFY2(text.contains("begin=\"-1073741824ms\" dur=\"1ms\""), text.constData());
    QVERIFY(!text.contains("<animate "));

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

void TestToolsRender::writeErrorsAreFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("export") << QStringList{QStringLiteral("--export"), QStringLiteral("-")};
    QTest::newRow("frame svg") << QStringList{QStringLiteral("--frame-svg"), QStringLiteral("-")};
    QTest::newRow("frame") << QStringList{QStringLiteral("-o"), QStringLiteral("-")};
}

void TestToolsRender::writeErrorsAreFailures()
{
    // Standard output on a full device: the write fails when it is flushed.
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(Render, QStringList{QStringLiteral("-")} + arguments, QByteArray(Square),
                                QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 6);
    QVERIFY2(run.err.startsWith(RenderName + ": cannot write standard output: ") && run.err.count('\n') == 1,
             run.err.constData());
}

void TestToolsRender::imagesTakeTheFormatOfTheirName()
{
    // "-o -" writes the image to standard output (PNG).
    const ToolRun png = runTool(Render, {QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-")},
                                QByteArray(Square));
    QCOMPARE(png.exitCode, 0);
    QVERIFY(png.out.startsWith("\x89PNG\r\n"));
    const QImage frame = QImage::fromData(png.out, "PNG");
    QCOMPARE(frame.size(), QSize(20, 20));
    QVERIFY(near(frame.pixelColor(10, 10), Qt::red));
    QVERIFY(!QFileInfo::exists(QStringLiteral("-")));

    // A file's extension names its format, for frames and for the sheet.
    const QString jpeg = m_out + QStringLiteral("/frame.jpg");
    const QString bmp = m_out + QStringLiteral("/sheet.bmp");
    QCOMPARE(runTool(Render, {QStringLiteral("-"), QStringLiteral("--time"), QStringLiteral("0"), QStringLiteral("-o"), jpeg,
                              QStringLiteral("--sheet"), bmp},
                     QByteArray(Square))
                 .exitCode,
             0);
    for (const auto &[path, magic] : {std::pair<QString, QByteArray>{jpeg, QByteArray("\xff\xd8\xff")},
                                      std::pair<QString, QByteArray>{bmp, QByteArray("BM")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.read(magic.size()) == magic, qPrintable(path));
    }
    QVERIFY(near(QImage(jpeg).pixelColor(10, 10), Qt::red, 12));
}

void TestToolsRender::decodesByTheDeclaredEncoding_data()
{
    QTest::addColumn<QByteArray>("input");
    const QString text = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\"><title>caf\u00e9</title>"
        "<rect width=\"20\" height=\"20\"/></svg>");
    QTest::newRow("Latin-1, declared") << (QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")
                                           + text.toLatin1());
    QTest::newRow("windows-1252, declared, single quotes")
        << (QByteArray("<?xml version='1.0' encoding='windows-1252'?>\n") + text.toLatin1());
    QTest::newRow("UTF-8 with a byte order mark") << (QByteArray("\xef\xbb\xbf") + text.toUtf8());
    QByteArray utf16("\xff\xfe");
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + text;
    utf16.append(reinterpret_cast<const char *>(declared.utf16()), declared.size() * 2);
    QTest::newRow("UTF-16 with a byte order mark") << utf16;
    // Without a mark, the first bytes tell UTF-16 and UTF-32 and their byte
    // order, as XML readers tell them (code units of the text, which has no
    // character beyond U+FFFF).
    const auto encoded = [](const QString &plain, int width, bool bigEndian) {
        QByteArray bytes;
        for (const uint code : plain.toUcs4()) {
            for (int i = 0; i < width; ++i)
                bytes.append(char((code >> (8 * (bigEndian ? width - 1 - i : i))) & 0xff));
        }
        return bytes;
    };
    for (const int width : {2, 4}) {
        for (const bool bigEndian : {false, true}) {
            const QString encoding = QStringLiteral("UTF-%1").arg(width * 8);
            QTest::newRow(qPrintable(QStringLiteral("%1%2 without a byte order mark")
                                         .arg(encoding, bigEndian ? QStringLiteral("BE") : QStringLiteral("LE"))))
                << encoded(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding) + text, width,
                           bigEndian);
        }
    }
}

void TestToolsRender::decodesByTheDeclaredEncoding()
{
    QFETCH(QByteArray, input);
    const ToolRun run = runTool(Render, {QStringLiteral("-"), QStringLiteral("--export"), QStringLiteral("-")}, input);
    QCOMPARE(run.exitCode, 0);
    // The exported text is UTF-8 and says so wherever it declares an encoding.
    QVERIFY2(run.out.contains("<title>caf\xc3\xa9</title>"), run.out.constData());
    QVERIFY2(!run.out.contains("ISO-8859-1") && !run.out.contains("windows-1252") && !run.out.contains("UTF-16"),
             run.out.constData());
}

void TestToolsRender::pointMovesStayInTheDragRectangle()
{
    // The head may be dragged within x 100..185, y 30..70 (tinysvg-check says so).
    const ToolRun run = runTool(Render, {shape("arrow-point"), QStringLiteral("--point"), QStringLiteral("0=190,80"),
                                         QStringLiteral("--export"), QStringLiteral("-")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("posX=\"185.00\"") && run.out.contains("posY=\"70.00\""), run.out.constData());
    QVERIFY2(run.err.contains("clamped to 185,70"), run.err.constData());

    const ToolRun inside = runTool(Render, {shape("arrow-point"), QStringLiteral("--point"), QStringLiteral("0=120,40"),
                                            QStringLiteral("--export"), QStringLiteral("-")});
    QVERIFY(inside.out.contains("posX=\"120.00\""));
    QVERIFY2(inside.err.isEmpty(), inside.err.constData());
}

void TestToolsRender::pointIsNamedByIndexOrId_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QByteArray>("note");
    // The arrow's one point is "head", dragged within x 100..185, y 30..70.
    QTest::newRow("index") << QStringLiteral("0=120,40") << QByteArray();
    QTest::newRow("id") << QStringLiteral("head=120,40") << QByteArray();
    QTest::newRow("id, clamped") << QStringLiteral("head=190,40")
                                 << QByteArray("--point head=190,40: clamped to 185,40");
}

void TestToolsRender::pointIsNamedByIndexOrId()
{
    QFETCH(QString, point);
    QFETCH(QByteArray, note);
    const ToolRun run =
        runTool(Render, {shape("arrow-point"), QStringLiteral("--point"), point, QStringLiteral("--export"),
                         QStringLiteral("-")});
    QCOMPARE(run.exitCode, 0);
    const char *const x = note.isEmpty() ? "posX=\"120.00\"" : "posX=\"185.00\"";
    QVERIFY2(run.out.contains(x) && run.out.contains("posY=\"40.00\""), run.out.constData());
    QVERIFY2(note.isEmpty() ? run.err.isEmpty() : run.err.contains(note), run.err.constData());
}

void TestToolsRender::sizeOptionsKeepTheAspect_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::newRow("natural") << QStringList() << QSize(200, 100);
    QTest::newRow("--size WxH, fitted and centred")
        << QStringList{QStringLiteral("--size"), QStringLiteral("80x80")} << QSize(80, 80);
    QTest::newRow("--size N, a box the shape fits in")
        << QStringList{QStringLiteral("--size"), QStringLiteral("80")} << QSize(80, 40);
    QTest::newRow("-w, the height from the aspect")
        << QStringList{QStringLiteral("-w"), QStringLiteral("100")} << QSize(100, 50);
    QTest::newRow("-h, the width from the aspect")
        << QStringList{QStringLiteral("-h"), QStringLiteral("50")} << QSize(100, 50);
    QTest::newRow("--height, long name")
        << QStringList{QStringLiteral("--height"), QStringLiteral("200")} << QSize(400, 200);
    QTest::newRow("-w and -h, that size")
        << QStringList{QStringLiteral("-w"), QStringLiteral("80"), QStringLiteral("-h"), QStringLiteral("80")}
        << QSize(80, 80);
    QTest::newRow("--zoom") << QStringList{QStringLiteral("--zoom"), QStringLiteral("1.5")} << QSize(300, 150);
    QTest::newRow("--zoom, whole pixels of a product")
        << QStringList{QStringLiteral("--zoom"), QStringLiteral("1.1")} << QSize(220, 110);
}

void TestToolsRender::sizeOptionsKeepTheAspect()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    const QString path = m_out + QStringLiteral("/sized-%1.png").arg(QString::number(qHash(QTest::currentDataTag())));
    const ToolRun run = runTool(Render, QStringList{shape("arrow-point"), QStringLiteral("-o"), path} + options);
    QCOMPARE(run.exitCode, 0);
    const QImage image(path);
    QCOMPARE(image.size(), size);
    // The arrow (200x100) fitted and centred: its head, at (155, 50), is blue; the corner is empty.
    const double scale = std::min(size.width() / 200.0, size.height() / 100.0);
    const QPoint head(qRound((size.width() - 200 * scale) / 2 + 155 * scale),
                      qRound((size.height() - 100 * scale) / 2 + 50 * scale));
    QVERIFY2(near(image.pixelColor(head), QColor(0x1d, 0x4e, 0xd8), 12), qPrintable(describe(image.pixelColor(head))));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TestToolsRender::backgroundFollowsTheFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QColor>("corner"); // outside colour-fade's tile
    QTest::newRow("PNG keeps transparency") << QStringLiteral("bg.png") << QStringList() << QColor(Qt::transparent);
    QTest::newRow("JPEG on white") << QStringLiteral("bg.jpg") << QStringList() << QColor(Qt::white);
    QTest::newRow("BMP on white") << QStringLiteral("bg.bmp") << QStringList() << QColor(Qt::white);
    QTest::newRow("JPEG, a colour given")
        << QStringLiteral("bg-navy.jpg") << QStringList{QStringLiteral("--background"), QStringLiteral("navy")}
        << QColor(0, 0, 0x80);
    QTest::newRow("PNG, a colour given")
        << QStringLiteral("bg-lime.png") << QStringList{QStringLiteral("--background"), QStringLiteral("lime")}
        << QColor(0, 0xff, 0);
}

void TestToolsRender::backgroundFollowsTheFormat()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QColor, corner);
    const QString path = m_out + QLatin1Char('/') + name;
    const ToolRun run =
        runTool(Render, QStringList{shape("colour-fade"), QStringLiteral("--time"), QStringLiteral("0"),
                                    QStringLiteral("-o"), path}
                            + options);
    QCOMPARE(run.exitCode, 0);
    const QImage frame(path);
    QVERIFY2(near(frame.pixelColor(2, 2), corner, 8), qPrintable(describe(frame.pixelColor(2, 2))));
    QVERIFY2(near(frame.pixelColor(60, 60), QColor(0xe0, 0x32, 0x2d), 12),
             qPrintable(describe(frame.pixelColor(60, 60))));
}

void TestToolsRender::frameGoesToStandardOutputUnlessATerminal()
{
    // Down a pipe, no output named: one PNG frame, as "-o -" writes it.
    const ToolRun piped = runTool(Render, {shape("colour-fade"), QStringLiteral("--size"), QStringLiteral("30")});
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(QImage::fromData(piped.out, "PNG").size(), QSize(30, 30));

    // On a terminal (a pseudo-terminal here) it refuses and says why.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0);
    QVERIFY(grantpt(terminal) == 0 && unlockpt(terminal) == 0);
    const QString device = QString::fromLocal8Bit(ptsname(terminal));
    const ToolRun onTerminal = runTool(Render, {shape("colour-fade")}, QByteArray(), device);
    close(terminal);
    QCOMPARE(onTerminal.exitCode, 2);
    QVERIFY2(onTerminal.err.startsWith(RenderName + ": nothing to write")
                 && onTerminal.err.contains("standard output is a terminal"),
             onTerminal.err.constData());
}

void TestToolsRender::fractionalOutlineWidthIsRounded()
{
    const ToolRun run = runTool(Render, {QStringLiteral("-"), QStringLiteral("--export"), QStringLiteral("-"),
                                         QStringLiteral("--stroke-width"), QStringLiteral("1.5")},
                                QByteArray(Square));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("stroke-width=\"2\""), run.out.constData());
    QVERIFY2(run.err.contains("--stroke-width 1.5") && run.err.contains("2 is used"), run.err.constData());

    // Wider than the export stores: said, and the shape keeps its own width.
    const ToolRun wide = runTool(Render, {QStringLiteral("-"), QStringLiteral("--export"), QStringLiteral("-"),
                                          QStringLiteral("--stroke-width"), QStringLiteral("6")},
                                 QByteArray(Square));
    QCOMPARE(wide.exitCode, 0);
    QVERIFY2(!wide.out.contains("stroke-width=\"6\""), wide.out.constData());
    QVERIFY2(wide.err.contains("above 4 (here 6) is not stored"), wide.err.constData());
}

void TestToolsRender::overridesThatReachNothingAreNoted_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("notes"); // standard error holds exactly these lines

    const QByteArray current(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20" fill="currentColor" stroke="#000"/>
</svg>)");
    QTest::newRow("a fill it reaches") << QStringList{QStringLiteral("--fill"), QStringLiteral("blue")}
                                       << QByteArray(Square) << QStringList();
    QTest::newRow("currentColor") << QStringList{QStringLiteral("--fill"), QStringLiteral("blue"),
                                                 QStringLiteral("--stroke"), QStringLiteral("lime")}
                                  << current
                                  << QStringList{QStringLiteral(
                                         "tinysvg-render: note: --fill changes nothing in the frames of standard "
                                         "input: no fill attribute may be written (fill is currentColor on 1 element)")};
    QTest::newRow("no such attribute") << QStringList{QStringLiteral("--stroke-opacity"), QStringLiteral("50%")}
                                       << QByteArray(Square)
                                       << QStringList{QStringLiteral(
                                              "tinysvg-render: note: --stroke-opacity changes nothing in the frames "
                                              "of standard input: no stroke-opacity attribute may be written")};
    QTest::newRow("animated only") << QStringList{QStringLiteral("--fill-opacity"), QStringLiteral("128")}
                                   << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20"><animate attributeName="fill-opacity" from="0" to="1" dur="1s"/></rect>
</svg>)") << QStringList{QStringLiteral("tinysvg-render: note: --fill-opacity changes nothing in the frames of "
                                         "standard input: no fill-opacity attribute may be written (fill-opacity is "
                                         "animated by 1 animation)")};
}

void TestToolsRender::overridesThatReachNothingAreNoted()
{
    QFETCH(QStringList, overrides);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, notes);
    const ToolRun run = runTool(Render, QStringList{QStringLiteral("-"), QStringLiteral("--export"), QStringLiteral("-")}
                                            + overrides,
                                input);
    QCOMPARE(run.exitCode, 0);
    // The rows name the tool as the Qt 5 build does.
    const QString err = QString::fromUtf8(run.err).replace(QString::fromUtf8(RenderName + ": "),
                                                          QStringLiteral("tinysvg-render: "));
    QCOMPARE(err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), notes);
}

void TestToolsRender::documentTimeBypassesTheItemClock()
{
    // chained-sequence: full view at 2.5 s, then the conclusion fades it out
    // over 1 s. The item holds the full view from 2.5 s to 3.5 s and plays the
    // conclusion from item time 3.5 s: document time 3 s is item time 4 s.
    const auto frame = [this](const QString &option, const QString &time) {
        const QString path = m_out + QStringLiteral("/chained%1%2.png").arg(option, time);
        const ToolRun run = runTool(Render, {shape("chained-sequence"), option, time, QStringLiteral("-o"), path});
        return run.exitCode == 0 ? QImage(path) : QImage();
    };
    const QImage document = frame(QStringLiteral("--document-time"), QStringLiteral("3000"));
    QVERIFY(!document.isNull());
    QCOMPARE(document, frame(QStringLiteral("--time"), QStringLiteral("4000")));
    QVERIFY(document != frame(QStringLiteral("--time"), QStringLiteral("3000")));
    QCOMPARE(frame(QStringLiteral("--document-time"), QStringLiteral("500")),
             frame(QStringLiteral("--time"), QStringLiteral("500")));

    // The frame text at that moment: the conclusion halfway, the opacity 0.5.
    const ToolRun text = runTool(Render, {shape("chained-sequence"), QStringLiteral("--document-time"),
                                          QStringLiteral("3000"), QStringLiteral("--frame-svg"), QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains("<g opacity=\"0.500\">"), text.out.constData());
}

void TestToolsRender::browserTimingPlaysTheDocumentClock_data()
{
    QTest::addColumn<QString>("timing");
    QTest::addColumn<QStringList>("names");
    // colour-fade plays 2 s; at speed 2 the default model plays it in 1 s and
    // holds it for another second, the browser model ends at 1 s.
    QTest::newRow("default: the playback, hold included")
        << QStringLiteral("default")
        << QStringList{QStringLiteral("f-0.svg"), QStringLiteral("f-1000.svg"), QStringLiteral("f-2000.svg")};
    QTest::newRow("browser: the document's duration")
        << QStringLiteral("browser")
        << QStringList{QStringLiteral("f-0.svg"), QStringLiteral("f-1000.svg"), QStringLiteral("f-500.svg")};
}

void TestToolsRender::browserTimingPlaysTheDocumentClock()
{
    QFETCH(QString, timing);
    QFETCH(QStringList, names);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ToolRun spread = runTool(Render, {shape("colour-fade"), QStringLiteral("--timing"), timing,
                                            QStringLiteral("--speed"), QStringLiteral("2"), QStringLiteral("--frames"),
                                            QStringLiteral("3"), QStringLiteral("--frame-svg"),
                                            dir.filePath(QStringLiteral("f-{t}.svg"))});
    QCOMPARE(spread.exitCode, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), names);

    // chained-sequence holds its full view from 2.5 s in the default model; in
    // the browser model item time is document time, so 3 s is the document at 3 s.
    const auto frameText = [&timing](const QString &option) {
        return runTool(Render, {shape("chained-sequence"), QStringLiteral("--timing"), timing, option,
                                QStringLiteral("3000"), QStringLiteral("--frame-svg"), QStringLiteral("-")})
            .out;
    };
    const QByteArray atItemTime = frameText(QStringLiteral("--time"));
    QVERIFY(!atItemTime.isEmpty());
    QCOMPARE(atItemTime == frameText(QStringLiteral("--document-time")), timing == QLatin1String("browser"));
}

QTEST_GUILESS_MAIN(TestToolsRender)
#include "tst_toolsrender.moc"
