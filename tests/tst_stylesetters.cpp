#include <tinysvg/tinysvgitem.h>

#include "rendering.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestStyleSetters : public QObject
{
    Q_OBJECT
private slots:
    void fillColourReachesOnlyOverridableShapes();
    void outlineColourAndWidth();
    void opacities_data();
    void opacities();
    void rootElementStyleAppliesAtBuild();
    void resetAppliesTheKeptStyle_data();
    void resetAppliesTheKeptStyle();
};

namespace {

// Four 10x10 cells: a plain red square, a hollow outlined square, a red
// square that keeps its fill, and a gradient that steps hard from #ff0000 to
// #ff8000 halfway across its cell.
const char *const Cells = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 10">
  <defs>
    <linearGradient id="steps">
      <stop offset="0" stop-color="#ff0000"/><stop offset="0.5" stop-color="#ff0000"/>
      <stop offset="0.5" stop-color="#ff8000"/>
    </linearGradient>
  </defs>
  <rect x="0" width="10" height="10" fill="#ff0000"/>
  <rect x="11.5" y="1.5" width="7" height="7" fill="none" stroke="#000000" stroke-width="1"/>
  <rect id="logo_RetainFill" x="20" width="10" height="10" fill="#ff0000"/>
  <rect x="30" width="10" height="10" fill="url(#steps)"/>
</svg>)svg";

// An outlined, unfilled frame whose left edge runs along x = 10, beside a gradient cell.
const char *const Frame = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 20">
  <defs>
    <linearGradient id="steps"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#ff0000"/></linearGradient>
  </defs>
  <rect x="10" y="5" width="20" height="10" fill="none" stroke="#000000" stroke-width="2" stroke-opacity="1"/>
  <rect x="40" width="20" height="20" fill="url(#steps)"/>
</svg>)svg";

const char *const OpaqueSquare = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect x="2" y="2" width="16" height="16" fill="#ff0000" fill-opacity="1"
        stroke="#0000ff" stroke-width="4" stroke-opacity="1"/>
</svg>)svg";

// The root element declares the colours, opacity and width for the whole shape.
const char *const Declared = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 20"
     fill="#0000ff" fill-opacity="0.5" stroke="#00ff00" stroke-width="6">
  <defs>
    <linearGradient id="steps">
      <stop offset="0" stop-color="#ff0000"/><stop offset="0.5" stop-color="#ff0000"/>
      <stop offset="0.5" stop-color="#ff8000"/>
    </linearGradient>
  </defs>
  <rect x="10" y="5" width="20" height="10" fill="#ff0000" fill-opacity="1" stroke="#000000" stroke-width="2"/>
  <rect x="40" width="20" height="20" fill="url(#steps)"/>
</svg>)svg";

QImage paintItem(TinySvgItem &item)
{
    // What a host does on documentChanged: drop the cached picture and repaint.
    item.invalidate();
    return TestRendering::paintItem(item);
}

// Empty when the pixel at (x, y) is \a expected, within a small difference per
// channel (rendering rounds through premultiplied pixels); otherwise what it is.
QString pixelMismatch(const QImage &image, int x, int y, const QColor &expected)
{
    const QColor actual = image.pixelColor(x, y);
    const auto close = [](int a, int b) { return qAbs(a - b) <= 3; };
    if (close(actual.red(), expected.red()) && close(actual.green(), expected.green())
        && close(actual.blue(), expected.blue()) && close(actual.alpha(), expected.alpha()))
        return QString();
    return QStringLiteral("(%1, %2) is %3 alpha %4").arg(x).arg(y).arg(actual.name()).arg(actual.alpha());
}

enum Override { FillColour = 1, OutlineColour = 2, FillOpacity = 4, OutlineOpacity = 8, OutlineWidth = 16 };

