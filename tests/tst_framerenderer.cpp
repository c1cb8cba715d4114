#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/svgnames.h"
#include "rendering/browserlowering.h"
#include "rendering/filtercompositor.h"
#include "rendering/framerenderer.h"
#include "rendering/framesanitizer.h"
#include "rendering/rendererstill.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include "corpusfolder.h"
#include "rendering.h"

#include <tinysvg/tinysvgitem.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestFrameRenderer : public QObject
{
    Q_OBJECT
private slots:
    void rendererClockFollowsFrameTime_data();
    void rendererClockFollowsFrameTime();
    void rendererPlaysResolvedBegins();
    void viewBoxBeyondIntRange_data();
    void viewBoxBeyondIntRange();
    void rendererAnimationsEndExclusive_data();
    void rendererAnimationsEndExclusive();
    void rendererAnimationsBeforeZeroKeepTheClock();
    void unchangedFrameIsDrawnWithoutParsing_data();
    void unchangedFrameIsDrawnWithoutParsing();
    void documentLoweredOnceGivesTheLoweredFrame_data();
    void documentLoweredOnceGivesTheLoweredFrame();
    void writtenValuesAreEscapedAsTheDomWritesThem();
    void movedUsesGiveTheLoweredFrame_data();
    void movedUsesGiveTheLoweredFrame();
    void sanitiserVerdictIsKeptOnlyWhereItHolds_data();
    void sanitiserVerdictIsKeptOnlyWhereItHolds();
    void animatedTransformsAreCheckedEveryFrame();
    void browserFramesDrawWhatQtDrawsOfTheirText_data();
    void browserFramesDrawWhatQtDrawsOfTheirText();
    void turningElementsAreDrawnFromLayersParsedOnce_data();
    void turningElementsAreDrawnFromLayersParsedOnce();
    void movedPointsReachTheFrames_data();
    void movedPointsReachTheFrames();
    void repeatedMomentIsKnown();
    void stillBytesReadAsTheText_data();
    void stillBytesReadAsTheText();
    void degenerateAnimationsLeaveThePictureDrawn_data();
    void degenerateAnimationsLeaveThePictureDrawn();
    void translucentColoursKeepTheirAlpha_data();
    void translucentColoursKeepTheirAlpha();
};

namespace {

// A 10x10 square that the renderer moves right by 10 units per second,
// from x = 0 at 0 s to x = 90 at 9 s (frozen afterwards).
const char *const SlidingSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <rect x="0" y="5" width="10" height="10" fill="#ff0000">
    <animateTransform attributeName="transform" type="translate" from="0 0" to="90 0"
                      begin="0s" dur="9s" fill="freeze"/>
  </rect>
</svg>)";

// The renderer cannot time a begin list; resolved against the document's own
// animations it becomes an absolute begin of 1 s.
const char *const ResolvedBegin = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <rect x="0" y="5" width="10" height="10" fill="#ff0000">
    <animateTransform attributeName="transform" type="translate" from="0 0" to="90 0"
                      begin="0;other.begin+1s" dur="9s" fill="freeze"/>
    <animate attributeName="opacity" values="1;1" dur="1s"/>
  </rect>
</svg>)";

// The end-instant fixtures: a 100x20 red bar whose own transform hides it
// (scale 0), and which the renderer shows while its animation runs; a blue
// bar that the renderer paints red while its animateColor runs. %1 is the
// extra timing of the renderer's animation.
const char *const ScaledIn = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <rect width="100" height="20" fill="#ff0000" transform="scale(0)">
    <animateTransform attributeName="transform" type="scale" from="0" to="1" dur="1s" %1/>
  </rect>
</svg>)svg";

const char *const Recoloured = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <rect width="100" height="20" fill="#0000ff">
    <animateColor attributeName="fill" from="#ff0000" to="#ff0000" dur="1s" %1/>
  </rect>
</svg>)svg";

// The fault's own case: the library fades the bar out while the renderer
// scales it in; both end at 1 s, after which nothing shows.
const char *const ScaledInFadedOut = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <rect width="100" height="20" fill="#ff0000" transform="scale(0)">
    <animateTransform attributeName="transform" type="scale" from="0" to="1" dur="1s"/>
    <animate attributeName="opacity" from="1" to="0" dur="1s"/>
  </rect>
</svg>)svg";

// A 100x20 document of \a body.
QString svg(const QString &body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "viewBox=\"0 0 100 20\">")
        + body + QStringLiteral("</svg>");
}

} // namespace

void TestFrameRenderer::rendererClockFollowsFrameTime_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("edge");
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("2 s") << 2000 << 20;
    QTest::newRow("5.5 s") << 5500 << 55;
    QTest::newRow("after the end, frozen") << 20000 << 90;
    QTest::newRow("negative, not begun") << -3000 << 0;
}

void TestFrameRenderer::rendererClockFollowsFrameTime()
{
    QFETCH(int, time);
    QFETCH(int, edge);
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(SlidingSquare));
    QCOMPARE(document.rect(), QRectF(0, 0, 100, 20));
    QCOMPARE(TestRendering::leftEdge(TestRendering::renderFrame(document, time)), edge);
}

void TestFrameRenderer::rendererPlaysResolvedBegins()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(ResolvedBegin));
    QCOMPARE(document.duration(), 10000);
    QCOMPARE(TestRendering::leftEdge(TestRendering::renderFrame(document, 500)), 0);
    QCOMPARE(TestRendering::leftEdge(TestRendering::renderFrame(document, 5500)), 45);
}

void TestFrameRenderer::viewBoxBeyondIntRange_data()
{
    QTest::addColumn<QString>("viewBox");
    QTest::newRow("enormous") << "0 0 1e30 1e30";
    QTest::newRow("enormous negative") << "0 0 -1e30 -1e30";
    QTest::newRow("not a number, infinite") << "0 0 nan inf";
}

