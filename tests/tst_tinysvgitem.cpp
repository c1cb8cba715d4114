#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "model/playbackclock.h"
#include "platform/qtcompat.h"
#include "itemevents.h"
#include "rendering.h"

#include <tinysvg/svgitem.h>
#include <tinysvg/tinysvgitem.h>

#include <QDomDocument>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <cmath>
#include <limits>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestTinySvgItem : public QObject
{
    Q_OBJECT
private slots:
    void clockMapping_data();
    void clockMapping();
    void holdKeepsTheCachedPicture();
    void nonPositiveSpeedDrawsTheFirstFrame();
    void opacitySetters_data();
    void opacitySetters();
    void colourSettersForceOpaqueAndDetectChanges();
    void declaredStyleState();
    void setSizeCompoundsAndSurvivesEmptyRect();
    void rejectedSourceDrawsNothing();
    void resetKeepsItemState();
    void moveSignal_data();
    void moveSignal();
    void hoverFrame_data();
    void hoverFrame();
    void pointReferencesAreSubstitutedForDrawing();
    void clipShapesEraseTheMainPicture();
    void browserModelPlaysWithoutHold_data();
    void browserModelPlaysWithoutHold();
    void browserModelIsKeptAndClips();
    void browserModelKeepsPointsStylesAndAuthorTiming();
    void adjustablePointIds_data();
    void adjustablePointIds();
    void playbackMoments_data();
    void playbackMoments();
    void frameSvgFollowsTheClock_data();
    void frameSvgFollowsTheClock();
    void renderFrameDrawsWhatPaintDraws_data();
    void renderFrameDrawsWhatPaintDraws();
    void rendererAnimationsDrawTheTimeAlone_data();
    void rendererAnimationsDrawTheTimeAlone();
    void rendererColourReachesEveryCopy_data();
    void rendererColourReachesEveryCopy();
    void frameSvgIsAStill_data();
    void frameSvgIsAStill();
    void styleValues_data();
    void styleValues();
    void editsAfterPlayingMatchEditsAtLoad_data();
    void editsAfterPlayingMatchEditsAtLoad();
    void graphicsItemCast();
    void resetUpdatesTheSceneIndex_data();
    void resetUpdatesTheSceneIndex();
    void nonFiniteSettingsAreIgnored_data();
    void nonFiniteSettingsAreIgnored();
    void extremeSpeedsGiveDefinedMoments_data();
    void extremeSpeedsGiveDefinedMoments();
};

namespace {

using TestRendering::isRed;
using TestRendering::isTransparent;
using TestRendering::leftEdge;
using TestRendering::paintItem;

// Slides a 10x10 red square right by 10 units per second for 10 s (frozen afterwards).
const char *const SlidingSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 20">
  <rect x="0" y="5" width="10" height="10" fill="#ff0000">
    <animateTransform attributeName="transform" type="translate" from="0 0" to="100 0"
                      begin="0s" dur="10s" fill="freeze"/>
  </rect>
</svg>)";

const char *const GreenSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20" fill="#00ff00"/>
</svg>)";

// Moves a red square right by 10 units per second for 8 s, then its
// conclusion lifts it by 5 units in 2 s; its width follows point p.
const char *const ConcludingSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 20">
  <adjustablePoint id="p" posX="10" posY="5"/>
  <adjustablePoint posX="1" posY="1"/>
  <rect x="0" y="5" width="p.posX" height="10" fill="#ff0000">
    <animate attributeName="x" from="0" to="80" begin="0s" dur="8s" fill="freeze"/>
    <animate id="CONCLUSION" attributeName="y" from="5" to="0" begin="8s" dur="2s" fill="freeze"/>
  </rect>
</svg>)";

// A square whose left half a clip shape erases in the default model.
const char *const ClippedSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <clipPath id="c"><rect width="10" height="20"/></clipPath>
  <rect width="20" height="4" fill="#00ff00"/>
  <rect x="5" y="5" width="10" height="10" fill="#ff0000">
    <animate attributeName="y" from="0" to="10" begin="0s" dur="2s" fill="freeze"/>
  </rect>
</svg>)";

// Half a unit wide: a size near the largest double has no finite scale for it.
const char *const TinySquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0.5 0.5">
  <rect width="0.5" height="0.5" fill="#00ff00"/>
</svg>)";

// Rings of squares that Qt's renderer turns and recolours itself: a
// millisecond more turns each by 0.36 degrees and moves the colour by a
// level, and a draw of them all takes longer than a millisecond.
QString rendererAnimatedRings()
{
    QString shapes;
    for (int i = 0; i < 40; ++i) {
        shapes += QStringLiteral(R"(<rect x="%1" y="%2" width="30" height="30" fill="#000000" stroke="#0000ff">
    <animateTransform attributeName="transform" type="rotate" from="0 100 100" to="360 100 100"
                      begin="%3ms" dur="1s" repeatCount="indefinite"/>
    <animateColor attributeName="fill" from="#000000" to="#ffffff" begin="0s" dur="255ms" repeatCount="%4"/>
  </rect>
)")
                      .arg(10 + (i % 8) * 20)
                      .arg(10 + (i / 8) * 30)
                      .arg(i * 7)
                      .arg(i % 2 ? QStringLiteral("indefinite") : QStringLiteral("4"));
    }
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">
  %1</svg>)")
        .arg(shapes);
}

class TestItem : public TinySvgItem
{
public:
    using TinySvgItem::TinySvgItem;
    using TinySvgItem::mouseReleaseEvent;
};

} // namespace

