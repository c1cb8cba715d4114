// Self-repaint: with autoUpdate on, a setter shows in the scene's pixels
// without invalidate() and schedules the repaint itself; off (the default),
// the cached picture stays until the host invalidates it.

#include <tinysvg/stylingobject.h>
#include <tinysvg/tinysvgitem.h>

#include <QGraphicsScene>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

class TestAutoUpdate : public QObject
{
    Q_OBJECT
private slots:
    void offByDefault();
    void settersRepaint_data();
    void settersRepaint();
    void clockRepaints();
};

namespace {

// A still shape: its item clock at 0 is inside the hold, so the cache keeps
// the picture until something invalidates it.
const QString Shape = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <adjustablePoint id="corner" posX="20" posY="20"/>
  <rect x="0" y="0" width="corner.posX" height="corner.posY" fill="#00ff00" fill-opacity="1"
        stroke="#0000ff" stroke-opacity="1" stroke-width="4"/>
</svg>)");

// The scene as a view would show it: through the item's cache.
QImage sceneImage(QGraphicsScene &scene)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 40, 40), QRectF(0, 0, 40, 40));
    return image;
}

using Edit = std::function<void(TinySvgItem &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

void TestAutoUpdate::offByDefault()
{
    QGraphicsScene scene;
    auto *item = new TinySvgItem(Shape);
    scene.addItem(item);
    QVERIFY(!item->autoUpdate());
    QCOMPARE(sceneImage(scene).pixelColor(10, 10), QColor(Qt::green));
    item->setFillColor(Qt::red);
    QCOMPARE(sceneImage(scene).pixelColor(10, 10), QColor(Qt::green)); // the host has not invalidated
    item->invalidate();
    QCOMPARE(sceneImage(scene).pixelColor(10, 10), QColor(Qt::red));
}

void TestAutoUpdate::settersRepaint_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("after");

    const QColor green(Qt::green);
    QTest::newRow("fill colour") << Edit([](TinySvgItem &i) { i.setFillColor(Qt::red); }) << QPoint(10, 10)
                                 << QColor(Qt::red);
    QTest::newRow("fill opacity") << Edit([](TinySvgItem &i) { i.setFillOpacity(0); }) << QPoint(10, 10)
                                  << QColor(Qt::white);
    QTest::newRow("outline colour") << Edit([](TinySvgItem &i) { i.setOutlineColor(Qt::red); }) << QPoint(10, 1)
                                    << QColor(Qt::red);
    QTest::newRow("outline opacity") << Edit([](TinySvgItem &i) { i.setOutlineOpacity(0); }) << QPoint(10, 1)
                                     << green;
    QTest::newRow("outline width") << Edit([](TinySvgItem &i) { i.setOutlineWidth(8); }) << QPoint(10, 3)
                                   << QColor(Qt::blue);
    QTest::newRow("point move") << Edit([](TinySvgItem &i) { i.setAdjustablePointPos(0, QPointF(36, 36)); })
                                << QPoint(30, 30) << green;
}

void TestAutoUpdate::settersRepaint()
{
    QFETCH(Edit, edit);
    QFETCH(QPoint, probe);
    QFETCH(QColor, after);

    QGraphicsScene scene;
    auto *item = new TinySvgItem(Shape);
    scene.addItem(item);
    item->setAutoUpdate(true);
    const QColor before = sceneImage(scene).pixelColor(probe);
    QVERIFY(before != after);
    QCoreApplication::processEvents(); // the repaint that adding the item scheduled
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    edit(*item);
    QVERIFY2(changed.wait(1000), "no repaint was scheduled");
    QCOMPARE(sceneImage(scene).pixelColor(probe), after);

    // A style setter that changes nothing schedules nothing.
    if (QByteArray(QTest::currentDataTag()) == "point move")
        return;
    QCoreApplication::processEvents();
    changed.clear();
    edit(*item);
    QVERIFY(!changed.wait(100));
}

void TestAutoUpdate::clockRepaints()
{
    // A property animation on currentTime plays the shape with no further calls.
    QGraphicsScene scene;
    auto *item = new TinySvgItem(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <rect width="40" height="40" fill="#ff0000">
    <animate attributeName="fill" values="#ff0000;#0000ff" dur="1s" fill="freeze"/>
  </rect>
</svg>)"), TimingModel::Browser);
    scene.addItem(item);
    QCoreApplication::processEvents(); // the repaint that adding the item scheduled
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    item->setCurrentTime(10);
    QVERIFY(!changed.wait(100)); // off: storing the time alone schedules nothing

    item->setAutoUpdate(true);
    QPropertyAnimation animation(item, "currentTime");
    animation.setStartValue(0);
    animation.setEndValue(1000);
    animation.setDuration(50);
    animation.start();
    QVERIFY(changed.wait(1000));
    QTRY_COMPARE(animation.state(), QAbstractAnimation::Stopped);
    QTRY_COMPARE(sceneImage(scene).pixelColor(20, 20), QColor(Qt::blue));
    QCOMPARE(item->currentTime(), 1000);

    // The hover frame's new style shows at the next paint as well.
    QCoreApplication::processEvents();
    changed.clear();
    StylingObject style;
    item->setStylingObject(&style);
    QVERIFY(changed.wait(1000));
}

QTEST_MAIN(TestAutoUpdate)
#include "tst_autoupdate.moc"