void TestFrameRenderer::viewBoxBeyondIntRange()
{
    // The renderer takes the size in whole units; the conversion of a size
    // beyond the int range must stay defined (a sanitizer build checks it).
    QFETCH(QString, viewBox);
    SvgDocument document = DocumentLoader::load(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%1\">"
                                        "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>")
                             .arg(viewBox));
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FrameRenderer::renderFrame(document, &painter, 0);
    painter.end();
    QVERIFY(!image.isNull());
}

void TestFrameRenderer::rendererAnimationsEndExclusive_data()
{
    // An animation the renderer plays applies up to, not at, its end (as the
    // library's own do): at the end the element shows its own value again,
    // unless the animation is frozen. The renderer's end is begin + dur x
    // repeatCount. Item times map onto document time: the full view at 1 s
    // is held until 2 s, then 2001 ms draws document time 1001.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onItemClock");
    QTest::addColumn<int>("time");
    QTest::addColumn<QColor>("colour"); // at (75, 10); invalid: nothing drawn

    const QColor red(0xff, 0, 0);
    const QColor blue(0, 0, 0xff);
    const QColor none;
    const auto fixture = [](const char *text, const char *timing) {
        return QString::fromUtf8(text).arg(QLatin1String(timing));
    };
    struct Row
    {
        const char *name;
        QString text;
        QVector<QPair<int, QColor>> expected;
    };
    const QVector<Row> rows = {
        {"scale", fixture(ScaledIn, ""), {{999, red}, {1000, none}, {1001, none}, {1500, none}, {2001, none}}},
        {"scale, frozen", fixture(ScaledIn, "fill=\"freeze\""), {{999, red}, {1000, red}, {1500, red}, {2001, red}}},
        {"scale, begin 0.5 s", fixture(ScaledIn, "begin=\"0.5s\""), {{1499, red}, {1500, none}, {2001, none}}},
        {"scale, indefinite", fixture(ScaledIn, "repeatCount=\"indefinite\""), {{1999, red}, {5800, red}}},
        {"colour", fixture(Recoloured, ""), {{999, red}, {1000, blue}, {1001, blue}, {1500, blue}, {2001, blue}}},
        {"colour, twice", fixture(Recoloured, "repeatCount=\"2\""),
         {{999, red}, {1000, red}, {1500, red}, {1999, red}, {2000, blue}, {2001, blue}}},
        {"colour, 1.5 times", fixture(Recoloured, "repeatCount=\"1.5\""), {{1499, red}, {1500, blue}}},
        {"colour, indefinite", fixture(Recoloured, "repeatCount=\"indefinite\""), {{1000, red}, {2001, red}}},
    };
    for (const Row &row : rows) {
        for (const auto &[time, colour] : row.expected)
            QTest::addRow("%s, document %d ms", row.name, time) << row.text << false << time << colour;
    }

    // Item times: up to 1 s the document time, then the hold at 1 s, then 1 ms on.
    const QString scaled = fixture(ScaledIn, "");
    const QString faded = QString::fromUtf8(ScaledInFadedOut);
    for (int time : {999, 1000, 1001, 1500, 2001}) {
        QTest::addRow("scale, item %d ms", time) << scaled << true << time << (time < 1000 ? red : none);
        if (time >= 1000)
            QTest::addRow("scaled in, faded out, item %d ms", time) << faded << true << time << none;
    }
    QTest::newRow("colour, item 1500 ms") << fixture(Recoloured, "") << true << 1500 << blue;
    QTest::newRow("colour, twice, item 2001 ms") << fixture(Recoloured, "repeatCount=\"2\"") << true << 2001 << red;
    QTest::newRow("colour, twice, item 3001 ms") << fixture(Recoloured, "repeatCount=\"2\"") << true << 3001 << blue;
}

void TestFrameRenderer::rendererAnimationsEndExclusive()
{
    QFETCH(QString, text);
    QFETCH(bool, onItemClock);
    QFETCH(int, time);
    QFETCH(QColor, colour);

    QImage image;
    if (onItemClock) {
        TinySvgItem item(text);
        item.setCurrentTime(time);
        image = TestRendering::paintItem(item);
    } else {
        SvgDocument document = DocumentLoader::load(text);
        image = TestRendering::renderFrame(document, time);
    }
    const QColor drawn = image.pixelColor(75, 10);
    if (!colour.isValid())
        QCOMPARE(drawn.alpha(), 0);
    else
        QCOMPARE(drawn, colour);
}

void TestFrameRenderer::rendererAnimationsBeforeZeroKeepTheClock()
{
    // The renderer measures its animation length from begin + dur and counts
    // nothing for a cycle that ends before 0. Had the ended animateColor left
    // the frame at 1.5 s, the frame's length would be 0, by which the
    // renderer's clock cannot be seeked: such documents keep their frames.
    SvgDocument document = DocumentLoader::load(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <rect width="100" height="20" fill="#0000ff">
    <animateColor attributeName="fill" from="#ff0000" to="#ff0000" dur="1s"/>
  </rect>
  <rect width="10" height="10" fill="#00ff00">
    <animateTransform attributeName="transform" type="translate" from="0 0" to="10 0" begin="-2s" dur="1s"
                      repeatCount="indefinite"/>
  </rect>
</svg>)"));
    const auto isGreen = [](const QColor &c) { return c.green() > 200 && c.red() < 50 && c.blue() < 50; };
    for (int time : {300, 1300, 1500}) {
        // The green square moves 1 unit per 100 ms, a cycle each second.
        const QImage image = TestRendering::renderFrame(document, time);
        QCOMPARE(TestRendering::leftEdge(image, 5, isGreen), time % 1000 / 100);
    }
}