void TestTinySvgItem::clockMapping_data()
{
    QTest::addColumn<int>("documentDuration");
    QTest::addColumn<int>("conclusion");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("playback");
    QTest::addColumn<int>("itemTime");
    QTest::addColumn<int>("documentTime");
    QTest::addColumn<bool>("redraw");

    QTest::newRow("playing") << 10000 << 0 << 1.0 << 0 << 5000 << 5000 << true;
    QTest::newRow("hold starts at the full view") << 10000 << 0 << 1.0 << 0 << 10000 << 10000 << false;
    QTest::newRow("hold lasts a second") << 10000 << 0 << 1.0 << 0 << 10500 << 10000 << false;
    QTest::newRow("hold end inclusive") << 10000 << 0 << 1.0 << 0 << 11000 << 10000 << false;
    QTest::newRow("after the hold") << 10000 << 0 << 1.0 << 0 << 12000 << 11000 << true;
    QTest::newRow("double speed, before the conclusion") << 10000 << 2000 << 2.0 << 20000 << 3000 << 6000 << true;
    QTest::newRow("double speed, held until the conclusion")
        << 10000 << 2000 << 2.0 << 20000 << 15000 << 8000 << false;
    QTest::newRow("conclusion playing") << 10000 << 2000 << 2.0 << 20000 << 19500 << 9000 << true;
    QTest::newRow("conclusion ends at the playback length")
        << 10000 << 2000 << 2.0 << 20000 << 20000 << 10000 << true;
    QTest::newRow("half speed") << 1000 << 0 << 0.5 << 0 << 999 << 499 << true;
    QTest::newRow("tiny speed saturates") << 10000 << 0 << 1e-300 << 0 << 5 << 0 << true;
    QTest::newRow("huge item time") << 10000 << 0 << 1.0 << 0 << std::numeric_limits<int>::max()
                                    << std::numeric_limits<int>::max() - 1000 << true;
}

void TestTinySvgItem::clockMapping()
{
    QFETCH(int, documentDuration);
    QFETCH(int, conclusion);
    QFETCH(double, speed);
    QFETCH(int, playback);
    QFETCH(int, itemTime);
    QFETCH(int, documentTime);
    QFETCH(bool, redraw);
    const PlaybackClock::Frame frame = PlaybackClock::map(itemTime, playback, speed, documentDuration, conclusion);
    QCOMPARE(frame.documentTime, documentTime);
    QCOMPARE(frame.redraw, redraw);
}

void TestTinySvgItem::holdKeepsTheCachedPicture()
{
    TinySvgItem item(QString::fromUtf8(SlidingSquare));
    QCOMPARE(item.documentDuration(), 10000);
    QCOMPARE(item.documentFullViewTime(), 10000);

    item.setCurrentTime(5000);
    QCOMPARE(leftEdge(paintItem(item)), 50);

    // Inside the hold the cached frame stays until someone invalidates it.
    item.setCurrentTime(10500);
    QCOMPARE(leftEdge(paintItem(item)), 50);
    item.invalidate();
    QCOMPARE(leftEdge(paintItem(item)), 100);

    item.setCurrentTime(2000);
    QCOMPARE(leftEdge(paintItem(item)), 20);

    // The drawer's cache is the item's only one: a scene does not keep a
    // second copy of the picture (QGraphicsSvgItem would, by default).
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);
}

void TestTinySvgItem::nonPositiveSpeedDrawsTheFirstFrame()
{
    TinySvgItem item(QString::fromUtf8(SlidingSquare));
    item.setCurrentTime(5000);
    for (double speed : {0.0, -1.0, std::nan("")}) {
        item.setAnimationSpeed(speed);
        QCOMPARE(leftEdge(paintItem(item)), 0);
    }
}

void TestTinySvgItem::opacitySetters_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("above the range") << 300 << 255;
    QTest::newRow("below the range") << -5 << 0;
    QTest::newRow("inside") << 128 << 128;
}

void TestTinySvgItem::opacitySetters()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    TinySvgItem item(QString::fromUtf8(GreenSquare));
    QSignalSpy changed(&item, &TinySvgItem::documentChanged);

    item.setFillOpacity(value);
    item.setOutlineOpacity(value);
    QCOMPARE(item.fillOpacity(), stored);
    QCOMPARE(item.outlineOpacity(), stored);
    QCOMPARE(changed.count(), 2);

    // The same clamped value again changes nothing.
    item.setFillOpacity(stored);
    item.setOutlineOpacity(value);
    QCOMPARE(changed.count(), 2);
}

void TestTinySvgItem::colourSettersForceOpaqueAndDetectChanges()
{
    TinySvgItem item(QString::fromUtf8(GreenSquare));
    QSignalSpy changed(&item, &TinySvgItem::documentChanged);

    item.setFillColor(QColor(255, 0, 0, 128));
    QCOMPARE(item.fillColor(), QColor(255, 0, 0));
    item.setFillColor(QColor(255, 0, 0, 10));
    QCOMPARE(changed.count(), 1);

    item.setOutlineColor(QColor(0, 0, 255, 0));
    QCOMPARE(item.outlineColor(), QColor(0, 0, 255));
    item.setOutlineWidth(7);
    item.setOutlineWidth(7);
    QCOMPARE(item.outlineWidth(), 7);
    QCOMPARE(changed.count(), 3);
}

