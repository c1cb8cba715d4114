#include "document/svgdocument.h"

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

QImage renderAt(SvgDocument &document, int time)
{
    QImage image(document.rect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    document.renderFrame(&painter, time);
    painter.end();
    return image;
}

// Left edge of the red square along the middle row, or -1 when none is drawn.
int redLeftEdge(const QImage &image)
{
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.alpha() > 200 && c.green() < 50)
            return x;
    }
    return -1;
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
    SvgDocument document(QString::fromUtf8(SlidingSquare));
    QCOMPARE(document.rect(), QRectF(0, 0, 100, 20));
    QCOMPARE(redLeftEdge(renderAt(document, time)), edge);
}

QTEST_MAIN(TestFrameRenderer)
#include "tst_framerenderer.moc"