void TestFrameRenderer::unchangedFrameIsDrawnWithoutParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("loads");
    QTest::newRow("still") << svg(R"(<rect width="50" height="20" fill="#ff0000"/>)") << 1;
    QTest::newRow("renderer animations repeating forever") << svg(R"(<rect width="20" height="20" fill="#ff0000">
        <animateTransform attributeName="transform" type="rotate" from="0 10 10" to="360 10 10" dur="100s"
                          repeatCount="indefinite"/>
        <animateColor attributeName="fill" from="#ff0000" to="#0000ff" dur="100s" repeatCount="indefinite"/></rect>)")
                                                           << 9;
    // Renderer animations are made still at each time, so a renderer
    // document stands for the time it was loaded for: reused only where the
    // still text repeats. Not yet begun at 500, 300, 100, 999 and 0: the
    // same still, reused at 999 after 100.
    QTest::newRow("renderer animation with a later begin") << svg(R"(<rect width="20" height="20" fill="#ff0000">
        <animateTransform attributeName="transform" type="translate" from="0 0" to="80 0" begin="1s" dur="100s"
                          repeatCount="indefinite"/></rect>)") << 8;
    // One that runs: a still of each time.
    QTest::newRow("renderer animation before its end") << svg(R"(<rect width="20" height="20" fill="#ff0000">
        <animateTransform attributeName="transform" type="translate" from="0 0" to="90 0" dur="900s"
                          fill="freeze"/></rect>)") << 9;
    // Frozen past its end (2 s): the same still at 2000, 9500 and 3000, but
    // never drawn twice in a row.
    QTest::newRow("renderer animation that ends") << svg(R"(<rect width="20" height="20" fill="#ff0000">
        <animateTransform attributeName="transform" type="translate" from="0 0" to="0 0" dur="2s"
                          fill="freeze"/></rect>)") << 9;
    // A library animation changes the text while it runs; its frozen end does not.
    QTest::newRow("library animation") << svg(R"(<rect height="20" fill="#ff0000" width="0">
        <animate attributeName="width" from="0" to="100" dur="1s" fill="freeze"/></rect>)") << 8;
}

void TestFrameRenderer::unchangedFrameIsDrawnWithoutParsing()
{
    // Drawn again from the renderer document loaded for the same text: the
    // pictures are those of a fresh renderer, in any order of times.
    QFETCH(QString, text);
    QFETCH(int, loads);
    const SvgDocument document = DocumentLoader::load(text);
    FrameRenderer renderer;
    renderer.setDirectDrawing(false); // the loads of frames drawn through their text
    for (const int t : {500, 2000, 1200, 300, 9500, 100, 999, 3000, 0}) {
        QImage reused(100, 20, QImage::Format_ARGB32_Premultiplied);
        reused.fill(Qt::transparent);
        {
            QPainter painter(&reused);
            renderer.render(document, &painter, t);
        }
        QCOMPARE(TestRendering::differingPixels(reused, TestRendering::renderFrame(const_cast<SvgDocument &>(document), t)), 0);
    }
    QCOMPARE(renderer.loads(), loads);
}

void TestFrameRenderer::documentLoweredOnceGivesTheLoweredFrame_data()
{
    TestRendering::addFileRows(corpusFolder());
}

void TestFrameRenderer::documentLoweredOnceGivesTheLoweredFrame()
{
    // Lowering the document once and writing each frame's values into it
    // gives what lowering each frame gives, at any sequence of times.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
        const SvgDocument document = DocumentLoader::load(text, model);
        FrameRenderer renderer;
        const int d = document.duration();
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        for (const int t : {0, 150, d / 3, 999, 1000, 1001, d / 2, 2500, d - 1, d, d + 1, 6000, 450, 0}) {
            // The browser model's frames are lowered for its fonts and box too.
            const QByteArray frame = model == TimingModel::Browser
                ? BrowserLowering::lowered(TestRendering::frameAt(document, t), document.rect())
                : TestRendering::frameAt(document, t);
            QCOMPARE(TestRendering::canonical(FrameSanitizer::sanitize(renderer.frameText(document, t), t)),
                     TestRendering::canonical(FrameSanitizer::sanitize(frame, t)));
            // Drawing (which may split the frame into layers) leaves the text as it was.
            QPainter painter(&image);
            renderer.render(document, &painter, t);
        }
    }
}