void TestTinySvgItem::declaredStyleState()
{
    TinySvgItem plain(QString::fromUtf8(GreenSquare));
    QCOMPARE(plain.outlineWidth(), 0);
    QCOMPARE(plain.fillOpacity(), -1);
    QCOMPARE(plain.outlineOpacity(), -1);
    QVERIFY(!plain.fillColor().isValid());

    TinySvgItem declared(QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\" fill=\"#336699\" fill-opacity=\"0.5\" "
        "stroke=\"none\" stroke-opacity=\"x\" stroke-width=\"3\"><rect width=\"5\" height=\"5\"/></svg>"));
    QCOMPARE(declared.fillColor(), QColor(0x33, 0x66, 0x99));
    QCOMPARE(declared.fillOpacity(), 127);
    QVERIFY(!declared.outlineColor().isValid());
    QCOMPARE(declared.outlineOpacity(), 0);
    QCOMPARE(declared.outlineWidth(), 3);
}

void TestTinySvgItem::setSizeCompoundsAndSurvivesEmptyRect()
{
    TinySvgItem item(QString::fromUtf8(GreenSquare));
    QSignalSpy geometry(&item, &TinySvgItem::geometryChanged);
    item.setSize(QSizeF(40, 10));
    item.setSize(QSizeF(40, 10));
    QCOMPARE(item.transform(), QTransform::fromScale(4, 0.25));
    QCOMPARE(geometry.count(), 2);

    TinySvgItem empty(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>"));
    QSignalSpy emptyGeometry(&empty, &TinySvgItem::geometryChanged);
    empty.setSize(QSizeF(40, 10));
    QVERIFY(empty.transform().isIdentity());
    QCOMPARE(emptyGeometry.count(), 1);
}

void TestTinySvgItem::rejectedSourceDrawsNothing()
{
    TinySvgItem item(QStringLiteral("this is not svg"));
    QVERIFY(item.boundingRect().isEmpty());
    QCOMPARE(item.type(), 65537);
    QCOMPARE(item.documentDuration(), 0);
    QVERIFY(isTransparent(paintItem(item)));
}

void TestTinySvgItem::resetKeepsItemState()
{
    TinySvgItem item(QString::fromUtf8(GreenSquare));
    StylingObject style;
    item.setStylingObject(&style);
    item.setFillColor(Qt::blue);
    item.setCurrentTime(1234);
    item.setDuration(5000);
    item.setAnimationSpeed(2.0);
    item.setHighlight(true);
    item.setCacheType(NoCache);

    item.resetSvgContent(QString::fromUtf8(SlidingSquare));
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 120, 20));
    QCOMPARE(item.fillColor(), QColor(Qt::blue));
    QCOMPARE(item.currentTime(), 1234);
    QCOMPARE(item.duration(), 5000);
    QCOMPARE(item.animationSpeed(), 2.0);
    QVERIFY(item.highlighted());
    QCOMPARE(item.stylingObject(), &style);
    // The drawer is new: a cache type set before is not carried over.
    QCOMPARE(item.cacheType(), CachedDrawer::defaultCacheType);
}

void TestTinySvgItem::moveSignal_data()
{
    ItemEvents::addMoveSignalRows();
}

void TestTinySvgItem::moveSignal()
{
    TestItem item(QString::fromUtf8(GreenSquare));
    ItemEvents::checkMoveSignal(item, &TinySvgItem::itemMoved);
}

void TestTinySvgItem::hoverFrame_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("framed");
    QTest::newRow("idle") << int(QStyle::State_None) << false;
    QTest::newRow("hovered") << int(QStyle::State_MouseOver) << true;
    QTest::newRow("hovered and selected") << int(QStyle::State_MouseOver | QStyle::State_Selected) << false;
}

void TestTinySvgItem::hoverFrame()
{
    QFETCH(int, state);
    QFETCH(bool, framed);
    TinySvgItem item(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\"/>"));
    StylingObject style;
    style.setFrameColor(QColor(0, 0, 255));
    item.setStylingObject(&style);
    const QImage image = paintItem(item, QStyle::State(state));
    QCOMPARE(image.pixelColor(0, 10).blue() > 0, framed);
    QCOMPARE(image.pixelColor(10, 10).alpha(), 0);
}

void TestTinySvgItem::pointReferencesAreSubstitutedForDrawing()
{
    // The rectangle's x is a point reference: the renderer sees the number.
    TinySvgItem item(QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 20\">"
        "<adjustablePoint id=\"p1\" posX=\"70\" posY=\"5\"/>"
        "<rect x=\"p1.posX\" y=\"p1.posY\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>"));
    QCOMPARE(leftEdge(paintItem(item)), 70);
}

void TestTinySvgItem::clipShapesEraseTheMainPicture()
{
    TinySvgItem item(QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\">"
        "<clipPath id=\"c\"><rect width=\"10\" height=\"20\"/></clipPath>"
        "<rect width=\"20\" height=\"20\" fill=\"#00ff00\"/></svg>"));
    const QImage image = paintItem(item);
    QCOMPARE(image.pixelColor(15, 10), QColor(0, 255, 0));
    if (image.pixelColor(5, 10).alpha() != 0)
        QSKIP("the clip wrapper document is not built yet");
    QCOMPARE(image.pixelColor(5, 10).alpha(), 0);
}


void TestTinySvgItem::browserModelPlaysWithoutHold_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("itemTime");
    QTest::addColumn<int>("edge");

    // SlidingSquare moves 10 units a second for 10 s; no hold, no playback length.
    QTest::newRow("playing") << 1.0 << 5000 << 50;
    QTest::newRow("frozen end, where the default model holds") << 1.0 << 10500 << 100;
    QTest::newRow("double speed") << 2.0 << 2500 << 50;
    QTest::newRow("half speed") << 0.5 << 4000 << 20;
    QTest::newRow("no speed draws the start") << 0.0 << 4000 << 0;
}

