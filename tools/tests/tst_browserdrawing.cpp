// What the browser model draws that Qt's renderer does not (filter effects),
// against a browser's frames of small fixtures (data/browser-drawing: each
// fixture's frames in frames/, made with the corpus tools' reference-frames
// script, the file opened as an SVG document), and against pictures drawn
// another way where the effect must not be drawn.

#include "common/framepainter.h"
#include "framecomparison.h"

#include <tinysvg/tinysvgitem.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Draws small SVG documents into images and judges them against stored pictures, against a second
// document that should look the same, or by single pixels. Comparisons with the stored frames and
// of patterned text allow a small share of differing pixels. The other image comparisons are
// exact, since both sides come from the same drawing code. Each picture goes through draw(), which
// builds a new item, so no test depends on another's state or order.
class TestBrowserDrawing : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data", which supplies its rows.
    // Rename both together, or the test loses its data.
    void framesAgreeWithTheBrowser_data();
    void framesAgreeWithTheBrowser();
    void filtersThatCannotBeDrawnLeaveTheElement_data();
    void filtersThatCannotBeDrawnLeaveTheElement();
    void emptyFiltersDrawNothing();
    void manyMarkersKeepTheFramesClips();
    void patternFillsOfTextShowTheirTiles_data();
    void patternFillsOfTextShowTheirTiles();
    void onlyTheBrowserModelDrawsThem_data();
    void onlyTheBrowserModelDrawsThem();
};

namespace {

const QString Fixtures = QStringLiteral(TINYSVG_SOURCE_DIR "/tools/tests/data/browser-drawing");
// With the 32 by 32 viewBox of the inline documents, one user unit is two pixels here. The pixel
// checks rely on this.
const QSize Size(64, 64);

// The transparent background matters: what a document leaves undrawn keeps alpha 0, which the clip
// test reads directly.
QImage draw(const QString &text, TimingModel model, int time = 0, const QSize &size = Size)
{
    TinySvgItem item(text, model);
    item.setCacheType(NoCache);
    return FramePainter::paint(item, time, size, Qt::transparent, FramePainter::Clock::Document);
}

QString document(const char *content)
{
    return QString::fromUtf8(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">%1</svg>)svg")
        .arg(QString::fromUtf8(content));
}

// The filter tests draw these with and without a filter around them, so both pictures share the
// same content.
const char *const Shapes = R"svg(<rect x="4" y="4" width="14" height="10" fill="#e50"/><circle cx="20" cy="20" r="7" fill="#06c"/>)svg";

} // namespace

void TestBrowserDrawing::framesAgreeWithTheBrowser_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("time");
    QTest::addColumn<QSize>("size");

    QFile manifest(Fixtures + QStringLiteral("/frames/manifest.json"));
    QVERIFY2(manifest.open(QIODevice::ReadOnly), qPrintable(manifest.fileName()));
    const QJsonArray entries = QJsonDocument::fromJson(manifest.readAll()).array();
    // Malformed JSON also yields an empty array, so this catches a broken manifest as well as an
    // empty one.
    QVERIFY(!entries.isEmpty());
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString file = entry.value(QLatin1String("file")).toString();
        // Cuts the four characters of ".svg", so entries must end that way. For instance, "a.svg"
        // at 250 ms becomes the row "a at 250 ms" and the picture "frames/a-250.png".
        const QString stem = file.left(file.size() - 4);
        const QSize size(entry.value(QLatin1String("width")).toInt(), entry.value(QLatin1String("height")).toInt());
        const QJsonArray times = entry.value(QLatin1String("times")).toArray();
        for (const QJsonValue &time : times) {
            const int ms = time.toInt();
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 ms").arg(stem).arg(ms)))
                << QStringLiteral("%1/%2").arg(Fixtures, file)
                << QStringLiteral("%1/frames/%2-%3.png").arg(Fixtures, stem).arg(ms) << ms << size;
        }
    }
}

void TestBrowserDrawing::framesAgreeWithTheBrowser()
{
    QFETCH(QString, svg);
    QFETCH(QString, frame);
    QFETCH(int, time);
    QFETCH(QSize, size);

    QFile file(svg);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(svg));
    const QImage reference(frame);
    QVERIFY2(!reference.isNull(), qPrintable(frame));
    const QImage ours = draw(QString::fromUtf8(file.readAll()), TimingModel::Browser, time, size);
    // A blank drawing could stay within the tolerance if the reference is mostly empty. Each
    // fixture must therefore show something at every time its manifest entry lists.
    QVERIFY(FrameComparison::showsSomething(ours));
    // The share is a fraction of the pixels, multiplied by 100 only for the message: 0.0123 is
    // printed as 1.23.
    const double share = FrameComparison::differingShare(ours, reference);
    QVERIFY2(share <= FrameComparison::Agreement,
             qPrintable(QStringLiteral("%1 %% of the pixels differ").arg(share * 100, 0, 'f', 2)));
}