void TestFrameRenderer::writtenValuesAreEscapedAsTheDomWritesThem()
{
    // Values written into the prepared frame text (UTF-8) read as those the
    // DOM writer gives: markup characters, quotes, tabs and line breaks
    // escaped, other characters in UTF-8. One key to a quarter of the 3 s.
    const SvgDocument document = DocumentLoader::load(svg(QStringLiteral(R"(<text x="0" y="15" font-family="Sans">Ab
        <animate attributeName="font-family" dur="3s" fill="freeze"
                 values="Serif;&quot;Co&quot;;&amp; &lt;b&gt;&#9;&#10;x ]]&gt;;Sérif 日本 😀"/></text>
        <rect width="10" height="10"><animate attributeName="width" from="10" to="90" dur="3s"/></rect>)")));
    const QVector<QPair<int, QByteArray>> expected{
        {0, R"(font-family="Serif")"},
        {1200, R"(font-family="&quot;Co&quot;")"},
        {1800, R"(font-family="&amp; &lt;b>&#x9;&#xa;x ]]&gt;")"},
        {2500, "font-family=\"S\xc3\xa9rif \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\""},
        {500, R"(font-family="Serif")"},
        {4000, "font-family=\"S\xc3\xa9rif \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\""},
    };
    FrameRenderer renderer;
    for (const auto &[t, value] : expected) {
        const QByteArray frame = renderer.frameText(document, t);
        QCOMPARE(frame, TestRendering::frameAt(document, t));
        QVERIFY2(frame.contains(value), frame.constData());
    }
}

void TestFrameRenderer::movedUsesGiveTheLoweredFrame_data()
{
    // Lowering reads the viewport of a use that draws a symbol, and nothing
    // of other uses: only the first kind makes each frame be lowered anew.
    QTest::addColumn<QString>("text");
    QTest::newRow("use of a group, moved") << svg(R"(<defs><g id="a"><rect width="10" height="10" fill="#ff0000"/></g></defs>
        <use xlink:href="#a"><animate attributeName="x" from="0" to="80" dur="2s"/></use>)");
    QTest::newRow("use of a symbol, moved") << svg(R"(<defs><symbol id="a" viewBox="0 0 10 10">
        <rect width="10" height="10" fill="#ff0000"/></symbol></defs>
        <use xlink:href="#a" width="10" height="10"><animate attributeName="x" from="0" to="80" dur="2s"/></use>)");
    QTest::newRow("use of a symbol, resized") << svg(R"(<defs><symbol id="a" viewBox="0 0 10 10">
        <rect width="10" height="10" fill="#ff0000"/></symbol></defs>
        <use xlink:href="#a" height="10"><animate attributeName="width" from="10" to="80" dur="2s"/></use>)");
    QTest::newRow("use of a repeated id whose first element is a symbol") << svg(R"(<defs><symbol id="a" viewBox="0 0 10 10">
        <rect width="10" height="10" fill="#ff0000"/></symbol><g id="a"><circle r="5"/></g></defs>
        <use href="#a" width="10" height="10"><animate attributeName="y" from="0" to="10" dur="2s"/></use>)");
    QTest::newRow("use of a repeated id whose first element is a group") << svg(R"(<defs><g id="a"><circle r="5"/></g>
        <symbol id="a" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></symbol></defs>
        <use xlink:href="#a" width="10" height="10"><animate attributeName="y" from="0" to="10" dur="2s"/></use>)");
}

void TestFrameRenderer::movedUsesGiveTheLoweredFrame()
{
    QFETCH(QString, text);
    const SvgDocument document = DocumentLoader::load(text);
    FrameRenderer renderer;
    for (const int t : {0, 500, 1000, 1999, 3000, 250}) {
        QCOMPARE(TestRendering::canonical(FrameSanitizer::sanitize(renderer.frameText(document, t), t)),
                 TestRendering::canonical(FrameSanitizer::sanitize(TestRendering::frameAt(document, t), t)));
    }
}

void TestFrameRenderer::sanitiserVerdictIsKeptOnlyWhereItHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("times");
    // An animated value the sanitiser reads: a transform that overflows from 1 s.
    QTest::newRow("animated transform") << svg(R"x(<rect width="50" height="20" fill="#ff0000" transform="scale(1)">
        <animate attributeName="transform" values="scale(1);scale(1e300)" calcMode="discrete" dur="2s" fill="freeze"/>
        <animate attributeName="width" from="50" to="100" dur="2s"/></rect>)x") << QVector<int>{0, 500, 1500, 3000, 200};
    // Moving a use or an image changes nothing the sanitiser reads: the
    // verdict holds while the transform that it does read fits.
    QTest::newRow("moved use and image, animated transform") << svg(R"x(<defs><g id="a">
        <rect width="10" height="10" fill="#0000ff"/></g></defs>
        <use href="#a"><animate attributeName="x" from="0" to="80" dur="2s"/></use>
        <image width="10" height="10" href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==">
          <animate attributeName="y" from="0" to="10" dur="2s"/></image>
        <rect width="50" height="20" fill="#ff0000" transform="scale(1)">
        <animate attributeName="transform" values="scale(1);scale(1e300)" calcMode="discrete" dur="2s" fill="freeze"/>
        </rect>)x") << QVector<int>{0, 500, 1500, 3000, 200};
    // The renderer's cycle count overflows 2^30 cycles past the begin: a
    // verdict taken at 0 does not hold there. The translation is the same in
    // every cycle: the renderer's clock runs on between its seek and the
    // draw, a millisecond being a whole cycle here.
    QTest::newRow("renderer animation far past its begin") << svg(R"(<rect width="20" height="20" fill="#ff0000">
        <animate attributeName="height" from="20" to="10" dur="1s" repeatCount="indefinite"/>
        <animateTransform attributeName="transform" type="translate" from="40 0" to="40 0" dur="1ms"
                          repeatCount="indefinite"/></rect>)")
                                                           << QVector<int>{0, 700, (1 << 30) + 5, 300};
    // A verdict taken while an animation has ended and is left out does not
    // cover the frames where it plays: its values do not fit its type.
    QTest::newRow("renderer animation judged only while it plays") << svg(R"(<rect width="20" height="20" fill="#ff0000">
        <animate attributeName="height" from="20" to="10" dur="3s" fill="freeze"/>
        <animateTransform attributeName="transform" type="translate" values="0 0 0 0;6 0" dur="1s"/></rect>)")
                                                                   << QVector<int>{1500, 500, 2000, 100};
}

void TestFrameRenderer::sanitiserVerdictIsKeptOnlyWhereItHolds()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, times);
    const SvgDocument document = DocumentLoader::load(text);
    FrameRenderer renderer;
    for (const int t : qAsConst(times)) {
        QImage kept(100, 20, QImage::Format_ARGB32_Premultiplied);
        kept.fill(Qt::transparent);
        {
            QPainter painter(&kept);
            renderer.render(document, &painter, t);
        }
        QCOMPARE(TestRendering::differingPixels(kept, TestRendering::renderFrame(const_cast<SvgDocument &>(document), t)), 0);
    }
}