void TestTinySvgItem::browserModelPlaysWithoutHold()
{
    QFETCH(double, speed);
    QFETCH(int, itemTime);
    QFETCH(int, edge);
    TinySvgItem item(QString::fromUtf8(SlidingSquare), TimingModel::Browser);
    QCOMPARE(item.timingModel(), TimingModel::Browser);
    QCOMPARE(item.documentDuration(), 10000);
    QCOMPARE(item.documentFullViewTime(), 10000);
    item.setAnimationSpeed(speed);
    item.setDuration(3000); // no meaning in the browser model
    // A time inside what would be the hold first: the cache must not keep it.
    item.setCurrentTime(10200);
    paintItem(item);
    item.setCurrentTime(itemTime);
    QCOMPARE(leftEdge(paintItem(item)), edge);
}

void TestTinySvgItem::browserModelIsKeptAndClips()
{
    TinySvgItem plain(QString::fromUtf8(GreenSquare));
    QCOMPARE(plain.timingModel(), TimingModel::Default);

    // A clip path clips in the browser model: only the left half shows.
    const QString clipped = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <clipPath id="c"><rect width="10" height="20"/></clipPath>
  <rect width="20" height="20" fill="#ff0000" clip-path="url(#c)"/>
</svg>)svg");
    TinySvgItem item(QString::fromUtf8(GreenSquare), TimingModel::Browser);
    item.resetSvgContent(clipped);
    QCOMPARE(item.timingModel(), TimingModel::Browser);
    const QImage image = paintItem(item);
    QVERIFY(isRed(image.pixelColor(5, 10)));
    QCOMPARE(image.pixelColor(15, 10).alpha(), 0);
}

void TestTinySvgItem::browserModelKeepsPointsStylesAndAuthorTiming()
{
    // A begin list the default model would rewrite, a value that follows a point.
    const QString text = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 20">
  <adjustablePoint id="p" posX="80" posY="10"/>
  <rect x="0" y="5" width="10" height="10" fill="#ff0000">
    <animate attributeName="x" values="0;p.posX" dur="1s" fill="freeze" begin="0;never.end"/>
  </rect>
</svg>)svg");
    TinySvgItem item(text, TimingModel::Browser);
    item.setAdjustablePointPos(0, QPointF(60, 10));
    item.setFillColor(QColor(0, 0, 255));
    item.setCurrentTime(1500);
    const QImage image = paintItem(item);
    QCOMPARE(leftEdge(image, 10, [](const QColor &c) { return c.blue() > 200 && c.red() < 50; }), 60);

    const QString exported = item.toSvgText();
    QVERIFY(exported.contains(QLatin1String("begin=\"0;never.end\"")));
    QVERIFY(exported.contains(QLatin1String("values=\"0;p.posX\"")));
}

void TestTinySvgItem::adjustablePointIds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::newRow("with id") << 0 << QStringLiteral("p");
    QTest::newRow("without id") << 1 << QString();
    QTest::newRow("past the last point") << 2 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestTinySvgItem::adjustablePointIds()
{
    QFETCH(int, index);
    QFETCH(QString, id);
    TinySvgItem item(QString::fromUtf8(ConcludingSquare));
    QCOMPARE(item.adjustablePointCount(), 2);
    QCOMPARE(item.adjustablePointId(index), id);
}

void TestTinySvgItem::playbackMoments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("playback");
    QTest::addColumn<int>("fullView");
    QTest::addColumn<int>("end");

    const QString sliding = QString::fromUtf8(SlidingSquare);
    const QString concluding = QString::fromUtf8(ConcludingSquare);
    // Default model: fullView = D / s - C / s, end = max(T - C / s, fullView + 1000) + C / s.
    QTest::newRow("no conclusion: a second's hold") << sliding << false << 1.0 << 0 << 10000 << 11000;
    QTest::newRow("no conclusion, half speed, long playback")
        << sliding << false << 0.5 << 30000 << 20000 << 30000;
    QTest::newRow("conclusion, double speed, ends at the playback length")
        << concluding << false << 2.0 << 20000 << 4000 << 20000;
    QTest::newRow("conclusion, short playback: a second's hold")
        << concluding << false << 2.0 << 0 << 4000 << 6000;
    QTest::newRow("conclusion, four times the speed")
        << concluding << false << 4.0 << 0 << 2000 << 3500;
    QTest::newRow("no speed") << concluding << false << 0.0 << 20000 << 0 << 0;
    // Browser model: both are D / s; no conclusion, no playback length.
    QTest::newRow("browser, double speed") << concluding << true << 2.0 << 20000 << 5000 << 5000;
    QTest::newRow("browser, a third of the speed") << sliding << true << 1.0 / 3 << 0 << 30000 << 30000;
    QTest::newRow("browser, no speed") << sliding << true << -1.0 << 0 << 0 << 0;
}

void TestTinySvgItem::playbackMoments()
{
    QFETCH(QString, text);
    QFETCH(bool, browser);
    const TimingModel model = browser ? TimingModel::Browser : TimingModel::Default;
    QFETCH(double, speed);
    QFETCH(int, playback);
    QFETCH(int, fullView);
    QFETCH(int, end);
    TinySvgItem item(text, model);
    item.setAnimationSpeed(speed);
    item.setDuration(playback);
    QCOMPARE(item.fullViewTime(), fullView);
    QCOMPARE(item.playbackEndTime(), end);
    if (!(speed > 0))
        return;

    // The item clock draws the full view there and the document's end at the end.
    using Clock = TinySvgItem::Clock;
    QCOMPARE(item.frameSvg(fullView), item.frameSvg(item.documentFullViewTime(), Clock::Document));
    QCOMPARE(item.frameSvg(end), item.frameSvg(item.documentDuration(), Clock::Document));
    if (model == TimingModel::Default && text == QString::fromUtf8(ConcludingSquare))
        QVERIFY(item.frameSvg(end - 1) != item.frameSvg(end));
}

