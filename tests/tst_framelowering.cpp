/*
 * Pairs SVG texts that need lowering with hand-written equivalents and compares the drawings. The
 * first goes through DocumentLoader and TestRendering::renderFrame(), the second straight through
 * drawnByQt(), and the two 40 by 40 images must not differ in a single pixel. One further test
 * reads the counts that sanitize() reports, and another listens to Qt's messages while a frame is
 * drawn. The numbers in the expected texts follow from the viewport and the viewBox, so a row
 * states the transform that lowering must amount to.
 */
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framelowering.h"
#include "rendering/framesanitizer.h"

#include "rendering.h"

#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestFrameLowering : public QObject
{
    Q_OBJECT
private slots:
    void drawsLikeTheHandWrittenEquivalent_data();
    void drawsLikeTheHandWrittenEquivalent();
    void summaryCountsWhatWasLowered();
    void loweringIsSilentForTheRenderer();
    void whatQtCannotReadIsWrittenOut_data();
    void whatQtCannotReadIsWrittenOut();
};

namespace {

using TestRendering::differingPixels;
using TestRendering::drawnByQt;

QString document(const QString &content)
{
    return TestRendering::squareDocument(content);
}

} // namespace

void TestFrameLowering::drawsLikeTheHandWrittenEquivalent_data()
{
    QTest::addColumn<QString>("lowered");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("time");

    // The raw strings take the delimiter x because SVG text such as transform="scale(2)" holds a
    // closing bracket followed by a quote, which would end a raw string without a delimiter. The
    // %1 receives the attributes of the symbol.
    const QString symbol = QStringLiteral(R"x(<defs><symbol id="s" viewBox="0 0 10 10" %1>SQUARE</symbol></defs>)x");
    const auto row = [&](const char *name, const QString &symbolAttributes, const char *use, const char *expected) {
        QTest::newRow(name) << document(symbol.arg(symbolAttributes) + QString::fromUtf8(use))
                            << document(QString::fromUtf8(expected)) << 0;
    };
    // The smaller of 40 / 10 and 20 / 10 is the scale, 2. The square then takes 20 of the 40 units
    // of width, and half of the spare 20 becomes the offset 10.
    row("viewBox meets, centred", QString(), R"x(<use href="#s" width="40" height="20"/>)x",
        R"x(<g transform="translate(10 0) scale(2)">SQUARE</g>)x");
    row("xMinYMin meet", QStringLiteral(R"x(preserveAspectRatio="xMinYMin meet")x"),
        R"x(<use href="#s" width="40" height="20"/>)x", R"x(<g transform="scale(2)">SQUARE</g>)x");
    row("xMaxYMax meet", QStringLiteral(R"x(preserveAspectRatio="xMaxYMax")x"),
        R"x(<use href="#s" width="40" height="20"/>)x", R"x(<g transform="translate(20 0) scale(2)">SQUARE</g>)x");
    // The spare 20 is in the height here, and YMax puts it above the square.
    row("xMinYMax meet, tall viewport", QStringLiteral(R"x(preserveAspectRatio="xMinYMax meet")x"),
        R"x(<use href="#s" width="20" height="40"/>)x", R"x(<g transform="translate(0 20) scale(2)">SQUARE</g>)x");
    // Slice takes the larger ratio, 40 / 10 = 4. The square is then 40 high in a viewport of 20,
    // so the middle alignment shifts it up by 10. With overflow visible the excess is not clipped,
    // and the reference needs no clip.
    row("xMidYMid slice, overflow visible", QStringLiteral(R"x(preserveAspectRatio="xMidYMid slice" overflow="visible")x"),
        R"x(<use href="#s" width="40" height="20"/>)x", R"x(<g transform="translate(0 -10) scale(4)">SQUARE</g>)x");
    row("xMinYMin slice, overflow visible", QStringLiteral(R"x(preserveAspectRatio="xMinYMin slice" overflow="visible")x"),
        R"x(<use href="#s" width="20" height="10"/>)x", R"x(<g transform="scale(2)">SQUARE</g>)x");
    row("none stretches", QStringLiteral(R"x(preserveAspectRatio="none")x"),
        R"x(<use href="#s" width="40" height="20"/>)x", R"x(<g transform="scale(4 2)">SQUARE</g>)x");
    // Percentages refer to the 40 by 40 viewport: x is 10 and both sides are 20, which gives scale
    // 2.
    row("percentages of the viewport", QString(), R"x(<use href="#s" x="25%" width="50%" height="50%"/>)x",
        R"x(<g transform="translate(10 0) scale(2)">SQUARE</g>)x");
    row("width and height default to the whole viewport", QString(), R"x(<use href="#s"/>)x",
        R"x(<g transform="scale(4)">SQUARE</g>)x");
    // The order matters: transform applies outside and x inside it, so the offset 5 is a step
    // within the transformed system. Opacity belongs to the outer group.
    row("use transform, position and inherited paint", QString(),
        R"x(<use href="#s" transform="translate(0 20)" x="5" width="10" height="10" opacity="0.5"/>)x",
        R"x(<g transform="translate(0 20)" opacity="0.5"><g transform="translate(5 0)">SQUARE</g></g>)x");
    row("used many times", QString(),
        R"x(<use href="#s" width="10" height="10"/><use href="#s" x="15" width="10" height="10"/><use href="#s" x="30" width="10" height="10"/>)x",
        R"x(SQUARE<g transform="translate(15 0)">SQUARE</g><g transform="translate(30 0)">SQUARE</g>)x");
    row("use of a use of a symbol", QString(),
        R"x(<use id="u" xlink:href="#s" width="10" height="10"/><use href="#u" x="20" y="20"/>)x",
        R"x(SQUARE<g transform="translate(20 20)">SQUARE</g>)x");
    row("zero and negative viewports draw nothing", QString(),
        R"x(<use href="#s" width="0" height="10"/><use href="#s" width="10" height="-1"/>)x", "");
    row("a symbol is never drawn by itself", QString(), R"x(<symbol id="t">SQUARE</symbol>)x", "");
    row("clip paths, masks, patterns, markers and filters draw nothing where they stand", QString(),
        R"x(<clipPath id="c">SQUARE</clipPath><g><mask id="m">SQUARE</mask><pattern id="p">SQUARE</pattern></g>
            <marker id="k">SQUARE</marker><filter id="f">SQUARE</filter>)x", "");

    // The outer scale is 40 / 20 = 2 and the inner one is 1, so the inner x of 10 lands at 20.
    QTest::newRow("symbol inside a symbol")
        << document(QStringLiteral(R"x(<symbol id="outer" viewBox="0 0 20 20">
             <symbol id="inner" viewBox="0 0 10 10">SQUARE</symbol><use href="#inner" x="10" width="10" height="10"/>
           </symbol><use href="#outer" width="40" height="40"/>)x"))
        << document(QStringLiteral(R"x(<g transform="scale(2) translate(10 0)">SQUARE</g>)x")) << 0;
    QTest::newRow("symbol without viewBox is only placed")
        << document(QStringLiteral(R"x(<symbol id="s">SQUARE</symbol><use href="#s" x="5" y="7"/>)x"))
        << document(QStringLiteral(R"x(<g transform="translate(5 7)">SQUARE</g>)x")) << 0;
    QTest::newRow("fill on the use inherits into the instance")
        << document(QStringLiteral(R"x(<symbol id="s" viewBox="0 0 10 10"><rect width="10" height="10"/></symbol>
             <use href="#s" width="20" height="20" fill="#00ff00"/>)x"))
        << document(QStringLiteral(R"x(<rect width="20" height="20" fill="#00ff00"/>)x")) << 0;
    // At 500 the width is 5 in symbol units. The second instance has scale 2, so it shows 10 by
    // 20; both must follow the same clock.
    QTest::newRow("animation inside a symbol plays in every instance")
        << document(QStringLiteral(R"x(<symbol id="s" viewBox="0 0 10 10"><rect height="10" fill="#ff0000" width="0">
               <animate attributeName="width" from="0" to="10" dur="1s" fill="freeze"/></rect></symbol>
             <use href="#s" width="10" height="10"/><use href="#s" y="20" width="20" height="20"/>)x"))
        << document(QStringLiteral(R"x(<rect width="5" height="10" fill="#ff0000"/>
             <rect y="20" width="10" height="20" fill="#ff0000"/>)x")) << 500;
    // Drawn at its frozen end: Qt's renderer reads the wall clock when it
    // draws, so a moment inside the animation may move by a millisecond
    // between the seek and the drawing (a column of edge pixels).
    QTest::newRow("renderer animation on a use of a symbol")
        << document(QStringLiteral(R"x(<symbol id="s" viewBox="0 0 10 10">SQUARE</symbol>
             <use href="#s" width="20" height="20" transform="translate(0 10)">
               <animateTransform attributeName="transform" type="translate" from="0 0" to="20 0" dur="1s"
                                 additive="sum" fill="freeze"/></use>)x"))
        << document(QStringLiteral(R"x(<g transform="translate(20 10) scale(2)">SQUARE</g>)x")) << 1500;

    // Gradient b has no stops and takes them from a, so a link that the renderer does not read
    // leaves it without colours. The reference differs only in the prefix.
    QTest::newRow("plain href on a gradient")
        << document(QStringLiteral(R"x(<linearGradient id="a"><stop offset="0" stop-color="#ff0000"/>
               <stop offset="1" stop-color="#0000ff"/></linearGradient>
             <linearGradient id="b" href="#a"/><rect width="40" height="40" fill="url(#b)"/>)x"))
        << document(QStringLiteral(R"x(<linearGradient id="a"><stop offset="0" stop-color="#ff0000"/>
               <stop offset="1" stop-color="#0000ff"/></linearGradient>
             <linearGradient id="b" xlink:href="#a"/><rect width="40" height="40" fill="url(#b)"/>)x")) << 0;
    QTest::newRow("xlink:href wins over href")
        << document(QStringLiteral(R"x(<defs><rect id="r" width="10" height="10" fill="#ff0000"/>
               <rect id="b" width="40" height="40" fill="#0000ff"/></defs><use xlink:href="#r" href="#b"/>)x"))
        << document(QStringLiteral(R"x(<rect width="10" height="10" fill="#ff0000"/>)x")) << 0;
    // Written out whole and not through document(), so that the root declares no xlink prefix and
    // lowering has to cope without one. A gradient with a single stop paints its plain colour,
    // hence the solid red reference.
    QTest::newRow("plain href without an xlink namespace")
        << QStringLiteral(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40"><linearGradient id="a">
               <stop offset="0" stop-color="#ff0000"/></linearGradient><linearGradient id="b" href="#a"/>
               <rect width="40" height="40" fill="url(#b)"/></svg>)x")
        << document(QStringLiteral(R"x(<rect width="40" height="40" fill="#ff0000"/>)x")) << 0;
}

void TestFrameLowering::drawsLikeTheHandWrittenEquivalent()
{
    QFETCH(QString, lowered);
    QFETCH(QString, expected);
    QFETCH(int, time);

    SvgDocument svgDocument = DocumentLoader::load(lowered);
    const QImage drawn = TestRendering::renderFrame(svgDocument, time, QSize(40, 40));
    const QImage reference = drawnByQt(expected);
    // A blank reference would let a lowering that draws nothing pass. It is accepted only when the
    // expected text has at most two tags, the opening and closing root, as in the rows that must
    // draw nothing.
    QVERIFY2(!TestRendering::isTransparent(reference) || expected.count(QLatin1Char('<')) <= 2, "empty reference");
    QCOMPARE(differingPixels(drawn, reference), 0);
}

void TestFrameLowering::summaryCountsWhatWasLowered()
{
    const QString text = document(QStringLiteral(R"x(<defs><symbol id="s" viewBox="0 0 10 10">SQUARE</symbol>
        <linearGradient id="g" href="#h"/></defs><use href="#s"/><use xlink:href="#s" width="5" height="5"/>
        <use xlink:href="#g"/><clipPath id="c"/><g><mask id="m"><clipPath id="d"/></mask></g>
        <desc><p xmlns="http://www.w3.org/1999/xhtml" href="#s">a link</p></desc>)x"));
    FrameLowering::Summary summary;
    FrameSanitizer::sanitize(text.toUtf8(), 0, &summary);
    QCOMPARE(summary.symbols, 1);
    // These are the two uses of s. The use of g points at a gradient and does not count.
    QCOMPARE(summary.symbolUses, 2);
    // The plain href on the gradient and the one on the first use. Those with the xlink prefix are
    // not counted, nor is the one on the XHTML p.
    QCOMPARE(summary.hrefs, 2);
    // These are c, m and d: a clip path nested in a mask counts too, while the symbol has its own
    // count.
    QCOMPARE(summary.hiddenDefinitions, 3);

    // A plain href on an element that refers to nothing the renderer reads
    // leaves the frame as it is.
    const QByteArray described = document(QStringLiteral(R"x(<desc><p xmlns="http://www.w3.org/1999/xhtml"
        href="http://example.org/">a link</p></desc><rect width="10" height="10"/>)x")).toUtf8();
    FrameLowering::Summary none;
    // Equal to the last byte, the line break inside the tag included, so the text may not be
    // reformatted when there is nothing to lower.
    QCOMPARE(FrameSanitizer::sanitize(described, 0, &none), described);
    QCOMPARE(none.hrefs, 0);
}

void TestFrameLowering::loweringIsSilentForTheRenderer()
{
    // Qt's renderer reports a use of an element it does not know as an
    // undefined link; after lowering it meets none.
    const QString text = document(QStringLiteral(R"x(<defs><symbol id="s" viewBox="0 0 10 10">SQUARE</symbol></defs>
        <use href="#s" width="10" height="10"/><use xlink:href="#s" x="20" width="10" height="10"/>)x"));
    // Static because a message handler is a plain function pointer, so the lambda cannot capture.
    // The list keeps its content between runs, hence the clear().
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { messages.append(message); });
    SvgDocument svgDocument = DocumentLoader::load(text);
    const QImage drawn = TestRendering::renderFrame(svgDocument, 0, QSize(40, 40));
    // Put back before the first check: a failing QCOMPARE leaves the function at once, and the
    // handler would stay installed for whatever runs next.
    qInstallMessageHandler(previous);
    QCOMPARE(messages, QStringList());
    // Silence would also result from drawing nothing, so one pixel inside each instance is looked
    // at; the second square starts at 20.
    QVERIFY(TestRendering::isRed(drawn.pixelColor(8, 8)));
    QVERIFY(TestRendering::isRed(drawn.pixelColor(28, 8)));
}

void TestFrameLowering::whatQtCannotReadIsWrittenOut_data()
{
    QTest::addColumn<QString>("lowered");
    QTest::addColumn<QString>("expected");

    // A red centre fading to blue at the rim, filling the whole square.
    const QString stops = QStringLiteral(R"x(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/>)x");
    const auto gradientRow = [&](const char *name, const char *lowered, const char *expected) {
        const QString filled = QStringLiteral(R"x(<rect width="40" height="40" fill="url(#g)"/>)x");
        QTest::newRow(name) << document(QString::fromUtf8(lowered).arg(stops) + filled)
                            << document(QString::fromUtf8(expected).arg(stops) + filled);
    };
    gradientRow("radial gradient without centre or radius", R"x(<radialGradient id="g">%1</radialGradient>)x",
                R"x(<radialGradient id="g" cx="0.5" cy="0.5" r="0.5">%1</radialGradient>)x");
    gradientRow("radial gradient without radius", R"x(<radialGradient id="g" cx="0.25" cy="0.75">%1</radialGradient>)x",
                R"x(<radialGradient id="g" cx="0.25" cy="0.75" r="0.5">%1</radialGradient>)x");
    // In user space the default of 50% is taken of the 40 by 40 viewport, so the missing values
    // become 20. The given fx stays as it is.
    gradientRow("radial gradient in user space, half the viewport",
                R"x(<radialGradient id="g" gradientUnits="userSpaceOnUse" fx="10">%1</radialGradient>)x",
                R"x(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="20" cy="20" r="20" fx="10">%1</radialGradient>)x");
    // Gradient g gives only cy; the units, cx, r, fy and the stops come from t. Filling in
    // defaults before following the link would replace cx 10 and r 15 with 50%.
    gradientRow("radial gradient inheriting its geometry and units",
                R"x(<radialGradient id="t" gradientUnits="userSpaceOnUse" cx="10" r="15" fy="5">%1</radialGradient>
                    <radialGradient id="g" xlink:href="#t" cy="30"/>)x",
                R"x(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="10" cy="30" r="15" fy="5">%1</radialGradient>)x");

    const auto colourRow = [](const char *name, const char *lowered, const char *expected) {
        QTest::newRow(name) << document(QString::fromUtf8(lowered)) << document(QString::fromUtf8(expected));
    };
    // Three numbers without a closing bracket are enough for an opaque red. The other rects make
    // sure that the rewriting stops at the end of the value.
    colourRow("rgba() left open, and the colours after it",
              R"x(<rect width="20" height="20" fill="rgba(255, 0, 0"/><rect x="20" width="20" height="20" fill="rgba(0,0,255,1)"/>
                  <rect y="20" width="20" height="20" style="fill:#00ff00" stroke="rgb(0,0,255" stroke-width="4"/>)x",
              R"x(<rect width="20" height="20" fill="#ff0000"/><rect x="20" width="20" height="20" fill="#0000ff"/>
                  <rect y="20" width="20" height="20" style="fill:#00ff00" stroke="rgb(0,0,255)" stroke-width="4"/>)x");
    // Without the attribute the rects inherit green from the group. Two numbers, as in the second
    // rect, are not enough to make a colour.
    colourRow("a value left open with no colour in it is dropped",
              R"x(<g fill="#00ff00"><rect width="20" height="20" fill="rgba("/><rect x="20" width="20" height="20" fill="rgba(1,2"/></g>)x",
              R"x(<rect width="40" height="20" fill="#00ff00"/>)x");
}

void TestFrameLowering::whatQtCannotReadIsWrittenOut()
{
    // Drawn as SVG reads them by both Qt versions (Qt 6.4 drops a radial
    // gradient without r altogether), in both timing models.
    QFETCH(QString, lowered);
    QFETCH(QString, expected);
    const QImage reference = drawnByQt(expected);
    QVERIFY(!TestRendering::isTransparent(reference));
    for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
        // Loaded anew for each round, since the timing model is chosen when the document is
        // loaded.
        SvgDocument svgDocument = DocumentLoader::load(lowered, model);
        QCOMPARE(differingPixels(TestRendering::renderFrame(svgDocument, 0, QSize(40, 40)), reference), 0);
    }
}

QTEST_MAIN(TestFrameLowering)
#include "tst_framelowering.moc"