void TestFrameRenderer::animatedTransformsAreCheckedEveryFrame()
{
    // Five groups scale by 1e38 each; the rect's own animated scale takes the
    // combined transform past what the renderer draws safely from 1 s on.
    // A verdict taken at 0 is checked again for the new transform: the text
    // the renderer loads is the sanitised frame at every time.
    QString text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 20\">");
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("<g transform=\"scale(1e38)\">");
    text += QStringLiteral(R"x(<rect width="10" height="10" fill="#ff0000" transform="scale(1)">
        <animate attributeName="transform" values="scale(1);scale(1000000000000)" calcMode="discrete" dur="2s"
                 fill="freeze"/>
        <animate attributeName="width" from="10" to="20" dur="2s" fill="freeze"/></rect>)x");
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("</g>");
    text += QStringLiteral("</svg>");
    const SvgDocument document = DocumentLoader::load(text);
    FrameRenderer renderer;
    renderer.setDirectDrawing(false); // the texts that frames drawn through their text load
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    for (const int t : {0, 500, 1500, 3000, 200}) {
        QPainter painter(&image);
        renderer.render(document, &painter, t);
        painter.end();
        const QByteArray loaded = renderer.loadedText();
        QCOMPARE(TestRendering::canonical(loaded),
                 TestRendering::canonical(FrameSanitizer::sanitize(renderer.frameText(document, t), t)));
        QCOMPARE(loaded.contains("<rect"), t < 1000);
    }
}

namespace {

// The browser model's frame of \a document at \a time as \a renderer draws
// it, and as Qt draws the frame's text itself.
QPair<QImage, QImage> browserFrame(FrameRenderer &renderer, const SvgDocument &document, int time)
{
    const QSize size = document.rect().size().toSize().expandedTo(QSize(1, 1));
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    renderer.render(document, &painter, time);
    painter.end();
    const QByteArray text = FrameSanitizer::sanitize(renderer.frameText(document, time), time);
    return {drawn, TestRendering::drawnByQt(QString::fromUtf8(text), size)};
}

} // namespace

void TestFrameRenderer::browserFramesDrawWhatQtDrawsOfTheirText_data()
{
    TestRendering::addFileRows(corpusFolder());
}

void TestFrameRenderer::browserFramesDrawWhatQtDrawsOfTheirText()
{
    // However a browser-model frame is drawn (from its text, or from layers
    // parsed once), the picture is Qt's picture of the frame's text.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    if (document.rect().isEmpty() || document.rect().width() * document.rect().height() > 1e6)
        QSKIP("not drawn at its own size");
    // Filter effects are drawn over Qt's pictures of the layers around them
    // (tst_browserdrawing holds them to a browser's frames).
    const bool filtered = FilterCompositor::mayFilter(text.toUtf8());
    FrameRenderer renderer;
    for (const int t : {0, 150, 450, 1000, 2500, 450}) {
        const auto [drawn, expected] = browserFrame(renderer, document, t);
        QVERIFY2(filtered || TestRendering::differingPixels(drawn, expected) == 0,
                 qPrintable(QStringLiteral("at %1 ms").arg(t)));
        // A frame is a function of its time alone: a document that drew
        // nothing before gives the same text.
        const SvgDocument fresh = DocumentLoader::load(text, TimingModel::Browser);
        QCOMPARE(TestRendering::canonical(renderer.frameText(document, t)),
                 TestRendering::canonical(FrameRenderer().frameText(fresh, t)));
    }
}

void TestFrameRenderer::turningElementsAreDrawnFromLayersParsedOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("layered");

    const QString turning = QStringLiteral(
        R"svg(<animateTransform attributeName="transform" type="rotate" values="0 20 20;360 20 20" dur="1s" repeatCount="indefinite"/>)svg");
    QTest::newRow("a turning group between static content")
        << TestRendering::squareDocument(QStringLiteral("<circle cx=\"5\" cy=\"5\" r=\"4\"/><g transform=\"translate(10 0)\">SQUARE")
                                         + turning + QStringLiteral("</g><rect x=\"30\" y=\"30\" width=\"8\" height=\"8\"/>"))
        << true;
    QTest::newRow("inside transformed groups, with an additive turn")
        << TestRendering::squareDocument(QStringLiteral("<g transform=\"scale(0.5) translate(20 10)\"><g transform=\"rotate(10)\">"
                                                        "<g transform=\"translate(5 5)\">SQUARE")
                                         + QString(turning).replace(QLatin1String("type="), QLatin1String("additive=\"sum\" type="))
                                         + QStringLiteral("</g></g></g>"))
        << true;
    QTest::newRow("two turning groups")
        << TestRendering::squareDocument(QStringLiteral("<g>SQUARE") + turning + QStringLiteral("</g><g transform=\"translate(20 20)\">SQUARE")
                                         + QString(turning).replace(QLatin1String("1s"), QLatin1String("0.7s")) + QStringLiteral("</g>"))
        << true;
    QTest::newRow("a view box away from the origin")
        << TestRendering::squareDocument(QStringLiteral("<g>SQUARE") + turning + QStringLiteral("</g>"))
               .replace(QLatin1String("viewBox=\"0 0 40 40\""), QLatin1String("viewBox=\"-10 -5 40 40\""))
        << true;
    QTest::newRow("a turning group that a use shows elsewhere")
        << TestRendering::squareDocument(QStringLiteral("<g id=\"t\">SQUARE") + turning
                                         + QStringLiteral("</g><use xlink:href=\"#t\" x=\"20\"/>"))
        << false;
    QTest::newRow("a turning group that also fades")
        << TestRendering::squareDocument(QStringLiteral("<g>SQUARE") + turning
                                         + QStringLiteral("<animate attributeName=\"opacity\" values=\"1;0\" dur=\"2s\"/></g>"))
        << false;
}