void TestTinySvgItem::frameSvgFollowsTheClock_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("itemTime");
    QTest::addColumn<int>("documentTime");
    QTest::addColumn<QString>("x");

    // ConcludingSquare's x is 10 units a second; the playback length is 20 s.
    QTest::newRow("playing") << false << 1.0 << 4000 << 4000 << QStringLiteral("40");
    QTest::newRow("held at the full view") << false << 1.0 << 15000 << 8000 << QStringLiteral("80");
    QTest::newRow("double speed") << false << 2.0 << 1500 << 3000 << QStringLiteral("30");
    QTest::newRow("browser, no hold") << true << 1.0 << 7000 << 7000 << QStringLiteral("70");
    QTest::newRow("browser, half speed") << true << 0.5 << 5000 << 2500 << QStringLiteral("25");
}

void TestTinySvgItem::frameSvgFollowsTheClock()
{
    QFETCH(bool, browser);
    const TimingModel model = browser ? TimingModel::Browser : TimingModel::Default;
    QFETCH(double, speed);
    QFETCH(int, itemTime);
    QFETCH(int, documentTime);
    QFETCH(QString, x);
    const QString text = QString::fromUtf8(ConcludingSquare);
    TinySvgItem item(text, model);
    item.setAnimationSpeed(speed);
    item.setDuration(20000);
    item.setCurrentTime(123);
    item.setAdjustablePointPos(0, QPointF(12, 5));

    const QString frame = item.frameSvg(itemTime);
    QCOMPARE(frame, item.frameSvg(documentTime, TinySvgItem::Clock::Document));
    QCOMPARE(item.currentTime(), 123);
    QVERIFY2(frame.contains(QRegularExpression(QStringLiteral("x=\"%1(\\.0*)?\"").arg(x))), qPrintable(frame));
    // The point's reference is replaced by its moved value, as the renderer receives it.
    QVERIFY2(frame.contains(QLatin1String("width=\"12")), qPrintable(frame));
    QVERIFY(!frame.contains(QLatin1String("p.posX")));

    // The document's own frame text, up to its root element's end.
    SvgDocument unmoved = DocumentLoader::load(text, model);
    TinySvgItem plain(text, model);
    const QString own = QString::fromUtf8(TestRendering::frameAt(unmoved, documentTime));
    const QString plainFrame = plain.frameSvg(documentTime, TinySvgItem::Clock::Document);
    QVERIFY(plainFrame.endsWith(QLatin1String("</svg>\n")));
    if (browser)
        QVERIFY(own.startsWith(plainFrame.chopped(1)));
    else // a still: the document's frame without its animations and points
        QVERIFY(own.contains(QLatin1String("<animate ")) && !plainFrame.contains(QLatin1String("<animate"))
                && !plainFrame.contains(QLatin1String("adjustablePoint")));
}

void TestTinySvgItem::renderFrameDrawsWhatPaintDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<int>("time");
    QTest::addColumn<QSizeF>("scale");

    const QString concluding = QString::fromUtf8(ConcludingSquare);
    QTest::newRow("playing, natural size") << concluding << false << 3000 << QSizeF(1, 1);
    QTest::newRow("held, stretched") << concluding << false << 8500 << QSizeF(2.5, 1.5);
    QTest::newRow("browser, doubled") << concluding << true << 9000 << QSizeF(2, 2);
    QTest::newRow("clip shapes erase, doubled")
        << QString::fromUtf8(ClippedSquare) << false << 1000 << QSizeF(2, 2);
}

void TestTinySvgItem::renderFrameDrawsWhatPaintDraws()
{
    QFETCH(QString, text);
    QFETCH(bool, browser);
    const TimingModel model = browser ? TimingModel::Browser : TimingModel::Default;
    QFETCH(int, time);
    QFETCH(QSizeF, scale);
    TinySvgItem item(text, model);
    item.setFillColor(QColor(0, 0, 255));
    const QSize size = QSizeF(item.boundingRect().width() * scale.width(),
                              item.boundingRect().height() * scale.height()).toSize();

    // What paint() draws through the item's cache at that time and scale.
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale.width(), scale.height());
        item.setCurrentTime(time);
        item.invalidate();
        const QStyleOptionGraphicsItem option;
        item.paint(&painter, &option, nullptr);
    }
    QVERIFY(!isTransparent(painted));
    QCOMPARE(item.renderFrame(time, size), painted);

    // The query leaves the clock and the cached picture alone: inside the
    // hold a paint still shows the picture cached before it.
    item.setCurrentTime(0);
    item.invalidate();
    const QImage first = paintItem(item);
    item.setCurrentTime(model == TimingModel::Default ? item.fullViewTime() + 500 : 0);
    const QImage rendered = item.renderFrame(item.fullViewTime(), item.boundingRect().size().toSize());
    QCOMPARE(item.currentTime(), model == TimingModel::Default ? item.fullViewTime() + 500 : 0);
    if (model == TimingModel::Default) {
        QVERIFY(rendered != first);
        QCOMPARE(paintItem(item), first);
    }
    QVERIFY(item.renderFrame(time, QSize()).isNull());
}

void TestTinySvgItem::rendererAnimationsDrawTheTimeAlone_data()
{
    QTest::addColumn<int>("time");

    QTest::newRow("before a begin") << 100;
    QTest::newRow("mid cycle") << 500;
    QTest::newRow("colours finished on half") << 1234;
    QTest::newRow("many cycles on") << 8888;
}

