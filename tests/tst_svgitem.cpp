#include <tinysvg/svgitem.h>
#include <tinysvg/svgrenderer.h>

#include "itemevents.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

class TestSvgItem : public QObject
{
    Q_OBJECT
private slots:
    void placeholderRenderer_data();
    void placeholderRenderer();
    void ownership();
    void destroyedRendererAndStyleReadAsNull();
    void paintDrawsOnlyTheHoverFrame_data();
    void paintDrawsOnlyTheHoverFrame();
    void setSizeMultipliesOnTheRight_data();
    void setSizeMultipliesOnTheRight();
    void newRendererGetsAFreshDrawer();
    void itemWithoutRenderer();
    void repaintNeededFollowsTheCurrentRenderer();
    void moveSignal_data();
    void moveSignal();
};

namespace {

const char *const Square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
  <rect width="10" height="10" fill="#00ff00"/>
</svg>)";

const QColor FrameColor(0, 0, 255);

class TestItem : public SvgItem
{
public:
    using SvgItem::SvgItem;
    using SvgItem::mouseReleaseEvent;
};

// Paints \a item with its origin in the middle of a small image. The
// placeholder's bounding rectangle is (0, 0, -1, -1), so a frame lands just
// above and left of the middle.
QImage paintItem(SvgItem &item, QStyle::State state)
{
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(6, 6);
    QStyleOptionGraphicsItem option;
    option.state = state;
    item.paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// The colours painted into \a image, by their #aarrggbb names.
QSet<QString> paintedColours(const QImage &image)
{
    QSet<QString> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0)
                colours.insert(image.pixelColor(x, y).name(QColor::HexArgb));
    return colours;
}

} // namespace

void TestSvgItem::placeholderRenderer_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("SVG") << QString::fromUtf8(Square);
    QTest::newRow("empty") << QString();
    QTest::newRow("not SVG") << QStringLiteral("<<<");
}

void TestSvgItem::placeholderRenderer()
{
    QFETCH(QString, text);
    QObject owner;
    SvgRenderer renderer(text, &owner);
    QCOMPARE(renderer.parent(), &owner);

    QVERIFY(!SvgRenderer::isSupported());
    QVERIFY(!renderer.isValid());
    QCOMPARE(renderer.errorMessage(), QStringLiteral("SVG 1.1 rendering is unsupported"));
    QCOMPARE(renderer.defaultSize(), QSize(-1, -1));
    QVERIFY(!renderer.defaultSize().isValid());
    QVERIFY(renderer.toSvgContent().isNull());

    renderer.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QCOMPARE(renderer.renderHints(), QPainter::RenderHints());
    QVERIFY(!renderer.resetSvgContent(QString::fromUtf8(Square)));
    QVERIFY(!renderer.resetSvgContent(text));
    QVERIFY(renderer.toSvgContent().isNull());

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 10, 10));
    painter.end();
    QVERIFY(paintedColours(image).isEmpty());
}

void TestSvgItem::ownership()
{
    // A renderer built from text is the item's child and dies with it.
    auto *owning = new SvgItem(QString::fromUtf8(Square));
    QPointer<SvgRenderer> built = owning->svgRenderer();
    QVERIFY(built);
    QCOMPARE(built->parent(), owning);
    QCOMPARE(owning->boundingRect(), QRectF(0, 0, -1, -1));
    delete owning;
    QVERIFY(built.isNull());

    // A host's renderer is only observed: not adopted, not deleted.
    SvgRenderer hostRenderer(QString::fromUtf8(Square));
    StylingObject style;
    auto *observing = new SvgItem(&hostRenderer);
    observing->setStylingObject(&style);
    QCOMPARE(observing->svgRenderer(), &hostRenderer);
    QCOMPARE(static_cast<const SvgItem *>(observing)->svgRenderer(), &hostRenderer);
    QCOMPARE(hostRenderer.parent(), nullptr);
    QPointer<SvgRenderer> guard = &hostRenderer;
    QPointer<StylingObject> styleGuard = &style;
    delete observing;
    QVERIFY(guard);
    QVERIFY(styleGuard);
}

void TestSvgItem::destroyedRendererAndStyleReadAsNull()
{
    auto *renderer = new SvgRenderer(QString::fromUtf8(Square));
    auto *style = new StylingObject;
    style->setFrameColor(FrameColor);
    SvgItem item(renderer);
    item.setStylingObject(style);
    QCOMPARE(paintedColours(paintItem(item, QStyle::State_MouseOver)), QSet<QString>{FrameColor.name(QColor::HexArgb)});

    delete renderer;
    delete style;
    QCOMPARE(item.svgRenderer(), nullptr);
    QCOMPARE(item.stylingObject(), nullptr);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, -1, -1));

    // The old drawer stays and draws nothing; the frame takes the default style.
    const QSet<QString> colours = paintedColours(paintItem(item, QStyle::State_MouseOver));
    QCOMPARE(colours, QSet<QString>{StylingObject().frameColor().name(QColor::HexArgb)});
}

void TestSvgItem::paintDrawsOnlyTheHoverFrame_data()
{
    QTest::addColumn<bool>("withRenderer");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("framed");

    QTest::newRow("idle") << true << int(QStyle::State_None) << false;
    QTest::newRow("hovered") << true << int(QStyle::State_MouseOver) << true;
    QTest::newRow("hovered and selected") << true << int(QStyle::State_MouseOver | QStyle::State_Selected) << false;
    QTest::newRow("selected") << true << int(QStyle::State_Selected) << false;
    QTest::newRow("hovered, never had a renderer") << false << int(QStyle::State_MouseOver) << false;
}