void TestFrameRenderer::turningElementsAreDrawnFromLayersParsedOnce()
{
    QFETCH(QString, text);
    QFETCH(bool, layered);
    const SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    FrameRenderer renderer;
    renderer.setDirectDrawing(false); // layers against frames drawn through their text
    browserFrame(renderer, document, 0);
    const int loads = renderer.loads();
    for (const int t : {125, 250, 333, 600, 875}) {
        const auto [drawn, expected] = browserFrame(renderer, document, t);
        QCOMPARE(TestRendering::differingPixels(drawn, expected), 0);
    }
    // Layers are parsed with the first frame; other frames load a document each.
    QCOMPARE(renderer.loads() == loads, layered);
}

void TestFrameRenderer::movedPointsReachTheFrames_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("written");

    // Each fixture holds the point p; its content is drawn in 100x20.
    QTest::newRow("a reference in path data")
        << QString::fromLatin1(R"svg(<path d="M0,0 L p.posX,p.posY L0,20 Z" fill="#ff0000"/>)svg") << false;
    QTest::newRow("a reference in a transform")
        << QString::fromLatin1(R"svg(<g transform="translate(p.posX,0)"><rect width="10" height="10" fill="#ff0000"/></g>)svg")
        << false;
    QTest::newRow("a point-driven animation")
        << QString::fromLatin1(R"svg(<rect width="10" height="10" fill="#ff0000">
                 <animate attributeName="x" values="0;p.posX" dur="1s" fill="freeze"/></rect>)svg")
        << false;
    // Lowering renames the symbol and moves the uses into groups.
    QTest::newRow("a point in a symbol, used twice")
        << QString::fromLatin1(R"svg(<symbol id="s" viewBox="0 0 50 20"><rect x="p.posX" width="10" height="10" fill="#ff0000"/></symbol>
                 <use xlink:href="#s" width="50" height="20"/><use xlink:href="#s" x="50" width="50" height="20"/>)svg")
        << false;
    // Five scales of 1e37 and a move to 1e30 pass the sanitiser's limit
    // on transforms: the moved content is then dropped.
    const QString scaled = QStringLiteral(R"svg(<g transform="scale(1e37)">)svg").repeated(5);
    const QString closed = QStringLiteral("</g>").repeated(5);
    QTest::newRow("a transform that a move takes beyond the limit")
        << scaled + QString::fromLatin1(R"svg(<g transform="translate(p.posX,0)"><rect width="10" height="10"/></g>)svg")
            + closed
        << false;
    // At x 85 the use refers to its own group: the sanitiser drops it there.
    QTest::newRow("a use that a move turns into a cycle")
        << QString::fromLatin1(R"svg(<g id="g85.00"><rect width="10" height="10" fill="#ff0000"/><use xlink:href="#gp.posX"/></g>)svg")
        << false;
    // The move writes into another element too: the document is written anew.
    QTest::newRow("coordinates on an element besides the point")
        << QString::fromLatin1(R"svg(<g id="p" posX="0" posY="0"><rect width="p.posX" height="10" fill="#ff0000"/></g>)svg")
        << true;
}

void TestFrameRenderer::movedPointsReachTheFrames()
{
    // A frame after a point move is the frame of the document as the move
    // left it, however little of it is made anew; where the frames can follow
    // the coordinates in place, nothing of the document is written.
    QFETCH(QString, content);
    QFETCH(bool, written);
    const QString point = QString::fromLatin1(R"svg(<adjustablePoint id="p" posX="10" posY="10"/>)svg");
    const QString text = svg(content.contains(QLatin1String("<symbol"))
                                 ? QString(content).replace(QLatin1String("viewBox=\"0 0 50 20\">"),
                                                            QLatin1String("viewBox=\"0 0 50 20\">") + point)
                                 : point + content);
    SvgDocument document = DocumentLoader::load(text);
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, {PosXAttribute, PosYAttribute});
    FrameRenderer renderer;
    const auto draw = [&](int t) {
        QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(document, &painter, t);
        return image;
    };
    draw(0);
    const QVector<std::pair<QString, int>> moves{{"30.00", 0}, {"60.00", 1500}, {"30.00", 500}, {"85.00", 500},
                                                 {"1e30", 500}};
    for (const auto &[x, t] : moves) {
        StyleRegistry::moveAdjustablePoint(document, style, QStringLiteral("p"), x, QStringLiteral("12.00"));
        const int serialisations = document.serialisations();
        const QImage drawn = draw(t);
        QCOMPARE(document.serialisations() > serialisations, written);
        const QString at = QStringLiteral("x %1 at %2 ms").arg(x).arg(t);
        QVERIFY2(TestRendering::differingPixels(drawn, TestRendering::renderFrame(document, t)) == 0, qPrintable(at));
        // What the renderer was given is what the sanitiser makes of the frame.
        const QByteArray fresh = FrameRenderer().frameText(document, t);
        QCOMPARE(TestRendering::canonical(renderer.frameText(document, t)), TestRendering::canonical(fresh));
        QCOMPARE(TestRendering::canonical(renderer.loadedText()),
                 TestRendering::canonical(FrameSanitizer::sanitize(fresh, t)));
    }
}

void TestFrameRenderer::repeatedMomentIsKnown()
{
    // A draw repeats the last one only at the same moment of the same
    // document, drawn by one renderer document; asking draws nothing.
    const QString text = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 20\"><rect x=\"0\" y=\"5\" width=\"10\" "
        "height=\"10\" fill=\"#ff0000\"><animate attributeName=\"x\" from=\"0\" to=\"90\" dur=\"9s\"/></rect>"
        "<clipPath id=\"c\"><rect x=\"60\" width=\"40\" height=\"20\"/></clipPath>"
        "<rect y=\"15\" width=\"100\" height=\"5\" fill=\"#0000ff\" clip-path=\"url(#c)\"/></svg>");
    SvgDocument document = DocumentLoader::load(text);
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, {QStringLiteral("fill")});
    FrameRenderer renderer;
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](int t, bool composeClips) {
        QPainter painter(&image);
        renderer.render(document, &painter, t, composeClips);
    };
    QVERIFY(!renderer.repeatsLastDraw(document, 500));
    draw(500, false);
    QVERIFY(renderer.repeatsLastDraw(document, 500));
    QVERIFY(!renderer.repeatsLastDraw(document, 600));
    QVERIFY(renderer.repeatsLastDraw(document, 500));
    StyleRegistry::setStyleAttribute(document, style, QStringLiteral("fill"), QStringLiteral("#00ff00"), QString());
    QVERIFY(!renderer.repeatsLastDraw(document, 500));
    draw(500, false);
    QVERIFY(renderer.repeatsLastDraw(document, 500));
    draw(700, false);
    QVERIFY(!renderer.repeatsLastDraw(document, 500));
    // Composed of the clips' layers: not one renderer document's picture.
    draw(700, true);
    QVERIFY(!renderer.repeatsLastDraw(document, 700));

    // An item that erases with its clip document keeps the composition of
    // a repeated moment, and makes it anew after an edit.
    TinySvgItem item(text);
    const QImage first = item.renderFrame(500, QSize(100, 20));
    QCOMPARE(item.renderFrame(500, QSize(100, 20)), first);
    item.setFillColor(QColor(0, 0, 255));
    const QImage recoloured = item.renderFrame(500, QSize(100, 20));
    QVERIFY(recoloured != first);
    TinySvgItem fresh(text);
    fresh.setFillColor(QColor(0, 0, 255));
    QCOMPARE(recoloured, fresh.renderFrame(500, QSize(100, 20)));
}