// The definition goes into the defs element and the reference becomes the group's filter
// attribute. A row without a definition leaves the defs empty.
void TestBrowserDrawing::filtersThatCannotBeDrawnLeaveTheElement_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("reference");

    // The blur is a primitive that is drawn when it stands alone, so this row requires the whole
    // filter to be given up, not just its unsupported step.
    QTest::newRow("a primitive it does not draw")
        << QString::fromUtf8(R"svg(<filter id="f"><feTurbulence baseFrequency="0.1"/><feGaussianBlur stdDeviation="2"/></filter>)svg")
        << QStringLiteral("url(#f)");
    QTest::newRow("the background as input")
        << QString::fromUtf8(R"svg(<filter id="f"><feGaussianBlur in="BackgroundImage" stdDeviation="2"/></filter>)svg")
        << QStringLiteral("url(#f)");
    QTest::newRow("a blend mode it does not draw")
        << QString::fromUtf8(R"svg(<filter id="f"><feBlend in="SourceGraphic" in2="SourceAlpha" mode="luminosity"/></filter>)svg")
        << QStringLiteral("url(#f)");
    QTest::newRow("a CSS filter function") << QString() << QStringLiteral("blur(2px)");
    QTest::newRow("a missing filter") << QString() << QStringLiteral("url(#none)");
    // Here the id exists but belongs to a gradient, so finding an element by id is not enough; it
    // has to be a filter.
    QTest::newRow("a reference to no filter")
        << QString::fromUtf8(R"svg(<linearGradient id="f"/>)svg") << QStringLiteral("url(#f)");
    QTest::newRow("a deviation beyond the budget")
        << QString::fromUtf8(R"svg(<filter id="f"><feGaussianBlur stdDeviation="1e6"/></filter>)svg")
        << QStringLiteral("url(#f)");
    QTest::newRow("an offset beyond the budget")
        << QString::fromUtf8(R"svg(<filter id="f"><feOffset dx="1e9"/></filter>)svg") << QStringLiteral("url(#f)");
}

void TestBrowserDrawing::filtersThatCannotBeDrawnLeaveTheElement()
{
    QFETCH(QString, definition);
    QFETCH(QString, reference);

    // The plain version keeps the group too, so the documents differ only in the definitions and
    // the filter attribute.
    const QString plain = QStringLiteral("<g>%1</g>").arg(QString::fromUtf8(Shapes));
    // The three values are inserted in one pass, so a percent sequence inside one of them is not
    // taken for a placeholder. Escaping keeps a quote in the reference from ending the attribute.
    const QString filtered = QString::fromUtf8(R"svg(<defs>%1</defs><g filter="%2">%3</g>)svg")
                                 .arg(definition, reference.toHtmlEscaped(), QString::fromUtf8(Shapes));
    const QString prefix = QString::fromUtf8(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)svg");
    const QImage expected = draw(prefix + plain + QStringLiteral("</svg>"), TimingModel::Browser);
    // Without this check, two blank pictures would compare equal and hide a filter that made the
    // group vanish.
    QVERIFY(FrameComparison::showsSomething(expected));
    QCOMPARE(draw(prefix + filtered + QStringLiteral("</svg>"), TimingModel::Browser), expected);
}

// The line runs from x 2 to 30 at y 30, so its bounding box is 28 wide and 0 high; stroke width
// does not count. Its filter does have a primitive, so only the empty box can make it vanish.
void TestBrowserDrawing::emptyFiltersDrawNothing()
{
    // An element whose filter has no primitives is drawn transparent, and
    // so is one filtered in its bounding box when that box is empty.
    const QImage image = draw(document(R"svg(<filter id="f"/><filter id="b"><feOffset dx="1"/></filter>
        <rect width="20" height="20" fill="#e50" filter="url(#f)"/>
        <line x1="2" y1="30" x2="30" y2="30" stroke="#06c" stroke-width="2" filter="url(#b)"/>)svg"),
                              TimingModel::Browser);
    // Both elements share one picture, so a trace of either fails the test.
    QVERIFY(!FrameComparison::showsSomething(image));
}