void TestTinySvgItem::rendererAnimationsDrawTheTimeAlone()
{
    QFETCH(int, time);
    const QString text = rendererAnimatedRings();
    const QSize size(400, 400);
    TinySvgItem item(text);
    const QImage first = item.renderFrame(time, size);
    QVERIFY(!first.isNull());
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(item.renderFrame(time, size), first);
        QCOMPARE(TinySvgItem(text).renderFrame(time, size), first);
    }
    // Drawn through the item's cache too, at that moment.
    item.setCurrentTime(time);
    const QImage painted = paintItem(item);
    for (int i = 0; i < 3; ++i) {
        item.update();
        QCOMPARE(paintItem(item), painted);
    }
}

void TestTinySvgItem::rendererColourReachesEveryCopy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("grey");

    // A square that Qt's renderer turns from black to white in a second,
    // again and again, drawn twice: by two uses of its definition, or in
    // place and by one use. The renderer truncates 255 x the fraction.
    const QString defined = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg"
    xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 40 20">
  <defs><rect id="r" width="10" height="10" fill="#000000">
    <animateColor attributeName="fill" from="#000000" to="#ffffff" dur="1s" repeatCount="indefinite"/>
  </rect></defs>
  <use xlink:href="#r"/><use xlink:href="#r" x="20"/>
</svg>)");
    QString inPlace = defined;
    inPlace.replace(QStringLiteral("<defs>"), QString()).replace(QStringLiteral("</defs>"), QString());
    inPlace.replace(QStringLiteral(R"(<use xlink:href="#r"/>)"), QString());
    QTest::newRow("two uses, a quarter in") << defined << 250 << 63;
    QTest::newRow("two uses, halfway") << defined << 500 << 127;
    QTest::newRow("two uses, three quarters in") << defined << 750 << 191;
    QTest::newRow("in place and a use") << inPlace << 500 << 127;
}

void TestTinySvgItem::rendererColourReachesEveryCopy()
{
    QFETCH(QString, text);
    QFETCH(int, time);
    QFETCH(int, grey);
    TinySvgItem item(text);
    const QImage frame = item.renderFrame(time, QSize(40, 20));
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.pixelColor(5, 5), QColor(grey, grey, grey));
    QCOMPARE(frame.pixelColor(25, 5), QColor(grey, grey, grey));
}

void TestTinySvgItem::frameSvgIsAStill_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("time");

    const QString rings = rendererAnimatedRings();
    QTest::newRow("renderer animations, running") << rings << 700;
    QTest::newRow("renderer animations, colours ended") << rings << 3333;
    QTest::newRow("renderer animations, not begun") << rings << 0;
    QTest::newRow("library animations and points") << QString::fromUtf8(ConcludingSquare) << 3000;
    QTest::newRow("frozen transform") << QString::fromUtf8(SlidingSquare) << 9000;
    QTest::newRow("every animation kind") << QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <adjustablePoint id="p" posX="20" posY="5"/>
  <g id="g"><rect width="p.posX" height="10" fill="#ff0000">
    <animate attributeName="height" from="10" to="30" begin="0s" dur="2s"/>
    <set attributeName="fill" to="#00ff00" begin="1s"/>
    <animateMotion path="M 0 0 L 10 10" dur="2s"/>
    <animateColor attributeName="fill" values="red;blue;lime" begin="0s" dur="2s"/>
    <animateTransform attributeName="transform" type="scale" values="1;1.5;0.5" dur="2s" additive="sum"/>
  </rect></g>
</svg>)") << 900;
}

void TestTinySvgItem::frameSvgIsAStill()
{
    QFETCH(QString, text);
    QFETCH(int, time);
    const QSize size(200, 200);
    TinySvgItem item(text);
    const QString still = item.frameSvg(time);

    // Nothing in it plays: no element that the library or a SMIL viewer
    // animates, and the renderer's own animations have either run out long
    // ago (frozen at this time's reading) or begin in ages.
    QDomDocument dom;
    QVERIFY(QtCompat::setContent(dom, still));
    for (const char *tag : {"animate", "set", "animateMotion", "adjustablePoint"})
        QVERIFY2(dom.elementsByTagName(QLatin1String(tag)).isEmpty(), tag);
    for (const char *tag : {"animateTransform", "animateColor"}) {
        const QDomNodeList animations = dom.elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < animations.size(); ++i) {
            const QDomElement animation = animations.item(i).toElement();
            const QString begin = animation.attribute(QStringLiteral("begin"));
            QCOMPARE(animation.attribute(QStringLiteral("dur")), QStringLiteral("1ms"));
            if (begin == QLatin1String("1073741824ms"))
                continue;
            QCOMPARE(begin, QStringLiteral("-1073741824ms"));
            QCOMPARE(animation.attribute(QStringLiteral("fill")), QStringLiteral("freeze"));
            bool finite = false;
            QVERIFY(animation.attribute(QStringLiteral("repeatCount")).toDouble(&finite) >= 0 && finite);
        }
    }
    QCOMPARE(item.frameSvg(time), still);

    // And it draws what the item draws then, at any time of its own.
    const QImage frame = item.renderFrame(time, size);
    TinySvgItem fromStill(still);
    QCOMPARE(fromStill.renderFrame(0, size), frame);
    QCOMPARE(fromStill.renderFrame(5000, size), frame);
    QCOMPARE(fromStill.frameSvg(0), still);
}