void TestSvgItem::paintDrawsOnlyTheHoverFrame()
{
    QFETCH(bool, withRenderer);
    QFETCH(int, state);
    QFETCH(bool, framed);

    const auto item = withRenderer ? std::make_unique<SvgItem>(QString::fromUtf8(Square))
                                   : std::make_unique<SvgItem>(static_cast<SvgRenderer *>(nullptr));
    StylingObject style;
    style.setFrameColor(FrameColor);
    item->setStylingObject(&style);

    const QSet<QString> colours = paintedColours(paintItem(*item, QStyle::State(state)));
    QCOMPARE(colours, framed ? QSet<QString>{FrameColor.name(QColor::HexArgb)} : QSet<QString>());
}

void TestSvgItem::setSizeMultipliesOnTheRight_data()
{
    QTest::addColumn<QTransform>("initial");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QTransform>("expected");

    // The placeholder's invalid size (-1 x -1) divides as it is: the item is mirrored.
    QTest::newRow("untransformed") << QTransform() << 1 << QTransform::fromScale(-100, -50);
    QTest::newRow("compounds") << QTransform() << 2 << QTransform::fromScale(10000, 2500);
    // The scale acts after the existing transform, so it also scales the translation.
    QTest::newRow("after a translation") << QTransform::fromTranslate(10, 20) << 1
                                         << QTransform(-100, 0, 0, -50, -1000, -1000);
}

void TestSvgItem::setSizeMultipliesOnTheRight()
{
    QFETCH(QTransform, initial);
    QFETCH(int, calls);
    QFETCH(QTransform, expected);

    SvgItem item(QString::fromUtf8(Square));
    item.setTransform(initial);
    QSignalSpy geometryChanged(&item, &SvgItem::geometryChanged);
    for (int i = 0; i < calls; ++i)
        item.setSize(QSizeF(100, 50));
    QCOMPARE(item.transform(), expected);
    QCOMPARE(geometryChanged.count(), calls);
}

void TestSvgItem::newRendererGetsAFreshDrawer()
{
    SvgRenderer first(QString::fromUtf8(Square));
    SvgRenderer second(QString::fromUtf8(Square));
    SvgItem item(&first);
    QCOMPARE(item.cacheType(), CachedDrawer::defaultCacheType);

    item.setCacheType(NoCache);
    QCOMPARE(item.cacheType(), NoCache);
    item.setSvgRenderer(&second);
    QCOMPARE(item.svgRenderer(), &second);
    QCOMPARE(item.cacheType(), CachedDrawer::defaultCacheType);

    // Setting the same renderer again also starts a fresh drawer.
    item.setCacheType(NoCache);
    item.setSvgRenderer(&second);
    QCOMPARE(item.cacheType(), CachedDrawer::defaultCacheType);

    // A null renderer keeps the drawer, and with it the cache type.
    item.setCacheType(PictureCache);
    item.setSvgRenderer(nullptr);
    QCOMPARE(item.svgRenderer(), nullptr);
    QCOMPARE(item.cacheType(), PictureCache);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, -1, -1));
}

void TestSvgItem::itemWithoutRenderer()
{
    SvgItem item(static_cast<SvgRenderer *>(nullptr));
    QCOMPARE(item.svgRenderer(), nullptr);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, -1, -1));
    QCOMPARE(item.cacheType(), CachedDrawer::defaultCacheType);
    item.setCacheType(NoCache);
    QCOMPARE(item.cacheType(), CachedDrawer::defaultCacheType);
    item.setHighlight(true);
    QVERIFY(item.highlighted());
    QVERIFY(item.acceptHoverEvents());
}

void TestSvgItem::repaintNeededFollowsTheCurrentRenderer()
{
    SvgRenderer first(QString::fromUtf8(Square));
    SvgRenderer second(QString::fromUtf8(Square));
    QGraphicsScene scene;
    auto *item = new SvgItem(&first);
    scene.addItem(item);
    // Mirrored by the scale, the placeholder's (0, 0, -1, -1) covers
    // (0, 0, 100, 50) of the scene: a repaint of it shows as a change there.
    item->setSize(QSizeF(100, 50));
    QCoreApplication::processEvents();

    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    const auto repaintsAfter = [&](SvgRenderer &renderer) {
        changed.clear();
        emit renderer.repaintNeeded();
        QCoreApplication::processEvents();
        return !changed.isEmpty();
    };

    QVERIFY(repaintsAfter(first));
    QCOMPARE(changed.first().first().value<QList<QRectF>>().value(0), QRectF(0, 0, 100, 50));

    item->setSvgRenderer(&second);
    QCoreApplication::processEvents();
    QVERIFY(!repaintsAfter(first));
    QVERIFY(repaintsAfter(second));

    // A null renderer drops the connection too.
    item->setSvgRenderer(nullptr);
    QVERIFY(!repaintsAfter(second));
}

void TestSvgItem::moveSignal_data()
{
    ItemEvents::addMoveSignalRows();
}

void TestSvgItem::moveSignal()
{
    TestItem item(QString::fromUtf8(Square));
    ItemEvents::checkMoveSignal(item, &SvgItem::itemMoved);
}

QTEST_MAIN(TestSvgItem)
#include "tst_svgitem.moc"
