#include <tinysvg/tinysvgitem.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestAnimationPlayback : public QObject
{
    Q_OBJECT
private slots:
    void colourFade_data();
    void colourFade();
    void movingBar_data();
    void movingBar();
    void interpolatedPath();
    void chainedSequenceWithConclusion();
};

namespace {

// A 20x20 square fading from black to white over two seconds, then held white.
const char *const ColourFade = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20" fill="#000000">
    <animate attributeName="fill" from="#000000" to="#ffffff" begin="0s" dur="2s" fill="freeze"/>
  </rect>
</svg>)";

// A red bar that moves right by 10 units a second for ten seconds and then
// jumps back to where it was written (no freeze).
const char *const MovingBar = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 20">
  <rect x="5" y="0" width="10" height="20" fill="#ff0000">
    <animate attributeName="x" values="0;100" begin="0s" dur="10s"/>
  </rect>
</svg>)";

// A 10x10 square path whose corners move from x 0 to x 50 over one second.
const char *const MovingPath = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 10">
  <path d="M0,0 L10,0 L10,10 L0,10 Z" fill="#0000ff">
    <animate attributeName="d" from="M0,0 L10,0 L10,10 L0,10 Z" to="M50,0 L60,0 L60,10 L50,10 Z"
             begin="0s" dur="1s" fill="freeze"/>
  </path>
</svg>)";

// Three animations that follow one another: the intro slides a bar, the main
// part grows a second bar, and the conclusion turns a square from red to blue.
const char *const Sequence = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 30">
  <rect id="slider" x="0" y="0" width="10" height="10" fill="#00ff00">
    <animate id="intro" attributeName="x" values="0;50" begin="0s" dur="2s" fill="freeze"/>
  </rect>
  <rect id="grower" x="0" y="10" width="0" height="10" fill="#00ff00">
    <animate id="main" attributeName="width" values="0;100" begin="intro.end" dur="2s" fill="freeze"/>
  </rect>
  <rect id="closer" x="0" y="20" width="10" height="10" fill="#ff0000">
    <animate id="CONCLUSION" attributeName="fill" values="#ff0000;#0000ff" begin="main.end" dur="1s"
             fill="freeze"/>
  </rect>
</svg>)";

QImage paintItem(TinySvgItem &item)
{
    QImage image(item.boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// The first x in row y whose pixel is opaque and mostly \a channel (0 red, 1 green, 2 blue); -1 when none.
int leftEdge(const QImage &image, int y, int channel)
{
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const int values[] = {c.red(), c.green(), c.blue()};
        if (c.alpha() > 200 && values[channel] > 200 && values[(channel + 1) % 3] < 50 && values[(channel + 2) % 3] < 50)
            return x;
    }
    return -1;
}

// The number of opaque pixels in row y.
int coveredWidth(const QImage &image, int y)
{
    int covered = 0;
    for (int x = 0; x < image.width(); ++x)
        covered += image.pixelColor(x, y).alpha() > 127 ? 1 : 0;
    return covered;
}

} // namespace

void TestAnimationPlayback::colourFade_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("start") << 0 << QColor(0, 0, 0);
    QTest::newRow("quarter") << 500 << QColor(63, 63, 63);
    QTest::newRow("midpoint") << 1000 << QColor(127, 127, 127);
    QTest::newRow("frozen at the end") << 2000 << QColor(255, 255, 255);
    QTest::newRow("after the hold, still frozen") << 5000 << QColor(255, 255, 255);
}

void TestAnimationPlayback::colourFade()
{
    QFETCH(int, time);
    QFETCH(QColor, colour);
    TinySvgItem item(QString::fromUtf8(ColourFade));
    QCOMPARE(item.documentDuration(), 2000);
    item.setCurrentTime(time);
    QCOMPARE(paintItem(item).pixelColor(10, 10), colour);
}

void TestAnimationPlayback::movingBar_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("edge");
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("a quarter") << 2500 << 25;
    QTest::newRow("halfway") << 5000 << 50;
    QTest::newRow("just before the end") << 9900 << 99;
    // After the end and its one-second hold the clock runs on: document time
    // 11000 is past the animation, which is not frozen, so the written x shows.
    QTest::newRow("after the animation") << 12000 << 5;
}

void TestAnimationPlayback::movingBar()
{
    QFETCH(int, time);
    QFETCH(int, edge);
    TinySvgItem item(QString::fromUtf8(MovingBar));
    item.setCurrentTime(time);
    QCOMPARE(leftEdge(paintItem(item), 10, 0), edge);
}

void TestAnimationPlayback::interpolatedPath()
{
    TinySvgItem item(QString::fromUtf8(MovingPath));
    QCOMPARE(item.documentDuration(), 1000);

    // One item played forward: every frame is composed afresh.
    const struct
    {
        int time;
        int edge;
    } frames[] = {{0, 0}, {200, 10}, {500, 25}, {800, 40}};
    for (const auto &frame : frames) {
        item.setCurrentTime(frame.time);
        const QImage image = paintItem(item);
        QCOMPARE(leftEdge(image, 5, 2), frame.edge);
        QCOMPARE(coveredWidth(image, 5), 10);
    }
    item.setCurrentTime(3000); // past the hold: frozen at the end
    QCOMPARE(leftEdge(paintItem(item), 5, 2), 50);
}

void TestAnimationPlayback::chainedSequenceWithConclusion()
{
    TinySvgItem item(QString::fromUtf8(Sequence));
    // intro 0 .. 2000, main 2000 .. 4000, conclusion 4000 .. 5000.
    QCOMPARE(item.documentDuration(), 5000);
    QCOMPARE(item.documentFullViewTime(), 4000);

    // Played over ten seconds: the full view holds until the conclusion can
    // end exactly at the playback length.
    item.setDuration(10000);
    const auto frameAt = [&item](int time) {
        item.setCurrentTime(time);
        return paintItem(item);
    };

    QImage image = frameAt(1000);
    QCOMPARE(leftEdge(image, 5, 1), 25);
    QCOMPARE(coveredWidth(image, 15), 0);
    QCOMPARE(image.pixelColor(5, 25), QColor(255, 0, 0));

    image = frameAt(3000);
    QCOMPARE(leftEdge(image, 5, 1), 50); // the intro stays frozen
    QCOMPARE(coveredWidth(image, 15), 50);
    QCOMPARE(image.pixelColor(5, 25), QColor(255, 0, 0));

    // Inside the hold the item keeps its cached picture; invalidated, it draws the full view.
    item.setCurrentTime(7000);
    item.invalidate();
    image = paintItem(item);
    QCOMPARE(coveredWidth(image, 15), 100);
    QCOMPARE(image.pixelColor(5, 25), QColor(255, 0, 0));

    // The conclusion plays in the last second of the playback.
    image = frameAt(9500);
    QCOMPARE(coveredWidth(image, 15), 100);
    QCOMPARE(image.pixelColor(5, 25), QColor(127, 0, 127));
    image = frameAt(10000);
    QCOMPARE(image.pixelColor(5, 25), QColor(0, 0, 255));
    QCOMPARE(leftEdge(image, 5, 1), 50);
}

QTEST_MAIN(TestAnimationPlayback)
#include "tst_animationplayback.moc"
