#include <tinysvg/cachedrawer.h>
#include <tinysvg/drawcontext.h>

#include "platform/cachebudget.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

#include <array>
#include <memory>
#include <vector>

class TestCachedDrawer : public QObject
{
    Q_OBJECT
private slots:
    void redrawPolicy_data();
    void redrawPolicy();
    void cachedPixelsMatchDirectDrawing_data();
    void cachedPixelsMatchDirectDrawing();
    void cachedPixelsInChildWidget_data();
    void cachedPixelsInChildWidget();
    void drawFunctionReceivesContext_data();
    void drawFunctionReceivesContext();
    void paintNeededOnlyOnCacheTypeChange();
    void sharedBudgetDropsImagesPaintedLongestAgo();
    void droppedImageDrawnOverByAnotherDrawer();
    void budgetDropsImagesDrawnAnewAtEveryPaintFirst();
    void applyCommonDPISetsNinetySixDpi();
    void ignoresMissingInput();
};

namespace {

const QRectF ItemRect(0, 0, 20, 10);
const int FrameTime = 1234;

// A draw function that counts its calls, remembers what it was handed and
// draws a picture whose halves differ, so that misplaced or rescaled cache
// images show: red on the left half of the rectangle, a blue square at its
// top right.
struct Recorder
{
    int calls = 0;
    DrawContext *context = nullptr;
    QPainter *painter = nullptr;
    bool svgContext = false;
    int time = -1;
    QRectF rect;
    QTransform transform;
    int deviceDpi = 0;

    CachedDrawer::DrawFunction function()
    {
        return [this](DrawContext *c) {
            ++calls;
            context = c;
            painter = c->painter();
            const auto *svg = dynamic_cast<const DrawContextSVG *>(c);
            svgContext = svg != nullptr;
            time = svg ? svg->time() : -1;
            rect = c->rect();
            transform = c->transform();
            deviceDpi = painter->device()->logicalDpiX();
            const QRectF r = c->rect();
            painter->fillRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()), Qt::red);
            painter->fillRect(QRectF(r.right() - 5, r.top(), 5, 5), Qt::blue);
        };
    }
};

// An image for painting at \a devicePixelRatio; \a dotsPerInch 0 keeps the default resolution.
QImage blankImage(qreal devicePixelRatio = 1.0, int dotsPerInch = 0)
{
    QImage image(QSize(64, 48) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    if (dotsPerInch > 0) {
        image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    }
    image.fill(Qt::transparent);
    return image;
}

// One item paint: the painter is placed by \a world, as a scene places an item.
void paintOnce(CachedDrawer &drawer, QImage &image, const QTransform &world = QTransform(),
               const QRectF &rect = ItemRect)
{
    QPainter painter(&image);
    painter.setTransform(world);
    DrawContextSVG context(&painter, rect, world, FrameTime);
    drawer.paint(&context);
}

// Paints through a drawer in every paint event, as an item in a view does.
class DrawerWidget : public QWidget
{
public:
    DrawerWidget(CacheType type, QWidget *parent)
        : QWidget(parent)
        , drawer(recorder.function())
    {
        drawer.setCacheType(type);
    }

    Recorder recorder;
    CachedDrawer drawer;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.translate(2, 3);
        DrawContext context(&painter, ItemRect, painter.transform());
        drawer.paint(&context);
    }
};

QImage renderWindow(CacheType type)
{
    QWidget window;
    window.resize(80, 60);
    window.setAttribute(Qt::WA_NoSystemBackground);
    auto *child = new DrawerWidget(type, &window);
    child->setGeometry(30, 20, 40, 30);
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Twice: the second paint replays the cache.
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Where two images differ, for the failure message; empty when they are equal.
QByteArray firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.devicePixelRatio() != expected.devicePixelRatio())
        return "images differ in size";
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x).arg(y)
                    .arg(actual.pixelColor(x, y).name(QColor::HexArgb),
                         expected.pixelColor(x, y).name(QColor::HexArgb))
                    .toLatin1();
        }
    }
    return QByteArray();
}

enum Change {
    Unchanged,
    Invalidated,
    RectChanged,
    Translated,
    Scaled,
    DevicePixelRatioChanged,
    CacheTypeSetAgain,
    CacheTypeChanged,
};

} // namespace

Q_DECLARE_METATYPE(Change)

