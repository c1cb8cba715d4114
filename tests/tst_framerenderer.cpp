#include "document/svgdocument.h"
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
    QCOMPARE(TestRendering::leftEdge(TestRendering::renderFrame(document, time)), edge);
}

void TestFrameRenderer::rendererPlaysResolvedBegins()
{
    SvgDocument document(QString::fromUtf8(ResolvedBegin));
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
    SvgDocument document(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%1\">"
                                        "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>")
                             .arg(viewBox));
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    document.renderFrame(&painter, 0);
    painter.end();
    QVERIFY(!image.isNull());
}

QTEST_MAIN(TestFrameRenderer)
#include "tst_framerenderer.moc"