void applyOverrides(TinySvgItem &item, int overrides)
{
    if (overrides & FillColour)
        item.setFillColor(QColor(0, 0x80, 0));
    if (overrides & OutlineColour)
        item.setOutlineColor(QColor(0xff, 0xff, 0));
    if (overrides & FillOpacity)
        item.setFillOpacity(128);
    if (overrides & OutlineOpacity)
        item.setOutlineOpacity(64);
    if (overrides & OutlineWidth)
        item.setOutlineWidth(1);
}

} // namespace

void TestStyleSetters::fillColourReachesOnlyOverridableShapes()
{
    TinySvgItem item(QString::fromUtf8(Cells));
    QImage image = paintItem(item);
    QCOMPARE(pixelMismatch(image, 5, 5, QColor(0xff, 0, 0)), QString());
    QCOMPARE(pixelMismatch(image, 32, 5, QColor(0xff, 0, 0)), QString());
    QCOMPARE(pixelMismatch(image, 37, 5, QColor(0xff, 0x80, 0)), QString());

    QSignalSpy changed(&item, &TinySvgItem::documentChanged);
    item.setFillColor(QColor(0, 0, 0xff));
    QCOMPARE(changed.count(), 1);
    image = paintItem(item);
    QCOMPARE(pixelMismatch(image, 5, 5, QColor(0, 0, 0xff)), QString());
    // Fill none stays none, and its outline is not a fill.
    QCOMPARE(pixelMismatch(image, 15, 5, QColor(Qt::transparent)), QString());
    QCOMPARE(pixelMismatch(image, 11, 5, QColor(0, 0, 0)), QString());
    // The retain-marked square keeps its colour.
    QCOMPARE(pixelMismatch(image, 25, 5, QColor(0xff, 0, 0)), QString());
    // The gradient starts at the fill and keeps its step.
    QCOMPARE(pixelMismatch(image, 32, 5, QColor(0, 0, 0xff)), QString());
    QCOMPARE(pixelMismatch(image, 37, 5, QColor(0, 0x80, 0xff)), QString());

    // A second change starts from the author's steps, not from the first change.
    item.setFillColor(QColor(0x10, 0x10, 0x10));
    image = paintItem(item);
    QCOMPARE(pixelMismatch(image, 5, 5, QColor(0x10, 0x10, 0x10)), QString());
    QCOMPARE(pixelMismatch(image, 37, 5, QColor(0x10, 0x90, 0x10)), QString());
}

void TestStyleSetters::outlineColourAndWidth()
{
    TinySvgItem item(QString::fromUtf8(Frame));
    QImage image = paintItem(item);
    QCOMPARE(pixelMismatch(image, 9, 10, QColor(0, 0, 0)), QString());
    QCOMPARE(pixelMismatch(image, 7, 10, QColor(Qt::transparent)), QString());

    item.setOutlineColor(QColor(0, 0xff, 0));
    item.setOutlineWidth(6);
    image = paintItem(item);
    QCOMPARE(pixelMismatch(image, 9, 10, QColor(0, 0xff, 0)), QString());
    // The wider outline reaches x = 7.
    QCOMPARE(pixelMismatch(image, 7, 10, QColor(0, 0xff, 0)), QString());
    QCOMPARE(pixelMismatch(image, 15, 10, QColor(Qt::transparent)), QString());
    // The outline colour never recolours gradients.
    QCOMPARE(pixelMismatch(image, 50, 10, QColor(0xff, 0, 0)), QString());
}

void TestStyleSetters::opacities_data()
{
    QTest::addColumn<bool>("outline");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("alpha");
    // The renderer draws opacity x 255 truncated to an integer, so the pixels
    // show the two-digit texts: "0.5" draws 127 where 128 / 255 unrounded
    // would draw 128, and "0.0039" draws nothing where "0.004" would draw 1.
    QTest::newRow("fill 128 sent as 0.5") << false << 128 << 127;
    QTest::newRow("fill 1 sent as 0.0039") << false << 1 << 0;
    QTest::newRow("fill 255 sent as 1") << false << 255 << 255;
    QTest::newRow("outline 128 sent as 0.5") << true << 128 << 127;
}