void TestFrameRenderer::degenerateAnimationsLeaveThePictureDrawn_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<int>("model");
    const QPair<const char *, const char *> animations[] = {
        {"no name", R"svg(<animate values="1;2" dur="1s"/>)svg"},
        {"empty name", R"svg(<animate attributeName=""/>)svg"},
        {"empty name with values", R"svg(<animate attributeName="" values="1;2" dur="1s"/>)svg"},
        {"blank name", R"svg(<animate attributeName=" " values="1;2" dur="1s" fill="freeze"/>)svg"},
        {"name that is no XML name", R"svg(<animate attributeName="1x" values="1;2" dur="1s"/>)svg"},
        {"unknown name", R"svg(<animate attributeName="bogus" values="1;2" dur="1s"/>)svg"},
        {"empty values", R"svg(<animate attributeName="x" values="" dur="1s"/>)svg"},
        {"empty from and to", R"svg(<animate attributeName="y" from="" to="" dur="1s" fill="freeze"/>)svg"},
    };
    for (const auto &animation : animations) {
        for (const auto &[model, name] : {std::pair(TimingModel::Default, "default"), std::pair(TimingModel::Browser, "browser")})
            QTest::addRow("%s, %s", animation.first, name) << QString::fromUtf8(animation.second) << int(model);
    }
}

void TestFrameRenderer::degenerateAnimationsLeaveThePictureDrawn()
{
    // An animation that names nothing it can write animates nothing; the
    // element it sits in and the rest of the picture are drawn as they are.
    QFETCH(QString, animation);
    QFETCH(int, model);
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral(R"svg(<rect width="50" height="20" fill="#ff0000">%1</rect>
  <rect x="50" width="50" height="20" fill="#0000ff"/>)svg").arg(animation)), TimingModel(model));
    for (const int t : {0, 500, 2000}) {
        const QImage image = TestRendering::renderFrame(document, t);
        QCOMPARE(image.pixelColor(25, 10), QColor(Qt::red));
        QCOMPARE(image.pixelColor(75, 10), QColor(Qt::blue));
    }
}

void TestFrameRenderer::translucentColoursKeepTheirAlpha_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("time");
    QTest::addColumn<QColor>("centre"); // not premultiplied

    QTest::newRow("fill rgba()") << R"-(<rect width="10" height="10" fill="rgba(255,0,0,0.5)"/>)-" << 0
                                 << QColor(255, 0, 0, 128);
    QTest::newRow("fill hsla() in a style") << R"-(<rect width="10" height="10" style="fill:hsla(120,100%,50%,0.5)"/>)-"
                                            << 0 << QColor(0, 255, 0, 128);
    QTest::newRow("#rrggbbaa times fill-opacity")
        << R"-(<rect width="10" height="10" fill="#0000ff80" fill-opacity="0.5"/>)-" << 0 << QColor(0, 0, 255, 64);
    QTest::newRow("#rgba inherited from a group") << R"-(<g fill="#f008"><rect width="10" height="10"/></g>)-" << 0
                                                  << QColor(255, 0, 0, 136);
    QTest::newRow("opaque fill inside a translucent group")
        << R"-(<g fill="rgba(255,0,0,0.5)"><rect width="10" height="10" fill="blue"/></g>)-" << 0
        << QColor(0, 0, 255, 255);
    QTest::newRow("stroke rgba()")
        << R"-(<rect width="10" height="10" fill="none" stroke="rgba(255,0,0,0.5)" stroke-width="40"/>)-" << 0
        << QColor(255, 0, 0, 128);
    QTest::newRow("stop-color rgba()")
        << R"-(<defs><linearGradient id="g"><stop offset="0" stop-color="rgba(0,0,255,0.5)"/>)-"
           R"-(<stop offset="1" style="stop-color:rgba(0,0,255,0.5)"/></linearGradient></defs>)-"
           R"-(<rect width="10" height="10" fill="url(#g)"/>)-"
        << 0 << QColor(0, 0, 255, 128);
    QTest::newRow("text fill rgba()")
        << R"-(<text x="-10" y="25" font-family="DejaVu Sans" font-size="40" fill="rgba(255,0,0,0.5)">&#x2588;</text>)-"
        << 0 << QColor(255, 0, 0, 128);
    QTest::newRow("animated fill to rgba()")
        << R"-(<rect width="10" height="10" fill="red"><animate attributeName="fill" dur="1s")-"
           R"-( values="rgba(0,255,0,0);rgba(0,255,0,1)"/></rect>)-"
        << 500 << QColor(0, 255, 0, 128);
    QTest::newRow("animated fill-opacity over an rgba() fill")
        << R"-(<rect width="10" height="10" fill="rgba(255,0,0,0.5)"><animate attributeName="fill-opacity")-"
           R"-( dur="1s" values="0;1"/></rect>)-"
        << 500 << QColor(255, 0, 0, 64);
}