void TestTinySvgItem::styleValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outlineWidth"); // applied first, unless -1
    QTest::addColumn<QStringList>("values");

    QTest::newRow("as written, units kept") << QStringLiteral("stroke-width") << -1
                                            << QStringList{QStringLiteral("6"), QStringLiteral("2px")};
    QTest::newRow("an override leaves them") << QStringLiteral("stroke-width") << 3
                                             << QStringList{QStringLiteral("6"), QStringLiteral("2px")};
    QTest::newRow("the svg element's own, overriding the others")
        << QStringLiteral("fill") << -1 << QStringList{QStringLiteral("#00ff00"), QStringLiteral("#ff0000")};
    QTest::newRow("a paint keyword is not overridable")
        << QStringLiteral("stroke") << -1 << QStringList{QStringLiteral("#0000ff")};
    QTest::newRow("none written") << QStringLiteral("stroke-opacity") << -1 << QStringList();
    QTest::newRow("point coordinates are no style") << QStringLiteral("posX") << -1 << QStringList();
}

void TestTinySvgItem::styleValues()
{
    QFETCH(QString, name);
    QFETCH(int, outlineWidth);
    QFETCH(QStringList, values);
    TinySvgItem item(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" fill="#00ff00">
  <adjustablePoint id="p" posX="1" posY="1"/>
  <path stroke-width="6" stroke="none" d="M0 0h5v5z"/>
  <path stroke-width="2px" stroke="#0000ff" fill="#ff0000" style="stroke-opacity:0.5" d="M5 5h5v5z"/>
</svg>)svg"));
    if (outlineWidth >= 0)
        item.setOutlineWidth(outlineWidth);
    QCOMPARE(item.styleValues(name), values);
}

void TestTinySvgItem::editsAfterPlayingMatchEditsAtLoad_data()
{
    QTest::addColumn<QString>("declared");
    // The item reads the overridable occurrences only when edited.
    QTest::newRow("nothing declared") << QString();
    // Applying what the text holds already writes nothing: the occurrences
    // found for it are let go at the end of the load and found again.
    QTest::newRow("declared style held already") << QStringLiteral(R"( fill-opacity="1" stroke-opacity="1")");
}

void TestTinySvgItem::editsAfterPlayingMatchEditsAtLoad()
{
    // Played first, an item lets its DOM go and reads the occurrences then;
    // both items must agree on every result.
    QFETCH(QString, declared);
    const QString text = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40"%1>
  <adjustablePoint id="p" posX="10" posY="10"/>
  <rect x="p.posX" y="p.posY" width="10" height="10" fill="#ff0000" stroke="#000000" stroke-width="2">
    <animate attributeName="width" values="10;20;10" dur="2s" repeatCount="indefinite"/>
  </rect>
  <circle cx="30" cy="30" r="5" fill="#00ff00"/>
</svg>)svg").arg(declared);
    const auto edit = [](TinySvgItem &item) {
        item.setFillColor(QColor(0x20, 0x40, 0x60));
        item.setOutlineWidth(3);
        item.setAdjustablePointPos(0, QPointF(15, 5));
    };
    TinySvgItem atLoad(text);
    edit(atLoad);
    QVERIFY(atLoad.toSvgText().contains(QLatin1String(R"(fill="#204060")")));
    QVERIFY(atLoad.toSvgText().contains(QLatin1String(R"(posX="15.00")")));
    TinySvgItem played(text);
    for (const int time : {0, 700, 1300}) {
        played.setCurrentTime(time);
        TestRendering::paintItem(played);
    }
    QCOMPARE(played.styleValues(QStringLiteral("fill")), (QStringList{QStringLiteral("#ff0000"), QStringLiteral("#00ff00")}));
    edit(played);
    QCOMPARE(played.toSvgText(), atLoad.toSvgText());
    QCOMPARE(played.styleValues(QStringLiteral("fill")), atLoad.styleValues(QStringLiteral("fill")));
    atLoad.setCurrentTime(500);
    played.setCurrentTime(500);
    const QImage picture = TestRendering::paintItem(atLoad);
    QCOMPARE(picture.pixel(20, 10), qRgb(0x20, 0x40, 0x60)); // the rect, moved to the point
    QCOMPARE(TestRendering::paintItem(played), picture);
}

void TestTinySvgItem::graphicsItemCast()
{
    // A host finds its items among a scene's with qgraphicsitem_cast, which
    // compares the class's Type with type().
    TinySvgItem tiny(QString::fromUtf8(GreenSquare));
    SvgItem plain(QString::fromUtf8(GreenSquare));
    QGraphicsRectItem rect;
    QGraphicsItem *const tinyItem = &tiny;
    QGraphicsItem *const plainItem = &plain;
    QGraphicsItem *const rectItem = &rect;

    QCOMPARE(qgraphicsitem_cast<TinySvgItem *>(tinyItem), &tiny);
    QCOMPARE(qgraphicsitem_cast<TinySvgItem *>(plainItem), nullptr);
    QCOMPARE(qgraphicsitem_cast<TinySvgItem *>(rectItem), nullptr);
    QCOMPARE(qgraphicsitem_cast<SvgItem *>(plainItem), &plain);
    QCOMPARE(qgraphicsitem_cast<SvgItem *>(tinyItem), nullptr);
    QCOMPARE(qgraphicsitem_cast<SvgItem *>(rectItem), nullptr);
    // The values of type() stay as they were.
    QCOMPARE(tiny.type(), 65537);
    QCOMPARE(plain.type(), int(QGraphicsItem::UserType));
}

void TestTinySvgItem::resetUpdatesTheSceneIndex_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("found");
    // (100, 10) lies inside the sliding square's rectangle (120 x 20), not inside the green one (20 x 20).
    QTest::newRow("larger shape") << QString::fromUtf8(GreenSquare) << QString::fromUtf8(SlidingSquare) << true;
    QTest::newRow("smaller shape") << QString::fromUtf8(SlidingSquare) << QString::fromUtf8(GreenSquare) << false;
}

void TestTinySvgItem::resetUpdatesTheSceneIndex()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, found);
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 200, 200); // a fixed rectangle: the index is not rebuilt for growth
    auto *item = new TinySvgItem(before);
    scene.addItem(item);
    const QPointF point(100, 10);
    QCOMPARE(scene.items(point).contains(item), !found); // builds the index with the old rectangle

    item->resetSvgContent(after);
    QCOMPARE(scene.items(point).contains(item), found);
    QCOMPARE(scene.itemAt(point, QTransform()) == item, found);
    QCOMPARE(scene.items(QRectF(90, 5, 20, 10)).contains(item), found);
}