void TestBrowserDrawing::patternFillsOfTextShowTheirTiles_data()
{
    // The browser's text is set in other fonts than the test fonts, so a
    // pattern fill of text is compared with the text filled as its tiles show.
    QTest::addColumn<QString>("patterned");
    QTest::addColumn<QString>("painted");
    // The rectangle spans -1 to 4 on both axes and so overlaps the 3 by 3 tile on every side. The
    // tiles join into one flat colour, which makes a solid fill a fair reference. The raw strings
    // need their own delimiter because SVG values such as rotate(30) put a closing parenthesis
    // before a quote.
    const char *const solid = R"svg(<pattern id="p" width="3" height="3" patternUnits="userSpaceOnUse" patternTransform="rotate(30)">
        <rect x="-1" y="-1" width="5" height="5" fill="#0a4"/></pattern>)svg";
    // The font comes from the group and the start position from the text's width, so the pattern
    // fill has to use the inherited font and the anchor.
    QTest::newRow("inherited font, anchored")
        << document((QByteArray(solid) + R"svg(<g font-size="24" font-weight="bold"><text x="16" y="24" text-anchor="middle"
        fill="url(#p)">Hx</text></g>)svg").constData())
        << document(R"svg(<g font-size="24" font-weight="bold"><text x="16" y="24" text-anchor="middle"
        fill="#0a4">Hx</text></g>)svg");
    // The tspan has its own font size but inherits the pattern, and follows the first letter
    // without a position of its own. The opacity has to reach the tiles as well.
    QTest::newRow("transformed, translucent, with a tspan")
        << document((QByteArray(solid) + R"svg(<g transform="translate(2 3) scale(0.8)"><text y="24" font-size="26"
        fill="url(#p)" fill-opacity="0.6">W<tspan font-size="14">a</tspan></text></g>)svg").constData())
        << document(R"svg(<g transform="translate(2 3) scale(0.8)"><text y="24" font-size="26"
        fill="#0a4" fill-opacity="0.6">W<tspan font-size="14">a</tspan></text></g>)svg");
}

void TestBrowserDrawing::patternFillsOfTextShowTheirTiles()
{
    QFETCH(QString, patterned);
    QFETCH(QString, painted);
    const QImage reference = draw(painted, TimingModel::Browser);
    QVERIFY(FrameComparison::showsSomething(reference));
    const double share = FrameComparison::differingShare(draw(patterned, TimingModel::Browser), reference);
    QVERIFY2(share <= FrameComparison::Agreement,
             qPrintable(QStringLiteral("%1 %% of the pixels differ").arg(share * 100, 0, 'f', 2)));
}

void TestBrowserDrawing::manyMarkersKeepTheFramesClips()
{
    // Markers whose content reaches past their viewport are cut to it, each
    // a clip the frame composes; past their budget they are drawn uncut,
    // and the frame's own clip paths still clip.
    QString d = QStringLiteral("M1 30");
    // Adds 100 points after the starting one. Markers go on the 99 inner vertices, as marker-mid
    // skips the first and last. The points stay within x 1 to 30 and y 28 to 30, far below the
    // pixels checked later.
    for (int i = 0; i < 100; ++i)
        d += QStringLiteral(" L%1 %2").arg(1 + (i % 30)).arg(28 + (i % 3));
    const QString text = document(R"svg(<clipPath id="c"><rect width="4" height="4"/></clipPath>
        <marker id="m" markerWidth="1" markerHeight="1"><circle r="1" fill="#00f"/></marker>
        <rect width="32" height="32" fill="#f00" clip-path="url(#c)"/>)svg")
                             .replace(QLatin1String("</svg>"),
                                      QString::fromUtf8(R"svg(<path d="%1" stroke="#000" stroke-width="0.2" fill="none" marker-mid="url(#m)"/></svg>)svg")
                                          .arg(d));
    const QImage image = draw(text, TimingModel::Browser);
    // Pixel (2, 2) lies near user point (1, 1), inside the 4 by 4 clip. Pixel (32, 20) lies near
    // (16, 10), inside the red rectangle but outside the clip, so it would turn red if the clip
    // were lost.
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(image.pixelColor(32, 20).alpha(), 0);
}

// The plain document spells out what remains when the feature is ignored. For the pattern that is
// no fill at all, with the stroke kept.
void TestBrowserDrawing::onlyTheBrowserModelDrawsThem_data()
{
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("plain");

    QTest::newRow("filter") << document(R"svg(<filter id="f"><feGaussianBlur stdDeviation="2"/></filter>
        <rect x="4" y="4" width="20" height="20" fill="#e50" filter="url(#f)"/>)svg")
                            << document(R"svg(<rect x="4" y="4" width="20" height="20" fill="#e50"/>)svg");
    QTest::newRow("pattern") << document(R"svg(<pattern id="p" width="4" height="4" patternUnits="userSpaceOnUse">
        <circle cx="2" cy="2" r="1" fill="#06c"/></pattern>
        <rect x="4" y="4" width="20" height="20" fill="url(#p)" stroke="#000"/>)svg")
                             << document(R"svg(<rect x="4" y="4" width="20" height="20" fill="none" stroke="#000"/>)svg");
    QTest::newRow("marker") << document(R"svg(<marker id="m" markerWidth="4" markerHeight="4" refX="2" refY="2">
        <circle cx="2" cy="2" r="2" fill="#06c"/></marker>
        <path d="M4 4 L28 28" stroke="#000" marker-end="url(#m)"/>)svg")
                            << document(R"svg(<path d="M4 4 L28 28" stroke="#000"/>)svg");
}

void TestBrowserDrawing::onlyTheBrowserModelDrawsThem()
{
    // The default model's frames stay as Qt's renderer draws the text.
    QFETCH(QString, drawn);
    QFETCH(QString, plain);
    QCOMPARE(draw(drawn, TimingModel::Default), draw(plain, TimingModel::Default));
    // Proves that the feature is visible in these documents; otherwise the equality above could
    // hold simply because there was nothing to see.
    QVERIFY(draw(drawn, TimingModel::Browser) != draw(plain, TimingModel::Browser));
}

// Creates the application object before the tests run, which Qt needs for drawing text. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBrowserDrawing)

#include "tst_browserdrawing.moc"