void TestStyleSetters::opacities()
{
    QFETCH(bool, outline);
    QFETCH(int, opacity);
    QFETCH(int, alpha);

    TinySvgItem item(QString::fromUtf8(OpaqueSquare));
    if (outline)
        item.setOutlineOpacity(opacity);
    else
        item.setFillOpacity(opacity);

    const QImage image = paintItem(item);
    const QPoint probe = outline ? QPoint(1, 10) : QPoint(10, 10);
    QCOMPARE(image.pixelColor(probe).alpha(), alpha);
}

void TestStyleSetters::rootElementStyleAppliesAtBuild()
{
    TinySvgItem item(QString::fromUtf8(Declared));
    QCOMPARE(item.fillColor(), QColor(0, 0, 0xff));
    QCOMPARE(item.fillOpacity(), 127);
    QCOMPARE(item.outlineColor(), QColor(0, 0xff, 0));
    QCOMPARE(item.outlineWidth(), 6);

    // The rectangle's own fill, opacity, outline colour and width give way.
    const QImage image = paintItem(item);
    QCOMPARE(pixelMismatch(image, 20, 10, QColor(0, 0, 0xff, 128)), QString());
    QCOMPARE(pixelMismatch(image, 7, 10, QColor(0, 0xff, 0)), QString());
    // The gradient follows the declared fill at once (and the inherited opacity).
    QCOMPARE(pixelMismatch(image, 46, 10, QColor(0, 0, 0xff, 128)), QString());
    QCOMPARE(pixelMismatch(image, 54, 10, QColor(0, 0x80, 0xff, 128)), QString());
}

void TestStyleSetters::resetAppliesTheKeptStyle_data()
{
    QTest::addColumn<int>("overrides");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("kept");
    const QString square = QString::fromUtf8(OpaqueSquare);
    const int all = FillColour | OutlineColour | FillOpacity | OutlineOpacity | OutlineWidth;
    QTest::newRow("fill colour") << int(FillColour) << square << int(FillColour);
    QTest::newRow("outline colour") << int(OutlineColour) << square << int(OutlineColour);
    QTest::newRow("fill opacity") << int(FillOpacity) << square << int(FillOpacity);
    QTest::newRow("outline opacity") << int(OutlineOpacity) << square << int(OutlineOpacity);
    QTest::newRow("outline width") << int(OutlineWidth) << square << int(OutlineWidth);
    QTest::newRow("all five") << all << square << all;
    // What the new text declares on its root element is applied instead;
    // the outline opacity, which it does not declare, is kept (and draws
    // nothing, as the text has no stroke-opacity to override).
    QTest::newRow("all five, the new root declares four") << all << QString::fromUtf8(Declared)
                                                          << int(OutlineOpacity);
}

void TestStyleSetters::resetAppliesTheKeptStyle()
{
    QFETCH(int, overrides);
    QFETCH(QString, next);
    QFETCH(int, kept);

    TinySvgItem item(QString::fromUtf8(Frame));
    applyOverrides(item, overrides);
    item.resetSvgContent(next);

    // The picture is that of the new text restyled with the kept values, and
    // the getters say so.
    TinySvgItem expected(next);
    if (kept == overrides) // the new text alone draws otherwise
        QVERIFY(paintItem(expected) != paintItem(item));
    applyOverrides(expected, kept);
    QCOMPARE(paintItem(item), paintItem(expected));
    QCOMPARE(item.fillColor(), expected.fillColor());
    QCOMPARE(item.outlineColor(), expected.outlineColor());
    QCOMPARE(item.fillOpacity(), expected.fillOpacity());
    QCOMPARE(item.outlineOpacity(), expected.outlineOpacity());
    QCOMPARE(item.outlineWidth(), expected.outlineWidth());
}

QTEST_MAIN(TestStyleSetters)
#include "tst_stylesetters.moc"