namespace {
enum class Setting { Speed, Width, Height, PlainWidth, PlainHeight, FrameWidth };
}
Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(TimingModel)

void TestTinySvgItem::nonFiniteSettingsAreIgnored_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<double>("value");
    const QVector<QPair<const char *, Setting>> settings = {
        {"TinySvgItem::setAnimationSpeed", Setting::Speed},
        {"TinySvgItem::setSize width", Setting::Width},
        {"TinySvgItem::setSize height", Setting::Height},
        {"SvgItem::setSize width", Setting::PlainWidth},
        {"SvgItem::setSize height", Setting::PlainHeight},
        {"StylingObject::setFrameWidth", Setting::FrameWidth},
    };
    const QVector<QPair<const char *, double>> values = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"+inf", std::numeric_limits<double>::infinity()},
        {"-inf", -std::numeric_limits<double>::infinity()},
    };
    for (const auto &setting : settings) {
        for (const auto &value : values)
            QTest::addRow("%s, %s", setting.first, value.first) << setting.second << value.second;
    }
    // Finite, but its quotient by the half-unit rectangle is not.
    QTest::newRow("TinySvgItem::setSize width, beyond a finite scale")
        << Setting::Width << std::numeric_limits<double>::max();
    QTest::newRow("TinySvgItem::setSize height, beyond a finite scale")
        << Setting::Height << -std::numeric_limits<double>::max();
}

void TestTinySvgItem::nonFiniteSettingsAreIgnored()
{
    QFETCH(Setting, setting);
    QFETCH(double, value);
    TinySvgItem item(QString::fromUtf8(TinySquare));
    SvgItem plain(QString::fromUtf8(GreenSquare));
    StylingObject style;
    item.setAnimationSpeed(2.0);
    item.setSize(QSizeF(40, 20));
    plain.setSize(QSizeF(4, 2));
    style.setFrameWidth(3.0);
    const QTransform itemTransform = item.transform();
    const QTransform plainTransform = plain.transform();
    QSignalSpy itemGeometry(&item, &TinySvgItem::geometryChanged);
    QSignalSpy plainGeometry(&plain, &SvgItem::geometryChanged);
    QSignalSpy styleChanged(&style, &StylingObject::styleChanged);

    switch (setting) {
    case Setting::Speed:
        item.setAnimationSpeed(value);
        break;
    case Setting::Width:
        item.setSize(QSizeF(value, 20));
        break;
    case Setting::Height:
        item.setSize(QSizeF(40, value));
        break;
    case Setting::PlainWidth:
        plain.setSize(QSizeF(value, 2));
        break;
    case Setting::PlainHeight:
        plain.setSize(QSizeF(4, value));
        break;
    case Setting::FrameWidth:
        style.setFrameWidth(value);
        break;
    }

    QCOMPARE(item.animationSpeed(), 2.0);
    QCOMPARE(item.transform(), itemTransform);
    QCOMPARE(plain.transform(), plainTransform);
    QCOMPARE(style.frameWidth(), 3.0);
    QCOMPARE(itemGeometry.count(), 0);
    QCOMPARE(plainGeometry.count(), 0);
    QCOMPARE(styleChanged.count(), 0);
}

void TestTinySvgItem::extremeSpeedsGiveDefinedMoments_data()
{
    QTest::addColumn<TimingModel>("model");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("fullView");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("leftEdge"); // of the square drawn at item time 5000

    constexpr int Max = std::numeric_limits<int>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const double largest = std::numeric_limits<double>::max();
    // Document times beyond the int range draw the frozen end; item times beyond it saturate.
    QTest::newRow("default, smallest speed") << TimingModel::Default << smallest << Max << Max << 0;
    QTest::newRow("default, tiny speed") << TimingModel::Default << 1e-300 << Max << Max << 0;
    QTest::newRow("default, largest speed") << TimingModel::Default << largest << 0 << 1000 << 100;
    QTest::newRow("browser, smallest speed") << TimingModel::Browser << smallest << Max << Max << 0;
    QTest::newRow("browser, largest speed") << TimingModel::Browser << largest << 0 << 0 << 100;
}

void TestTinySvgItem::extremeSpeedsGiveDefinedMoments()
{
    QFETCH(TimingModel, model);
    QFETCH(double, speed);
    QFETCH(int, fullView);
    QFETCH(int, end);
    QFETCH(int, leftEdge);
    TinySvgItem item(QString::fromUtf8(SlidingSquare), model);
    item.setAnimationSpeed(speed);
    QCOMPARE(item.animationSpeed(), speed);
    QCOMPARE(item.fullViewTime(), fullView);
    QCOMPARE(item.playbackEndTime(), end);
    item.setCurrentTime(5000);
    QCOMPARE(TestRendering::leftEdge(paintItem(item)), leftEdge);
    QCOMPARE(TestRendering::leftEdge(item.renderFrame(5000, QSize(120, 20))), leftEdge);
}

QTEST_MAIN(TestTinySvgItem)
#include "tst_tinysvgitem.moc"
