#include "document/svgdocument.h"
#include "rendering/framerenderer.h"

#include "rendering.h"

#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestClipCompositor : public QObject
{
    Q_OBJECT
private slots:
    void clipsLikeTheHandWrittenEquivalent_data();
    void clipsLikeTheHandWrittenEquivalent();
    void nothingIsCutWhenNotComposed();
};

namespace {

using TestRendering::differingPixels;
using TestRendering::drawnByQt;

QString document(const QString &content)
{
    return TestRendering::squareDocument(content);
}

QImage composed(const QString &text, int time, bool compose)
{
    SvgDocument document(text);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FrameRenderer::renderFrame(document, &painter, time, compose);
    painter.end();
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

QTEST_MAIN(TestClipCompositor)
#include "tst_clipcompositor.moc"