void TestCachedDrawer::redrawPolicy_data()
{
    QTest::addColumn<CacheType>("type");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("redraws");

    QTest::newRow("none, unchanged") << NoCache << Unchanged << 1;
    QTest::newRow("none, cache type changed") << NoCache << CacheTypeChanged << 1;

    QTest::newRow("device, unchanged") << DeviceCache << Unchanged << 0;
    QTest::newRow("device, invalidated") << DeviceCache << Invalidated << 1;
    QTest::newRow("device, rect changed") << DeviceCache << RectChanged << 1;
    QTest::newRow("device, translated") << DeviceCache << Translated << 1;
    QTest::newRow("device, scaled") << DeviceCache << Scaled << 1;
    QTest::newRow("device, pixel ratio changed") << DeviceCache << DevicePixelRatioChanged << 1;
    QTest::newRow("device, same cache type set") << DeviceCache << CacheTypeSetAgain << 0;
    QTest::newRow("device, cache type changed") << DeviceCache << CacheTypeChanged << 1;

    QTest::newRow("picture, unchanged") << PictureCache << Unchanged << 0;
    QTest::newRow("picture, invalidated") << PictureCache << Invalidated << 1;
    QTest::newRow("picture, rect changed") << PictureCache << RectChanged << 1;
    QTest::newRow("picture, translated") << PictureCache << Translated << 0;
    QTest::newRow("picture, scaled") << PictureCache << Scaled << 0;
    QTest::newRow("picture, pixel ratio changed") << PictureCache << DevicePixelRatioChanged << 0;
    QTest::newRow("picture, same cache type set") << PictureCache << CacheTypeSetAgain << 0;
    QTest::newRow("picture, cache type changed") << PictureCache << CacheTypeChanged << 1;
}

void TestCachedDrawer::redrawPolicy()
{
    QFETCH(CacheType, type);
    QFETCH(Change, change);
    QFETCH(int, redraws);

    Recorder recorder;
    CachedDrawer drawer(recorder.function());
    drawer.setCacheType(type);
    QImage image = blankImage();
    paintOnce(drawer, image);
    QCOMPARE(recorder.calls, 1);

    QTransform world;
    QRectF rect = ItemRect;
    switch (change) {
    case Unchanged:
        break;
    case Invalidated:
        drawer.invalidate();
        break;
    case RectChanged:
        rect = QRectF(0, 0, 30, 10);
        break;
    case Translated:
        world.translate(7, 3);
        break;
    case Scaled:
        world.scale(2, 2);
        break;
    case DevicePixelRatioChanged:
        image = blankImage(2.0);
        break;
    case CacheTypeSetAgain:
        drawer.setCacheType(type);
        break;
    case CacheTypeChanged:
        drawer.setCacheType(type == DeviceCache ? PictureCache : DeviceCache);
        break;
    }
    paintOnce(drawer, image, world, rect);
    QCOMPARE(recorder.calls - 1, redraws);
}

void TestCachedDrawer::cachedPixelsMatchDirectDrawing_data()
{
    QTest::addColumn<CacheType>("type");
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::addColumn<int>("dotsPerInch");
    QTest::addColumn<QTransform>("world");

    const QTransform placed = QTransform::fromTranslate(3, 5).scale(2, 2);
    QTest::newRow("device, identity") << DeviceCache << 1.0 << 0 << QTransform();
    QTest::newRow("device, translated and scaled") << DeviceCache << 1.0 << 0 << placed;
    QTest::newRow("device, pixel ratio 2") << DeviceCache << 2.0 << 0 << QTransform();
    QTest::newRow("device, pixel ratio 2, placed") << DeviceCache << 2.0 << 0 << placed;
    QTest::newRow("device, pixel ratio 1.5, placed") << DeviceCache << 1.5 << 0 << placed;
    QTest::newRow("device, 300 dpi") << DeviceCache << 1.0 << 300 << placed;
    QTest::newRow("picture, translated and scaled") << PictureCache << 1.0 << 0 << placed;
    QTest::newRow("picture, pixel ratio 2, placed") << PictureCache << 2.0 << 0 << placed;
    QTest::newRow("picture, 300 dpi") << PictureCache << 1.0 << 300 << placed;
}

