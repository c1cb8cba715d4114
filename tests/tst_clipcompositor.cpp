#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"
#include "rendering/layersessions.h"

#include "rendering.h"

#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestClipCompositor : public QObject
{
    Q_OBJECT
private slots:
    // Each row counts the loads of frames drawn with nothing kept before.
    void init() { LayerSessions::clear(); }
    void clipsLikeTheHandWrittenEquivalent_data();
    void clipsLikeTheHandWrittenEquivalent();
    void nothingIsCutWhenNotComposed();
    void geometryClipsDrawLayersOnly_data();
    void geometryClipsDrawLayersOnly();
};

namespace {

using TestRendering::differingPixels;
using TestRendering::drawnByQt;

QString document(const QString &content)
{
    return TestRendering::squareDocument(content);
}

QImage composed(const QString &text, int time, bool compose, TimingModel model = TimingModel::Default,
                int *loads = nullptr)
{
    SvgDocument document = DocumentLoader::load(text, model);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FrameRenderer renderer;
    renderer.render(document, &painter, time, compose);
    painter.end();
    if (loads)
        *loads = renderer.loads();
    return image;
}

} // namespace

void TestClipCompositor::clipsLikeTheHandWrittenEquivalent_data()
{
    QTest::addColumn<QString>("clipped");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("time");

    const auto row = [](const char *name, const char *clipped, const char *expected, int time = 0) {
        QTest::newRow(name) << document(QString::fromUtf8(clipped)) << document(QString::fromUtf8(expected)) << time;
    };
    row("symbol content beyond its viewport is cut",
        R"x(<symbol id="s" viewBox="0 0 10 10"><rect x="-5" y="-5" width="20" height="20" fill="#ff0000"/></symbol>
            <use href="#s" x="10" width="20" height="20"/>)x",
        R"x(<rect x="10" width="20" height="20" fill="#ff0000"/>)x");
    row("overflow visible draws beyond the viewport",
        R"x(<symbol id="s" viewBox="0 0 10 10" overflow="visible"><rect x="-5" y="-5" width="20" height="20" fill="#ff0000"/></symbol>
            <use href="#s" x="10" width="20" height="20"/>)x",
        R"x(<rect width="40" height="30" fill="#ff0000"/>)x");
    row("slice is cut to the viewport",
        R"x(<symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMidYMid slice">SQUARE</symbol>
            <use href="#s" width="40" height="20"/>)x",
        R"x(<rect width="40" height="20" fill="#ff0000"/><rect width="20" height="10" fill="#0000ff"/>)x");
    row("viewport under a use's transform and animation",
        R"x(<symbol id="s" viewBox="0 0 10 10"><rect x="-5" width="20" height="10" fill="#ff0000"/></symbol>
            <use href="#s" width="10" height="10" transform="translate(0 10)">
              <animateTransform attributeName="transform" type="translate" from="0 0" to="20 0" dur="1s"
                                additive="sum" fill="freeze"/></use>)x",
        R"x(<rect x="10" y="10" width="10" height="10" fill="#ff0000"/>)x", 500);

    row("user-space clip path",
        R"x(<clipPath id="c"><rect width="20" height="40"/></clipPath>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<rect width="20" height="40" fill="#ff0000"/>)x");
    row("clip shapes paint nothing themselves",
        R"x(<clipPath id="c"><rect width="20" height="40" fill="none" stroke="#00ff00" style="fill:none"/></clipPath>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<rect width="20" height="40" fill="#ff0000"/>)x");
    row("clip-rule evenodd",
        R"x(<clipPath id="c" clip-rule="evenodd"><path d="M0 0H40V40H0Z M10 10H30V30H10Z"/></clipPath>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<path d="M0 0H40V40H0Z M10 10H30V30H10Z" fill-rule="evenodd" fill="#ff0000"/>)x");
    row("clip-rule nonzero by default",
        R"x(<clipPath id="c"><path d="M0 0H40V40H0Z M10 10H30V30H10Z"/></clipPath>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<rect width="40" height="40" fill="#ff0000"/>)x");
    row("element and clip path transforms",
        R"x(<clipPath id="c" transform="translate(0 20)"><rect width="10" height="10"/></clipPath>
            <g transform="translate(10 0)"><rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/></g>)x",
        R"x(<rect x="10" y="20" width="10" height="10" fill="#ff0000"/>)x");
    row("paint order around a clipped element",
        R"x(<clipPath id="c"><rect x="10" width="20" height="40"/></clipPath>
            <rect width="40" height="20" fill="#0000ff"/>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>
            <rect y="30" width="40" height="10" fill="#00ff00"/>)x",
        R"x(<rect width="40" height="20" fill="#0000ff"/><rect x="10" width="20" height="40" fill="#ff0000"/>
            <rect y="30" width="40" height="10" fill="#00ff00"/>)x");
    row("animated clip content",
        R"x(<clipPath id="c"><rect width="10" height="40">
              <animateTransform attributeName="transform" type="translate" from="0 0" to="20 0" dur="1s" fill="freeze"/>
            </rect></clipPath>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<rect x="10" width="10" height="40" fill="#ff0000"/>)x", 500);
    row("clipped group inside a symbol, used twice",
        R"x(<clipPath id="c"><rect width="10" height="10"/></clipPath>
            <symbol id="s" viewBox="0 0 20 20"><g clip-path="url(#c)"><rect width="20" height="20" fill="#ff0000"/></g></symbol>
            <use href="#s" width="20" height="20"/><use href="#s" x="20" y="20" width="20" height="20"/>)x",
        R"x(<rect width="10" height="10" fill="#ff0000"/><rect x="20" y="20" width="10" height="10" fill="#ff0000"/>)x");
    row("clip inside a clipped element",
        R"x(<clipPath id="left"><rect width="20" height="40"/></clipPath><clipPath id="top"><rect width="40" height="20"/></clipPath>
            <g clip-path="url(#left)"><rect width="40" height="40" fill="#0000ff"/>
              <rect width="40" height="40" fill="#ff0000" clip-path="url(#top)"/></g>)x",
        R"x(<rect width="20" height="40" fill="#0000ff"/><rect width="20" height="20" fill="#ff0000"/>)x");
    row("a reference to no clip path draws unclipped",
        R"x(<rect width="40" height="40" fill="#ff0000" clip-path="url(#missing)"/>)x",
        R"x(<rect width="40" height="40" fill="#ff0000"/>)x");
}

void TestClipCompositor::clipsLikeTheHandWrittenEquivalent()
{
    QFETCH(QString, clipped);
    QFETCH(QString, expected);
    QFETCH(int, time);
    QCOMPARE(differingPixels(composed(clipped, time, true), drawnByQt(expected)), 0);
}

void TestClipCompositor::nothingIsCutWhenNotComposed()
{
    // Without composition the renderer draws clipped elements and symbol
    // content whole; the item's clip wrapper erases with the clip shapes instead.
    const QString text = document(QStringLiteral(R"x(<clipPath id="c"><rect width="20" height="40"/></clipPath>
        <rect width="40" height="20" fill="#ff0000" clip-path="url(#c)"/>
        <symbol id="s" viewBox="0 0 10 10"><rect x="-5" width="20" height="10" fill="#0000ff"/></symbol>
        <use href="#s" x="10" y="20" width="20" height="20"/>)x"));
    const QString uncut = document(QStringLiteral(R"x(<rect width="40" height="20" fill="#ff0000"/>
        <rect y="20" width="40" height="20" fill="#0000ff"/>)x"));
    QCOMPARE(differingPixels(composed(text, 0, false), drawnByQt(uncut)), 0);
}

void TestClipCompositor::geometryClipsDrawLayersOnly_data()
{
    QTest::addColumn<QString>("clipped");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("loads"); // renderer loads: one per layer, one more per masked site

    const auto row = [](const char *name, const QString &clipped, const char *expected, int loads,
                        TimingModel model = TimingModel::Default, int time = 0) {
        QTest::newRow(name) << document(clipped) << document(QString::fromUtf8(expected))
                            << int(model) << time << loads;
    };
    // A clip path c and the whole square in red, clipped by it.
    const auto clipped = [](const char *clip) {
        return QString::fromUtf8(clip)
            + QStringLiteral(R"x(<rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x");
    };
    row("circle", clipped(R"x(<clipPath id="c"><circle cx="20" cy="20" r="13.5"/></clipPath>)x"),
        R"x(<circle cx="20" cy="20" r="13.5" fill="#ff0000"/>)x", 1);
    row("ellipse", clipped(R"x(<clipPath id="c"><ellipse cx="20" cy="15" rx="15" ry="7.25"/></clipPath>)x"),
        R"x(<ellipse cx="20" cy="15" rx="15" ry="7.25" fill="#ff0000"/>)x", 1);
    row("rounded rect", clipped(R"x(<clipPath id="c"><rect x="4" y="6" width="30" height="20" rx="7" ry="5"/></clipPath>)x"),
        R"x(<rect x="4" y="6" width="30" height="20" rx="7" ry="5" fill="#ff0000"/>)x", 1);
    row("polygon, evenodd on the child",
        clipped(R"x(<clipPath id="c"><polygon clip-rule="evenodd" points="2,2 38,2 38,38 2,38 2,2 10,10 30,10 30,30 10,30 10,10"/></clipPath>)x"),
        R"x(<polygon fill-rule="evenodd" fill="#ff0000" points="2,2 38,2 38,38 2,38 2,2 10,10 30,10 30,30 10,30 10,10"/>)x", 1);
    row("path with curves and arcs",
        clipped(R"x(<clipPath id="c"><path d="M5 20a15 10 30 1 1 30 0q-5 15 -15 15t-10 -5c-2 0 -5 -5 -5 -10z"/></clipPath>)x"),
        R"x(<path d="M5 20a15 10 30 1 1 30 0q-5 15 -15 15t-10 -5c-2 0 -5 -5 -5 -10z" fill="#ff0000"/>)x", 1);
    row("a line clips everything", clipped(R"x(<clipPath id="c"><line x2="40" y2="40"/></clipPath>)x"), "", 0);
    row("children united", clipped(R"x(<clipPath id="c"><rect width="20" height="20"/><circle cx="20" cy="20" r="10"/></clipPath>)x"),
        R"x(<rect width="20" height="20" fill="#ff0000"/><circle cx="20" cy="20" r="10" fill="#ff0000"/>)x", 1);
    row("a use of a shape", clipped(R"x(<defs><rect id="r" width="10" height="20" transform="scale(2 1)"/></defs>
            <clipPath id="c"><use href="#r" x="5" y="10" transform="translate(0 5)"/></clipPath>)x"),
        R"x(<rect x="5" y="15" width="20" height="20" fill="#ff0000"/>)x", 1);
    row("nested transforms",
        R"x(<clipPath id="c" transform="translate(5 0)"><rect width="10" height="10" transform="rotate(45)"/></clipPath>
            <g transform="translate(20 5)"><g transform="scale(1.5)">
              <rect x="-20" width="40" height="40" fill="#ff0000" clip-path="url(#c)"/></g></g>)x",
        R"x(<g transform="translate(20 5) scale(1.5) translate(5 0) rotate(45)"><rect width="10" height="10" fill="#ff0000"/></g>)x",
        1);
    row("a clip path's own clip path intersects",
        clipped(R"x(<clipPath id="d"><rect y="10" width="40" height="30"/></clipPath>
            <clipPath id="c" clip-path="url(#d)"><rect width="20" height="40"/></clipPath>)x"),
        R"x(<rect y="10" width="20" height="30" fill="#ff0000"/>)x", 1);
    row("a viewport with fractional edges",
        R"x(<symbol id="s" viewBox="0 0 10 10"><rect x="-5" y="-5" width="20" height="20" fill="#ff0000"/></symbol>
            <use href="#s" x="10.5" y="5.25" width="20" height="20"/>)x",
        R"x(<rect x="10.5" y="5.25" width="20" height="20" fill="#ff0000"/>)x", 1);
    row("layers around a geometry clip",
        R"x(<clipPath id="c"><circle cx="20" cy="20" r="10"/></clipPath><rect width="40" height="10" fill="#0000ff"/>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/><rect y="30" width="40" height="10" fill="#00ff00"/>)x",
        R"x(<rect width="40" height="10" fill="#0000ff"/><circle cx="20" cy="20" r="10" fill="#ff0000"/>
            <rect y="30" width="40" height="10" fill="#00ff00"/>)x", 3);
    row("a clip holding the whole frame is no layer",
        R"x(<clipPath id="c"><rect x="-5" y="-5" width="50" height="50"/></clipPath><rect width="40" height="10" fill="#0000ff"/>
            <rect y="10" width="40" height="30" fill="#ff0000" clip-path="url(#c)"/><rect y="30" width="40" height="10" fill="#00ff00"/>)x",
        R"x(<rect width="40" height="10" fill="#0000ff"/><rect y="10" width="40" height="20" fill="#ff0000"/>
            <rect y="30" width="40" height="10" fill="#00ff00"/>)x", 1);
    row("an animated clip in the browser model is geometry",
        R"x(<clipPath id="c"><rect width="10" height="40">
              <animate attributeName="x" from="0" to="20" dur="1s" fill="freeze"/></rect></clipPath>
            <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<rect x="10" width="10" height="40" fill="#ff0000"/>)x", 1, TimingModel::Browser, 500);
    // Masked: the renderer animates the clip path, and a length with a unit is no plain number.
    row("an animated clip in the default model is masked",
        R"x(<clipPath id="c"><rect width="10" height="40">
              <animateTransform attributeName="transform" type="translate" from="0 0" to="20 0" dur="1s" fill="freeze"/>
            </rect></clipPath><rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x",
        R"x(<rect x="10" width="10" height="40" fill="#ff0000"/>)x", 2, TimingModel::Default, 500);
    row("a clip path's own clip path, masked",
        clipped(R"x(<clipPath id="d"><rect y="10" width="40" height="30"/></clipPath>
            <clipPath id="c" clip-path="url(#d)"><rect width="20px" height="40"/></clipPath>)x"),
        R"x(<rect y="10" width="20" height="30" fill="#ff0000"/>)x", 3);
    row("a length with a unit is masked", clipped(R"x(<clipPath id="c"><rect width="20px" height="40"/></clipPath>)x"),
        R"x(<rect width="20" height="40" fill="#ff0000"/>)x", 2);
    // Bounding-box units: the clip content in fractions of the clipped
    // element's geometry (its own transform left out, strokes not counted).
    row("bounding-box units on a shape",
        R"x(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>
            <rect x="10" y="10" width="20" height="20" fill="#ff0000" stroke="#00ff00" stroke-width="0" clip-path="url(#c)"/>)x",
        R"x(<rect x="10" y="10" width="10" height="20" fill="#ff0000"/>)x", 1);
    // The group's box is (0, 0, 20, 40); the clip path's own transform moves
    // the region in user units, after the box: (5, 0, 10, 20), then the group's 10.
    row("bounding-box units on a transformed group",
        R"x(<clipPath id="c" clipPathUnits="objectBoundingBox" transform="translate(5 0)"><rect width="0.5" height="0.5"/></clipPath>
            <g transform="translate(10 0)" clip-path="url(#c)"><rect width="20" height="20" fill="#ff0000"/>
              <rect y="20" width="20" height="20" fill="#0000ff"/></g>)x",
        R"x(<rect x="15" width="10" height="20" fill="#ff0000"/>)x", 1);
    row("bounding-box units over what is not geometry draw uncut",
        R"x(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>
            <g clip-path="url(#c)"><rect width="40" height="40" fill="#ff0000"/><image width="1" height="1"/></g>)x",
        R"x(<rect width="40" height="40" fill="#ff0000"/>)x", 1);
}

void TestClipCompositor::geometryClipsDrawLayersOnly()
{
    QFETCH(QString, clipped);
    QFETCH(QString, expected);
    QFETCH(int, model);
    QFETCH(int, time);
    QFETCH(int, loads);
    int loaded = -1;
    const QImage image = composed(clipped, time, true, TimingModel(model), &loaded);
    QCOMPARE(loaded, loads);
    // differingPixels allows the level or two an anti-aliased clip edge
    // parts from a drawn edge by.
    QCOMPARE(differingPixels(image, drawnByQt(expected)), 0);
}

QTEST_MAIN(TestClipCompositor)
#include "tst_clipcompositor.moc"
