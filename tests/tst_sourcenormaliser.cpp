#include "document/sourcenormaliser.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestSourceNormaliser : public QObject
{
    Q_OBJECT
private slots:
    void fixRgbaColors_data();
    void fixRgbaColors();
    void rgbaFillIsDrawnInItsColour();
    void documentRectangle_data();
    void documentRectangle();
};

namespace {

const char *const RgbaSquare = R"t(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect x="0" y="0" width="20" height="20" fill="rgba(255, 128, 0, 0.5)"/>
</svg>)t";

QString svg(const QString &rootAttributes)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes
        + QStringLiteral("><rect width=\"10\" height=\"10\"/></svg>");
}

} // namespace

void TestSourceNormaliser::fixRgbaColors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("fill and stroke of one element")
        << QByteArray(R"t(<rect fill="rgba(255, 128, 0, 0.5)" stroke="rgba(5, 10, 255, 1)"/>)t")
        << QByteArray(R"t(<rect fill="#ff8000" stroke="#050aff"/>)t");
    QTest::newRow("values in several elements")
        << QByteArray(R"t(<a fill="rgba(1,2,3,0)"/><b fill="rgba( 16 ,17, 18 ,1)"/>)t")
        << QByteArray(R"t(<a fill="#010203"/><b fill="#101112"/>)t");
    QTest::newRow("components that are not integers read as 0")
        << QByteArray(R"t(<a fill="rgba(50%, 1.5, , 1)"/>)t") << QByteArray(R"t(<a fill="#000000"/>)t");
    QTest::newRow("components above 255 saturate")
        << QByteArray(R"t(<a fill="rgba(256, 4096, 99999999999, 1)"/>)t") << QByteArray(R"t(<a fill="#ffffff"/>)t");
    QTest::newRow("three parts end the rewrite there")
        << QByteArray(R"t(<a fill="rgba(1,2,3,4)"/><b fill="rgba(0,0,0)"/><c fill="rgba(1,2,3,4)"/>)t")
        << QByteArray(R"t(<a fill="#010203"/><b fill="rgba(0,0,0)"/><c fill="rgba(1,2,3,4)"/>)t");
    QTest::newRow("five parts end the rewrite there")
        << QByteArray(R"t(<b fill="rgba(1,2,3,4,5)"/><c fill="rgba(1,2,3,4)"/>)t")
        << QByteArray(R"t(<b fill="rgba(1,2,3,4,5)"/><c fill="rgba(1,2,3,4)"/>)t");
    // Without its own closing marker the value would pair with a later
    // attribute's ")\"" and, splitting into four parts, swallow the element between.
    QTest::newRow("unclosed value keeps every byte")
        << QByteArray(R"t(<a fill="rgba(1,2"/><b points="3,4,5)"/><c fill="rgba(1,2,3,4)"/>)t")
        << QByteArray(R"t(<a fill="rgba(1,2"/><b points="3,4,5)"/><c fill="rgba(1,2,3,4)"/>)t");
    QTest::newRow("only whole double-quoted values")
        << QByteArray(R"t(<a style="fill:rgba(1,2,3,4)" fill='rgba(1,2,3,4)' stroke="rgba (1,2,3,4)"/>)t")
        << QByteArray(R"t(<a style="fill:rgba(1,2,3,4)" fill='rgba(1,2,3,4)' stroke="rgba (1,2,3,4)"/>)t");
    QTest::newRow("markers are case-sensitive")
        << QByteArray(R"t(<a fill="RGBA(1,2,3,4)"/>)t") << QByteArray(R"t(<a fill="RGBA(1,2,3,4)"/>)t");
    QTest::newRow("no closing marker") << QByteArray(R"t(<a fill="rgba(1,2,3,4"/>)t")
                                       << QByteArray(R"t(<a fill="rgba(1,2,3,4"/>)t");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestSourceNormaliser::fixRgbaColors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    SourceNormaliser::fixRgbaColors(bytes);
    QCOMPARE(bytes, expected);
}

void TestSourceNormaliser::rgbaFillIsDrawnInItsColour()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(RgbaSquare));
    QVERIFY(document.source().contains(R"t(fill="#ff8000")t"));
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FrameRenderer::renderFrame(document, &painter, 0);
    painter.end();
    // The alpha component is dropped: the square is opaque.
    QCOMPARE(image.pixelColor(10, 10), QColor(255, 128, 0));
}

void TestSourceNormaliser::documentRectangle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("commas") << svg(QStringLiteral("viewBox=\"0,0,640,480\"")) << QRectF(0, 0, 640, 480);
    QTest::newRow("origin ignored") << svg(QStringLiteral("viewBox=\"10 20 640 480\"")) << QRectF(0, 0, 640, 480);
    QTest::newRow("runs of separators") << svg(QStringLiteral("viewBox=\"0, 0 ,,64.5  48\"")) << QRectF(0, 0, 64.5, 48);
    QTest::newRow("size attributes play no part")
        << svg(QStringLiteral("width=\"100\" height=\"100\"")) << QRectF();
    // Sizes no rectangle can have give none: NaN, infinities, and what Qt's
    // renderer accepts only to ignore (beyond a float).
    QTest::newRow("NaN size") << svg(QStringLiteral("viewBox=\"0 0 NaN NaN\"")) << QRectF();
    QTest::newRow("infinite width") << svg(QStringLiteral("viewBox=\"0 0 inf 10\"")) << QRectF();
    QTest::newRow("size beyond a float") << svg(QStringLiteral("viewBox=\"0 0 1e39 1e39\"")) << QRectF();
    QTest::newRow("largest size") << svg(QStringLiteral("viewBox=\"0 0 2147483647 10\""))
                                  << QRectF(0, 0, 2147483647.0, 10);
}

void TestSourceNormaliser::documentRectangle()
{
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QCOMPARE(DocumentLoader::load(text).rect(), rect);
}

QTEST_MAIN(TestSourceNormaliser)
#include "tst_sourcenormaliser.moc"