void TestFrameRenderer::translucentColoursKeepTheirAlpha()
{
    QFETCH(QString, content);
    QFETCH(int, time);
    QFETCH(QColor, centre);

    SvgDocument document = DocumentLoader::load(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" )"
                                        R"(viewBox="0 0 10 10">)")
                             + content + QStringLiteral("</svg>"),
                         TimingModel::Browser);
    const QColor drawn = TestRendering::renderFrame(document, time).pixelColor(5, 5);
    const auto near = [](int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; };
    QVERIFY2(near(drawn.alpha(), centre.alpha(), 3) && near(drawn.red(), centre.red(), 8)
                 && near(drawn.green(), centre.green(), 8) && near(drawn.blue(), centre.blue(), 8),
             qPrintable(QStringLiteral("drawn %1 alpha %2").arg(drawn.name()).arg(drawn.alpha())));
}

void TestFrameRenderer::stillBytesReadAsTheText_data()
{
    QTest::addColumn<QString>("frame");

    const auto row = [](const char *name, const char *content) {
        QTest::newRow(name) << QString::fromUtf8(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">)")
                                   + QString::fromUtf8(content) + QStringLiteral("</svg>");
    };
    row("plain", R"(<rect width="5" height="5"><animateTransform attributeName="transform" type="rotate" from="0" to="90" dur="1s" repeatCount="indefinite"/></rect>)");
    row("open tag, single quotes", R"(<rect width="5" height="5"><animateColor attributeName='fill' from='#000000' to='#ffffff' dur='2s'></animateColor></rect>)");
    row("reference and line break in values", "<rect width=\"5\" height=\"5\"><animateTransform attributeName=\"transform\" type=\"translate\"\n values=\"0 0;&#x31;0 0\" begin=\"0.5s\" dur=\"1s\"/></rect>");
    row("a quoted '>' and ended animations", R"(<rect width="5" height="5"><endedAnimateTransform type="scale"/><animateTransform attributeName="transform" type="scale" id="a>b" from="1" to="2" dur="1s" fill="freeze"/></rect>)");
    row("colour drawn through use", R"(<defs><rect id="r" width="5" height="5"><animateColor attributeName="fill" from="#000000" to="#ffffff" dur="1s" repeatCount="indefinite"/></rect></defs><use href="#r"/><use href="#r" x="10"/>)");
    row("colour drawn once through use, another in place", R"(<defs><rect id="r" width="5" height="5"><animateColor attributeName="fill" from="#000000" to="#ffffff" dur="1s" repeatCount="indefinite"/></rect></defs><use xlink:href="#r"/><rect width="5" height="5" y="10"><animateColor attributeName="fill" from="#ff0000" to="#0000ff" begin="0.2s" dur="1s" repeatCount="indefinite"></animateColor></rect>)");
    row("colour in place and through use of its group", R"(<g id="g"><rect width="5" height="5"><animateColor attributeName="fill" from="#000000" to="#ffffff" dur="1s" repeatCount="indefinite"/></rect></g><use href="#g" x="10"/>)");
    row("colour in a symbol used twice, a comment and character data", R"(<!-- <animateColor attributeName="fill" dur="1s"/> --><symbol id="s"><rect width="5" height="5"><animateColor attributeName="fill" values="#000000;#ffffff" dur="2s" repeatCount="indefinite"/></rect></symbol><use href="#s"/><use href="#s" y="10"/><text><![CDATA[<use href="#s"/>]]></text><rect width="2" height="2"><animateTransform attributeName="transform" type="rotate" from="0" to="90" dur="1s"/></rect>)");
    row("colour through use, a reference in a tag", R"(<defs><rect id="r" width="5" height="5" class="a&amp;b"><animateColor attributeName="fill" from="#000000" to="#ffffff" dur="1s" repeatCount="indefinite"/></rect></defs><use href="#r"/><use href="#r" x="10"/>)");
}

void TestFrameRenderer::stillBytesReadAsTheText()
{
    // The renderer's path reads the animation tags alone from the bytes; it
    // must write what the reading of the whole text writes.
    QFETCH(QString, frame);
    for (const int time : {0, 250, 700, 1500, 5000}) {
        const RendererStill::Result text = RendererStill::write(frame, time);
        const RendererStill::BytesResult bytes = RendererStill::write(frame.toUtf8(), time);
        QCOMPARE(QString::fromUtf8(bytes.text), text.text);
        QCOMPARE(bytes.changed, text.changed);
        QCOMPARE(bytes.runningColour, text.runningColour);
    }
}

QTEST_MAIN(TestFrameRenderer)
#include "tst_framerenderer.moc"