void TestCachedDrawer::cachedPixelsMatchDirectDrawing()
{
    QFETCH(CacheType, type);
    QFETCH(qreal, devicePixelRatio);
    QFETCH(int, dotsPerInch);
    QFETCH(QTransform, world);

    Recorder direct;
    CachedDrawer reference(direct.function());
    reference.setCacheType(NoCache);
    QImage expected = blankImage(devicePixelRatio, dotsPerInch);
    paintOnce(reference, expected, world);

    // The cache is first filled at another placement, then drawn at the one under test.
    Recorder recorder;
    CachedDrawer drawer(recorder.function());
    drawer.setCacheType(type);
    QImage scratch = blankImage(devicePixelRatio, dotsPerInch);
    paintOnce(drawer, scratch, QTransform::fromTranslate(1, 1));
    QImage actual = blankImage(devicePixelRatio, dotsPerInch);
    paintOnce(drawer, actual, world);

    const QByteArray difference = firstDifference(actual, expected);
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TestCachedDrawer::cachedPixelsInChildWidget_data()
{
    QTest::addColumn<CacheType>("type");
    QTest::newRow("device") << DeviceCache;
    QTest::newRow("picture") << PictureCache;
}

void TestCachedDrawer::cachedPixelsInChildWidget()
{
    // A child widget's painter is offset to the child's place in the window,
    // outside the painter's world transform: the cache must land there once.
    QFETCH(CacheType, type);
    const QImage expected = renderWindow(NoCache);
    QCOMPARE(expected.pixelColor(33, 24), QColor(Qt::red));
    const QByteArray difference = firstDifference(renderWindow(type), expected);
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TestCachedDrawer::drawFunctionReceivesContext_data()
{
    QTest::addColumn<CacheType>("type");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("direct");

    QTest::newRow("none") << NoCache << ItemRect << true;
    QTest::newRow("device") << DeviceCache << ItemRect << false;
    QTest::newRow("device, too large to cache") << DeviceCache << QRectF(0, 0, 10000, 10000) << true;
    QTest::newRow("picture") << PictureCache << ItemRect << false;
}

void TestCachedDrawer::drawFunctionReceivesContext()
{
    QFETCH(CacheType, type);
    QFETCH(QRectF, rect);
    QFETCH(bool, direct);

    Recorder recorder;
    CachedDrawer drawer(recorder.function());
    drawer.setCacheType(type);
    QImage image = blankImage();
    QPainter painter(&image);
    const QTransform sceneTransform = QTransform::fromTranslate(4, 2);
    DrawContextSVG context(&painter, rect, sceneTransform, FrameTime);
    drawer.paint(&context);

    QCOMPARE(recorder.calls, 1);
    QCOMPARE(recorder.context == &context, direct);
    QCOMPARE(recorder.painter == &painter, direct);
    // A copy keeps the kind and the values of the original context.
    QVERIFY(recorder.svgContext);
    QCOMPARE(recorder.time, FrameTime);
    QCOMPARE(recorder.rect, rect);
    QCOMPARE(recorder.transform, sceneTransform);
    if (type == DeviceCache && !direct)
        QCOMPARE(recorder.deviceDpi, 96);

    // A plain context is copied as a plain one.
    if (!direct) {
        drawer.invalidate();
        DrawContext plain(&painter, rect, sceneTransform);
        drawer.paint(&plain);
        QCOMPARE(recorder.calls, 2);
        QVERIFY(!recorder.svgContext);
    }
}

void TestCachedDrawer::paintNeededOnlyOnCacheTypeChange()
{
    Recorder recorder;
    CachedDrawer drawer(recorder.function());
    QCOMPARE(drawer.cacheType(), CachedDrawer::defaultCacheType);
    QSignalSpy paintNeeded(&drawer, &CachedDrawer::paintNeeded);

    // Items invalidate from inside their own paint: a signal there would
    // schedule a repaint after every frame.
    drawer.invalidate();
    QImage image = blankImage();
    paintOnce(drawer, image);
    drawer.setCacheType(CachedDrawer::defaultCacheType);
    QCOMPARE(paintNeeded.count(), 0);

    drawer.setCacheType(NoCache);
    QCOMPARE(paintNeeded.count(), 1);
    QCOMPARE(drawer.cacheType(), NoCache);
    drawer.setCacheType(NoCache);
    QCOMPARE(paintNeeded.count(), 1);
}

void TestCachedDrawer::sharedBudgetDropsImagesPaintedLongestAgo()
{
    // Each image is 20 x 10 pixels of 4 bytes: two fit into 2 kB, three do not.
    const auto restore = qScopeGuard([] { CachedDrawer::setCacheLimit(-1); });
    CachedDrawer::setCacheLimit(2);
    QCOMPARE(CachedDrawer::cacheLimit(), 2);
    std::array<Recorder, 3> recorders;
    std::vector<std::unique_ptr<CachedDrawer>> drawers;
    for (Recorder &recorder : recorders)
        drawers.push_back(std::make_unique<CachedDrawer>(recorder.function()));
    QImage image = blankImage();
    const auto paint = [&](int index) { paintOnce(*drawers.at(index), image); };
    const auto calls = [&] { return QVector<int>{recorders[0].calls, recorders[1].calls, recorders[2].calls}; };

    paint(0);
    paint(1);
    paint(2); // drops the first drawer's image
    paint(2);
    paint(1);
    QCOMPARE(calls(), QVector<int>({1, 1, 1}));
    paint(0); // drawn again; the third, painted longest ago now, goes
    paint(1);
    QCOMPARE(calls(), QVector<int>({2, 1, 1}));
    paint(2);
    QCOMPARE(calls(), QVector<int>({2, 1, 2}));

    // The image just painted stays, even alone over the limit; a drawer that
    // stops caching gives its share back.
    CachedDrawer::setCacheLimit(0);
    paint(0);
    paint(0);
    QCOMPARE(recorders[0].calls, 3);
    drawers.clear();

    CachedDrawer::setCacheLimit(-1);
    QCOMPARE(CachedDrawer::cacheLimit(), QPixmapCache::cacheLimit());
}

// A drawer that needs a new image draws over one the budget dropped from
// another drawer of the same size: nothing of the other's picture shows.
void TestCachedDrawer::droppedImageDrawnOverByAnotherDrawer()
{
    const auto restore = qScopeGuard([] { CachedDrawer::setCacheLimit(-1); });
    CachedDrawer::setCacheLimit(1); // one 20 x 10 image fits, two do not
    const auto corner = [](DrawContext *c) { c->painter()->fillRect(QRectF(0, 0, 4, 4), Qt::green); };
    Recorder recorder;
    CachedDrawer full(recorder.function());
    CachedDrawer first(corner);
    CachedDrawer second(corner);
    QImage expected = blankImage();
    {
        QPainter painter(&expected);
        DrawContextSVG context(&painter, ItemRect, QTransform(), FrameTime);
        corner(&context);
    }

    QImage image = blankImage();
    paintOnce(full, image);
    image = blankImage();
    paintOnce(first, image); // drops the full picture's image, kept aside
    QCOMPARE(CacheBudget::instance().spareCount(), 1);
    QCOMPARE(image, expected);
    image = blankImage();
    paintOnce(second, image); // draws into it; the first drawer's goes aside
    QCOMPARE(image, expected);
    QCOMPARE(CacheBudget::instance().spareCount(), 1);
    image = blankImage();
    paintOnce(full, image);
    QCOMPARE(recorder.calls, 2);
    QCOMPARE(image.pixelColor(2, 5), QColor(Qt::red));
    QCOMPARE(image.pixelColor(12, 8), QColor(Qt::transparent));
}

// An animation draws anew at every paint: its image goes before that of a
// still picture painted longer ago, which keeps being blitted.
void TestCachedDrawer::budgetDropsImagesDrawnAnewAtEveryPaintFirst()
{
    const auto restore = qScopeGuard([] { CachedDrawer::setCacheLimit(-1); });
    CachedDrawer::setCacheLimit(2); // two 20 x 10 images fit, three do not
    std::array<Recorder, 3> recorders;
    CachedDrawer still(recorders[0].function());
    CachedDrawer animated(recorders[1].function());
    CachedDrawer other(recorders[2].function());
    QImage image = blankImage();

    paintOnce(still, image);
    for (int frame = 0; frame < 3; ++frame) {
        animated.invalidate();
        paintOnce(animated, image);
    }
    paintOnce(other, image); // one image too many: the animation's goes
    paintOnce(still, image);
    QCOMPARE(recorders[0].calls, 1);
    paintOnce(animated, image);
    QCOMPARE(recorders[1].calls, 4);
    QCOMPARE(recorders[2].calls, 1);
}

void TestCachedDrawer::applyCommonDPISetsNinetySixDpi()
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(1000);
    image.setDotsPerMeterY(5000);
    applyCommonDPI(image);
    QCOMPARE(image.logicalDpiX(), 96);
    QCOMPARE(image.logicalDpiY(), 96);
    QCOMPARE(image.size(), QSize(4, 4));
}

void TestCachedDrawer::ignoresMissingInput()
{
    Recorder recorder;
    CachedDrawer drawer(recorder.function());
    drawer.paint(nullptr);
    DrawContext noPainter(nullptr, ItemRect, QTransform());
    drawer.paint(&noPainter);
    QCOMPARE(recorder.calls, 0);

    CachedDrawer empty(CachedDrawer::DrawFunction{});
    QImage image = blankImage();
    paintOnce(empty, image);
    QCOMPARE(image, blankImage());
}

QTEST_MAIN(TestCachedDrawer)
#include "tst_cachedrawer.moc"
