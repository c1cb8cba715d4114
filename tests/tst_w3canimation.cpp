#include "corpusfolder.h"
#include "rendering.h"
#include "framevalues.h"

#include "document/svgdocument.h"
#include "rendering/frameprobe.h"
#include "model/framemodel.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <map>
#include <memory>

/*
    Animated values of the W3C SVG 1.1 animation tests (corpus folder w3c/)
    played by the browser timing model, read out of the frame text at chosen
    document times. Every expected value is worked out by hand from the SMIL
    Animation / SVG 1.1 rules; each file's block starts with its timeline.

    A row names the element by id, or as tag[n] (the n-th SVG element with
    that tag in document order) when it has none. Times are document ms; an
    animation's active interval is [begin, end), so a row at the end instant
    reads the frozen value (fill="freeze") or the base value (fill="remove").
    A row whose expected text is Absent wants no such attribute on the
    element (the base has none and no animation is active).

    Not covered, because their animation waits for events, script or DOM
    changes that a frame time alone does not give:
      animate-elem-20-t, -21-t, -29-b (begin="indefinite", started by links),
      animate-elem-52-t (every begin is a click),
      animate-dom-01-f, animate-dom-02-f, animate-struct-dom-01-b and
      animate-script-elem-01-b (script changes the document or calls the
      timing API), animate-interact-events-01-t and
      animate-interact-pevents-01..04-t (begins on pointer events).
*/
class TestW3cAnimation : public QObject
{
    Q_OBJECT
private slots:
    // The reading and comparing helpers the table relies on.
    void locatesElementsAndValues_data();
    void locatesElementsAndValues();
    void comparesByKind_data();
    void comparesByKind();

    void values_data();
    void values();
    void everyAnimationFileHasRowsOrIsNamedSkipped();
};

namespace {

const QString Absent; // null: the attribute must not be there

const QStringList SkippedFiles = {
    QStringLiteral("animate-elem-20-t.svg"),
    QStringLiteral("animate-elem-21-t.svg"),
    QStringLiteral("animate-elem-29-b.svg"),
    QStringLiteral("animate-elem-52-t.svg"),
    QStringLiteral("animate-dom-01-f.svg"),
    QStringLiteral("animate-dom-02-f.svg"),
    QStringLiteral("animate-struct-dom-01-b.svg"),
    QStringLiteral("animate-script-elem-01-b.svg"),
    QStringLiteral("animate-interact-events-01-t.svg"),
    QStringLiteral("animate-interact-pevents-01-t.svg"),
    QStringLiteral("animate-interact-pevents-02-t.svg"),
    QStringLiteral("animate-interact-pevents-03-t.svg"),
    QStringLiteral("animate-interact-pevents-04-t.svg"),
};

QString w3cFolder()
{
    return corpusFolder() + QStringLiteral("/w3c");
}

struct Row
{
    QString file; // without ".svg"
    int ms;
    QString element;
    QString attribute;
    QString expected;
    double tolerance;
};

// The table: one block per W3C file, each under its worked timeline.
class RowTable
{
public:
    void row(const char *file, int ms, const char *element, const char *attribute, const QString &expected,
             double tolerance = 1e-3)
    {
        m_rows.append({QString::fromLatin1(file), ms, QString::fromLatin1(element), QString::fromLatin1(attribute),
                       expected, tolerance});
    }
    void row(const char *file, int ms, const char *element, const char *attribute, const char *expected,
             double tolerance = 1e-3)
    {
        row(file, ms, element, attribute, QString::fromUtf8(expected), tolerance);
    }
    QVector<Row> rows()
    {
        addRows();
        return m_rows;
    }

private:
    void addRows();
    QVector<Row> m_rows;
};

const QVector<Row> &w3cRows()
{
    static const QVector<Row> rows = RowTable().rows();
    return rows;
}

} // namespace

void TestW3cAnimation::locatesElementsAndValues_data()
{
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected"); // null: no value

    QTest::newRow("by id") << "first" << "x" << true << "1";
    QTest::newRow("by position") << "rect[2]" << "x" << true << "2";
    QTest::newRow("position skips XHTML elements; xlink:href read as href") << "a[1]" << "href" << true << "#y";
    QTest::newRow("style declaration") << "rect[2]" << "fill" << true << "#f00";
    QTest::newRow("style declaration after another") << "rect[2]" << "stroke-width" << true << "3";
    QTest::newRow("attribute before style") << "rect[3]" << "fill" << true << "blue";
    QTest::newRow("element without the value") << "first" << "fill" << true << QString();
    QTest::newRow("position past the last") << "rect[4]" << "x" << false << QString();
    QTest::newRow("unknown id") << "missing" << "x" << false << QString();
}

void TestW3cAnimation::locatesElementsAndValues()
{
    QFETCH(QString, locator);
    QFETCH(QString, attribute);
    QFETCH(bool, found);
    QFETCH(QString, expected);

    const QByteArray frame = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">
  <d:desc xmlns:d="urn:test"><a xmlns="http://www.w3.org/1999/xhtml" href="#x">link</a></d:desc>
  <rect id="first" x="1"/>
  <a xlink:href="#y"><rect x="2" style="fill: #f00; stroke-width:3"/></a>
  <rect fill="blue" style="fill: red"/>
</svg>)";
    bool wasFound = false;
    const std::optional<QString> value = FrameValues::attributeIn(frame, locator, attribute, &wasFound);
    QCOMPARE(wasFound, found);
    QCOMPARE(value.has_value(), !expected.isNull());
    if (value)
        QCOMPARE(*value, expected);
}

void TestW3cAnimation::comparesByKind_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("same");

    // Transforms multiply out, the first function outermost.
    QTest::newRow("translate then rotate") << "transform" << "matrix(0 1 -1 0 10 20)"
                                           << "translate(10 20) rotate(90)" << true;
    QTest::newRow("order matters") << "transform" << "matrix(0 1 -1 0 10 20)" << "rotate(90) translate(10 20)"
                                   << false;
    QTest::newRow("rotate about a centre") << "transform" << "translate(40,40) rotate(180) translate(-40 -40)"
                                           << "rotate(180 40 40)" << true;
    QTest::newRow("scale with one number") << "gradientTransform" << "scale(2 2)" << "scale(2)" << true;
    QTest::newRow("skewX") << "transform" << "matrix(1 0 1 1 0 0)" << "skewX(45)" << true;
    QTest::newRow("translate with one number") << "transform" << "translate(5, 0)" << "translate(5)" << true;
    QTest::newRow("not a transform list") << "transform" << "translate(5" << "translate(5)" << false;
    // Colours per channel within 1.
    QTest::newRow("short hex and rgb()") << "fill" << "rgb(255, 255, 255)" << "#fff" << true;
    QTest::newRow("keyword") << "stroke" << "#008000" << "green" << true;
    QTest::newRow("one off per channel") << "fill" << "#818181" << "#808080" << true;
    QTest::newRow("two off") << "fill" << "#828080" << "#808080" << false;
    QTest::newRow("not a colour") << "fill" << "none" << "#808080" << false;
    // Numbers within the tolerance, relative above 1, absolute below; the text between must match.
    QTest::newRow("relative") << "x" << "1000.9" << "1000" << true;
    QTest::newRow("relative, too far") << "x" << "1001.5" << "1000" << false;
    QTest::newRow("absolute near 0") << "x" << "0.0009" << "0" << true;
    QTest::newRow("absolute near 0, too far") << "x" << "0.002" << "0" << false;
    QTest::newRow("same unit") << "font-size" << "12.5004px" << "12.5px" << true;
    QTest::newRow("other unit") << "font-size" << "12.5em" << "12.5px" << false;
    QTest::newRow("separators are not compared") << "d" << "M0,1L2 3" << "M 0 1 L 2 3" << true;
    QTest::newRow("commands are") << "d" << "M 0 1 C 2 3" << "M 0 1 L 2 3" << false;
    QTest::newRow("one number more") << "viewBox" << "0 0 10 10 5" << "0 0 10 10" << false;
    QTest::newRow("keywords") << "display" << "inline" << "none" << false;
}

void TestW3cAnimation::comparesByKind()
{
    QFETCH(QString, attribute);
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QFETCH(bool, same);

    QString reason;
    QCOMPARE(FrameValues::sameValue(attribute, actual, expected, 1e-3, &reason), same);
    QCOMPARE(reason.isEmpty(), same);
}

void TestW3cAnimation::values_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("tolerance");

    for (const Row &row : w3cRows()) {
        QTest::addRow("%s %dms %s.%s", qPrintable(row.file), row.ms, qPrintable(row.element), qPrintable(row.attribute))
            << row.file << row.ms << row.element << row.attribute << row.expected << row.tolerance;
    }
}

void RowTable::addRows()
{
    // animate-elem-02-t: height of the four green rects (base 20), discrete from 200 to 20,
    // dur 4s, repeatCount 2, freeze (AD = 8s = 2d, so the frozen value is f(d) = 20, plus
    // what the variant adds). Discrete from-to: "from" in the first half of each iteration.
    //   t:                       1s   3s   5s   7s   9s (frozen)
    //   replace, accumulate none 200  20   200  20   20
    //   sum,     accumulate none 220  40   220  40   40   (+ base 20)
    //   replace, accumulate sum  200  20   220  40   40   (+ 20, the end of iteration 1)
    //   sum,     accumulate sum  220  40   240  60   60
    {
        const int times[] = {1000, 3000, 5000, 7000, 9000};
        const struct {
            const char *rect;
            const char *heights[5];
        } variants[] = {
            {"rect[2]", {"200", "20", "200", "20", "20"}},
            {"rect[4]", {"220", "40", "220", "40", "40"}},
            {"rect[6]", {"200", "20", "220", "40", "40"}},
            {"rect[8]", {"220", "40", "240", "60", "60"}},
        };
        for (const auto &variant : variants) {
            for (int i = 0; i < 5; ++i)
                row("animate-elem-02-t", times[i], variant.rect, "height", variant.heights[i]);
        }
    }

    // animate-elem-03-t: g#AnimationTarget font-size 40 -> 80 and fill #00f -> #070, 0-6s, freeze.
    //   t:         0        1.5s     3s       6s (frozen)
    //   font-size: 40       50       60       80
    //   fill:      #0000ff  #001ebf  #003c80  #007700
    row("animate-elem-03-t", 0, "AnimationTarget", "font-size", "40");
    row("animate-elem-03-t", 1500, "AnimationTarget", "font-size", "50");
    row("animate-elem-03-t", 3000, "AnimationTarget", "font-size", "60");
    row("animate-elem-03-t", 6500, "AnimationTarget", "font-size", "80");
    row("animate-elem-03-t", 0, "AnimationTarget", "fill", "#0000ff");
    row("animate-elem-03-t", 1500, "AnimationTarget", "fill", "#001ebf");
    row("animate-elem-03-t", 3000, "AnimationTarget", "fill", "#003c80");
    row("animate-elem-03-t", 6500, "AnimationTarget", "fill", "#007700");

    // animate-elem-04-t: the triangle (path[2]) moves from 90,258 to 390,180, 0-3s, freeze.
    //   t:      0         1.5s       3s+
    //   motion: (90,258)  (240,219)  (390,180)
    row("animate-elem-04-t", 0, "path[2]", "transform", "translate(90 258)");
    row("animate-elem-04-t", 1500, "path[2]", "transform", "translate(240 219)");
    row("animate-elem-04-t", 3000, "path[2]", "transform", "translate(390 180)");
    row("animate-elem-04-t", 5000, "path[2]", "transform", "translate(390 180)");

    // animate-elem-05-t: motion values 90,258; 240,180; 390,180, linear, 0-6s, freeze: 3s a segment.
    //   t:      0         1.5s       3s         4.5s       6s+
    //   motion: (90,258)  (165,219)  (240,180)  (315,180)  (390,180)
    row("animate-elem-05-t", 0, "path[2]", "transform", "translate(90 258)");
    row("animate-elem-05-t", 1500, "path[2]", "transform", "translate(165 219)");
    row("animate-elem-05-t", 3000, "path[2]", "transform", "translate(240 180)");
    row("animate-elem-05-t", 4500, "path[2]", "transform", "translate(315 180)");
    row("animate-elem-05-t", 7000, "path[2]", "transform", "translate(390 180)");

    // animate-elem-06-t / -07-t: motion along "M90,258 C90,258 216,120 390,198" (the path
    // attribute, then the same curve through mpath), 0-6s, freeze. The curve is 326.32 long;
    // half its length is reached at (230.703, 179.763) (looser tolerance there: the engine may
    // measure the curve by flattening it).
    //   t:      0         3s                  6s+
    //   motion: (90,258)  (230.703,179.763)   (390,198)
    for (const char *file : {"animate-elem-06-t", "animate-elem-07-t"}) {
        row(file, 0, "path[2]", "transform", "translate(90 258)");
        row(file, 3000, "path[2]", "transform", "translate(230.703 179.763)", 2e-3);
        row(file, 6000, "path[2]", "transform", "translate(390 198)");
    }

    // animate-elem-08-t: rotate="auto" along "M25,225 C25,175 125,150 175,200" (path[2]) and
    // rotate="auto-reverse" along the same curve moved 250 right (path[4]), 0-6s, freeze.
    // Tangent: (0,-50) at the start (-90 deg), (50,50) at the end (45 deg), -6.444 deg at half
    // the length (182.30), reached at (90.928, 173.491). auto-reverse adds 180 deg.
    //   t:              0                   3s                          6s+
    //   auto:           (25,225) rot -90    (90.928,173.491) rot -6.444  (175,200) rot 45
    //   auto-reverse:   (275,225) rot 90    (340.928,173.491) rot 173.556 (425,200) rot 225
    row("animate-elem-08-t", 0, "path[2]", "transform", "translate(25 225) rotate(-90)");
    row("animate-elem-08-t", 3000, "path[2]", "transform", "translate(90.928 173.491) rotate(-6.444)", 2e-3);
    row("animate-elem-08-t", 6000, "path[2]", "transform", "translate(175 200) rotate(45)");
    row("animate-elem-08-t", 0, "path[4]", "transform", "translate(275 225) rotate(90)");
    row("animate-elem-08-t", 3000, "path[4]", "transform", "translate(340.928 173.491) rotate(173.556)", 2e-3);
    row("animate-elem-08-t", 6000, "path[4]", "transform", "translate(425 200) rotate(225)");

    // animate-elem-09-t: discrete values 210;177;121;10 (rect[1] height) and motion
    // 0,200; 0,167; 0,111; 0,0 (rect[2]), 0-8s, freeze: each value holds 2s.
    //   t:      1s   3s   5s   7s   9s (frozen: the last value)
    //   height: 210  177  121  10   10
    //   motion: 200  167  111  0    0    (y)
    {
        const int times[] = {1000, 3000, 5000, 7000, 9000};
        const char *heights[] = {"210", "177", "121", "10", "10"};
        const char *motions[] = {"translate(0 200)", "translate(0 167)", "translate(0 111)", "translate(0 0)",
                                 "translate(0 0)"};
        for (int i = 0; i < 5; ++i) {
            row("animate-elem-09-t", times[i], "rect[1]", "height", heights[i]);
            row("animate-elem-09-t", times[i], "rect[2]", "transform", motions[i]);
        }
    }

    // animate-elem-10-t: the same values, linear (the default), 0-9s, freeze: 3s a segment.
    //   t:      0    1.5s   3s   4.5s  6s   7.5s  9s+
    //   height: 210  193.5  177  149   121  65.5  10
    //   motion: 200  183.5  167  139   111  55.5  0
    {
        const int times[] = {0, 1500, 3000, 4500, 6000, 7500, 9500};
        const char *heights[] = {"210", "193.5", "177", "149", "121", "65.5", "10"};
        const char *motions[] = {"translate(0 200)", "translate(0 183.5)", "translate(0 167)", "translate(0 139)",
                                 "translate(0 111)", "translate(0 55.5)", "translate(0 0)"};
        for (int i = 0; i < 7; ++i) {
            row("animate-elem-10-t", times[i], "rect[1]", "height", heights[i]);
            row("animate-elem-10-t", times[i], "rect[2]", "transform", motions[i]);
        }
    }

    // animate-elem-11-t: the same values, paced, 0-9s, freeze. Distances 33 + 56 + 111 = 200,
    // covered at 200/9 a second whatever the keyframes.
    //   t:      0    3s        4.5s  6s       9s+
    //   height: 210  143.333   110   76.667   10
    //   motion: 200  133.333   100   66.667   0
    {
        const int times[] = {0, 3000, 4500, 6000, 9000};
        const char *heights[] = {"210", "143.3333", "110", "76.6667", "10"};
        const char *motions[] = {"translate(0 200)", "translate(0 133.3333)", "translate(0 100)",
                                 "translate(0 66.6667)", "translate(0 0)"};
        for (int i = 0; i < 5; ++i) {
            row("animate-elem-11-t", times[i], "rect[1]", "height", heights[i]);
            row("animate-elem-11-t", times[i], "rect[2]", "transform", motions[i]);
        }
    }

    // animate-elem-12-t: the same values, spline, keySplines 0,0,1,1; 0,0,1,1; .75,0,0,.75 and
    // no keyTimes (so 0;1/3;2/3;1), 0-9s, freeze. The last spline is not symmetric about its
    // middle: x(s) = 2.25 s (1-s)^2 + s^3 reaches 0.25 at s = 0.1254 (y 0.047894) and 0.5 at
    // s = 0.7167 (y = 2.25 s^2 (1-s) + s^3 = 0.699437).
    //   t:      1.5s   3s   6s   6.75s     7.5s     9s+
    //   height: 193.5  177  121  115.684   43.3625  10
    //   motion: 183.5  167  111  105.684   33.3625  0
    {
        const int times[] = {1500, 3000, 6000, 6750, 7500, 9000};
        const char *heights[] = {"193.5", "177", "121", "115.6836", "43.3625", "10"};
        const char *motions[] = {"translate(0 183.5)", "translate(0 167)", "translate(0 111)",
                                 "translate(0 105.6836)", "translate(0 33.3625)", "translate(0 0)"};
        for (int i = 0; i < 6; ++i) {
            row("animate-elem-12-t", times[i], "rect[1]", "height", heights[i]);
            row("animate-elem-12-t", times[i], "rect[2]", "transform", motions[i]);
        }
    }

    // animate-elem-13-t: width of rect[1..6] (base 30) from 30 to 300 by six equivalent forms
    // (from-to, from-by, by, to, values of two, values of four), begin 2s, dur 3s, freeze.
    //   t:     1s (before)  2.5s  3.5s  5s+
    //   width: 30           75    165   300
    for (const char *rect : {"rect[1]", "rect[2]", "rect[3]", "rect[4]", "rect[5]", "rect[6]"}) {
        row("animate-elem-13-t", 1000, rect, "width", "30");
        row("animate-elem-13-t", 2500, rect, "width", "75");
        row("animate-elem-13-t", 3500, rect, "width", "165");
        row("animate-elem-13-t", 5000, rect, "width", "300");
    }

    // animate-elem-14-t: rect[1] width, discrete values 300;255;180;30, keyTimes 0;.2;.4;.6,
    // dur 10s, freeze.
    //   t:     1s   3s   5s   7s  11s
    //   width: 300  255  180  30  30
    row("animate-elem-14-t", 1000, "rect[1]", "width", "300");
    row("animate-elem-14-t", 3000, "rect[1]", "width", "255");
    row("animate-elem-14-t", 5000, "rect[1]", "width", "180");
    row("animate-elem-14-t", 7000, "rect[1]", "width", "30");
    row("animate-elem-14-t", 11000, "rect[1]", "width", "30");

    // animate-elem-15-t: rect[1] width, paced over 300;255;180;30 (distances 45+75+150 = 270),
    // dur 9s, freeze; keyTimes 0;.25;.5;1 are ignored. 30 a second.
    //   t:     1.5s  4s   6s   9s+
    //   width: 255   180  120  30
    row("animate-elem-15-t", 1500, "rect[1]", "width", "255");
    row("animate-elem-15-t", 4000, "rect[1]", "width", "180");
    row("animate-elem-15-t", 6000, "rect[1]", "width", "120");
    row("animate-elem-15-t", 9000, "rect[1]", "width", "30");

    // animate-elem-17-t: rect[1] width, spline over 300;255;180;30, keyTimes 0;.25;.5;1,
    // keySplines 0,0,1,1; 0,0,1,1; 1,0,0,1, dur 8s, freeze. The last spline gives 0.5 at half
    // time and 0.029725 at a quarter.
    //   t:     1s     3s     5s        6s   8s+
    //   width: 277.5  217.5  175.541   105  30
    row("animate-elem-17-t", 1000, "rect[1]", "width", "277.5");
    row("animate-elem-17-t", 3000, "rect[1]", "width", "217.5");
    row("animate-elem-17-t", 5000, "rect[1]", "width", "175.5413");
    row("animate-elem-17-t", 6000, "rect[1]", "width", "105");
    row("animate-elem-17-t", 8000, "rect[1]", "width", "30");

    // animate-elem-19-t: rect[1] width, linear over 300;255;180;30, keyTimes 0;.5;.75;1, dur 8s.
    //   t:     2s     4s   5s     7s   8s+
    //   width: 277.5  255  217.5  105  30
    row("animate-elem-19-t", 2000, "rect[1]", "width", "277.5");
    row("animate-elem-19-t", 4000, "rect[1]", "width", "255");
    row("animate-elem-19-t", 5000, "rect[1]", "width", "217.5");
    row("animate-elem-19-t", 7000, "rect[1]", "width", "105");
    row("animate-elem-19-t", 8000, "rect[1]", "width", "30");

    // animate-elem-22-b: RectElement x 200->25, y 135->50, width 50->400, height 50->240, 0-9s, freeze.
    //   t:      3s        4.5s    9s+
    //   x:      141.667   112.5   25
    //   y:      106.667   92.5    50
    //   width:  166.667   225     400
    //   height: 113.333   145     240
    row("animate-elem-22-b", 3000, "RectElement", "x", "141.6667");
    row("animate-elem-22-b", 3000, "RectElement", "y", "106.6667");
    row("animate-elem-22-b", 3000, "RectElement", "width", "166.6667");
    row("animate-elem-22-b", 3000, "RectElement", "height", "113.3333");
    row("animate-elem-22-b", 4500, "RectElement", "x", "112.5");
    row("animate-elem-22-b", 4500, "RectElement", "height", "145");
    row("animate-elem-22-b", 9000, "RectElement", "x", "25");
    row("animate-elem-22-b", 9000, "RectElement", "y", "50");
    row("animate-elem-22-b", 9000, "RectElement", "width", "400");
    row("animate-elem-22-b", 9000, "RectElement", "height", "240");

    // animate-elem-23-t: circle[4] (base visibility hidden, no fill): set visibility visible
    // and animateColor fill rgb(0,0,255) -> rgb(0,255,0), both begin 3s, dur 6s, freeze.
    //   t:          1s      3s       6s       9s+
    //   visibility: hidden  visible  visible  visible
    //   fill:       (none)  #0000ff  #008080  #00ff00
    row("animate-elem-23-t", 1000, "circle[4]", "visibility", "hidden");
    row("animate-elem-23-t", 1000, "circle[4]", "fill", Absent);
    row("animate-elem-23-t", 3000, "circle[4]", "visibility", "visible");
    row("animate-elem-23-t", 3000, "circle[4]", "fill", "#0000ff");
    row("animate-elem-23-t", 6000, "circle[4]", "fill", "#008080");
    row("animate-elem-23-t", 9500, "circle[4]", "visibility", "visible");
    row("animate-elem-23-t", 9500, "circle[4]", "fill", "#00ff00");

    // animate-elem-24-t: TextElement (transform rotate(-30)), begin 3s, dur 6s, freeze: motion
    // along M 0 0 L 50 180, a replacing rotate -30 -> 0 and an additive scale 1 -> 3.
    //   t:         0 (base)     3s                   6s                     9s+
    //   transform: rotate(-30)  motion (0,0)         motion (25,90)         motion (50,180)
    //                           rotate(-30) scale(1) rotate(-15) scale(2)   rotate(0) scale(3)
    row("animate-elem-24-t", 0, "TextElement", "transform", "rotate(-30)");
    row("animate-elem-24-t", 3000, "TextElement", "transform", "translate(0 0) rotate(-30) scale(1)");
    row("animate-elem-24-t", 6000, "TextElement", "transform", "translate(25 90) rotate(-15) scale(2)");
    row("animate-elem-24-t", 9000, "TextElement", "transform", "translate(50 180) rotate(0) scale(3)");

    // animate-elem-25-t: height 80 -> 40 of rect1 (no attributeType) 3-6s and rect2
    // (attributeType XML) 6-9s, freeze.
    //   t:     1s  4.5s  6s  7.5s  9s+
    //   rect1: 80  60    40  40    40
    //   rect2: 80  80    80  60    40
    row("animate-elem-25-t", 1000, "rect1", "height", "80");
    row("animate-elem-25-t", 4500, "rect1", "height", "60");
    row("animate-elem-25-t", 6000, "rect1", "height", "40");
    row("animate-elem-25-t", 4500, "rect2", "height", "80");
    row("animate-elem-25-t", 7500, "rect2", "height", "60");
    row("animate-elem-25-t", 9000, "rect2", "height", "40");

    // animate-elem-26-t: stroke-width 1 -> 60 of circle[1] 1-5s (no attributeType) and of
    // circle[5] 4-7s (attributeType CSS), freeze.
    //   t:         3s    5.5s  7s+
    //   circle[1]: 30.5  60    60
    //   circle[5]: 1     30.5  60
    row("animate-elem-26-t", 3000, "circle[1]", "stroke-width", "30.5");
    row("animate-elem-26-t", 5500, "circle[1]", "stroke-width", "60");
    row("animate-elem-26-t", 3000, "circle[5]", "stroke-width", "1");
    row("animate-elem-26-t", 5500, "circle[5]", "stroke-width", "30.5");
    row("animate-elem-26-t", 7000, "circle[5]", "stroke-width", "60");

    // animate-elem-27-t: height 160 -> 40 of rect1 (targeted by href) 3-6s and of rect2 (parent)
    // 6-9s, freeze.
    //   t:     4.5s  6s   7.5s  9s+
    //   rect1: 100   40   40    40
    //   rect2: 160   160  100   40
    row("animate-elem-27-t", 4500, "rect1", "height", "100");
    row("animate-elem-27-t", 6000, "rect1", "height", "40");
    row("animate-elem-27-t", 4500, "rect2", "height", "160");
    row("animate-elem-27-t", 7500, "rect2", "height", "100");
    row("animate-elem-27-t", 9000, "rect2", "height", "40");

    // animate-elem-28-t: stroke of g[2] #F1E900 -> #000000, 0-4s, freeze.
    //   t:      0        2s       4s+
    //   stroke: #f1e900  #797500  #000000
    row("animate-elem-28-t", 0, "g[2]", "stroke", "#f1e900");
    row("animate-elem-28-t", 2000, "g[2]", "stroke", "#797500");
    row("animate-elem-28-t", 4000, "g[2]", "stroke", "#000000");

    // animate-elem-30-t: elements in defs and the use elements that show them, all 0-3s, freeze.
    //   t:                        1.5s                                    3s+
    //   lineID x1 30->90          60                                      90
    //   rectID fill white->rgb(16,93,140), height 20->40   #88aec6, 30    #105d8c, 40
    //   circleID cy 100->130, + scale 1->1.5               115, scale(1.25)  130, scale(1.5)
    //   polylineID motion l 0 100, stroke-width 2->9       (0,50), 5.5    (0,100), 9
    //   polygonID fill white->rgb(16,93,140)               #88aec6        #105d8c
    //   imageID y 5->145                                   75             145
    //   use[1] x 10->70                                    40             70
    //   use[2] translate 0->140 (replace) + scale 1->0.5 x translate(70) scale(.75,1)  translate(140) scale(.5,1)
    //   use[4] + rotate 0->15                              rotate(7.5)    rotate(15)
    //   use[5] motion l 0 150 + scale y 1->2               (0,75) scale(1,1.5)  (0,150) scale(1,2)
    //   use[6] + scale y .25->1                            scale(1,.625)  scale(1,1)
    row("animate-elem-30-t", 1500, "lineID", "x1", "60");
    row("animate-elem-30-t", 3000, "lineID", "x1", "90");
    row("animate-elem-30-t", 1500, "rectID", "fill", "#88aec6");
    row("animate-elem-30-t", 3000, "rectID", "fill", "#105d8c");
    row("animate-elem-30-t", 1500, "rectID", "height", "30");
    row("animate-elem-30-t", 1500, "circleID", "cy", "115");
    row("animate-elem-30-t", 1500, "circleID", "transform", "scale(1.25)");
    row("animate-elem-30-t", 3000, "circleID", "transform", "scale(1.5)");
    row("animate-elem-30-t", 1500, "polylineID", "transform", "translate(0 50)");
    row("animate-elem-30-t", 1500, "polylineID", "stroke-width", "5.5");
    row("animate-elem-30-t", 3000, "polylineID", "stroke-width", "9");
    row("animate-elem-30-t", 1500, "polygonID", "fill", "#88aec6");
    row("animate-elem-30-t", 1500, "imageID", "y", "75");
    row("animate-elem-30-t", 3000, "imageID", "y", "145");
    row("animate-elem-30-t", 1500, "use[1]", "x", "40");
    row("animate-elem-30-t", 3000, "use[1]", "x", "70");
    row("animate-elem-30-t", 1500, "use[2]", "transform", "translate(70 0) scale(0.75 1)");
    row("animate-elem-30-t", 3000, "use[2]", "transform", "translate(140 0) scale(0.5 1)");
    row("animate-elem-30-t", 1500, "use[4]", "transform", "rotate(7.5)");
    row("animate-elem-30-t", 3000, "use[4]", "transform", "rotate(15)");
    row("animate-elem-30-t", 1500, "use[5]", "transform", "translate(0 75) scale(1 1.5)");
    row("animate-elem-30-t", 3000, "use[5]", "transform", "translate(0 150) scale(1 2)");
    row("animate-elem-30-t", 1500, "use[6]", "transform", "scale(1 0.625)");

    // animate-elem-31-t: display and visibility do not interpolate, so from-to and values
    // animations are discrete (from-to: "from" for the first half).
    //   circle[2]  visibility visible->hidden 6-8s, remove: 6.5s visible, 7.5s hidden, 8.5s none
    //   circle[4]  visibility hidden->visible 0-3s, freeze: 1s hidden, 2s visible, 3.5s visible
    //   circle[5]  set display inline 2-3s, freeze (base none): 1s none, 2.5s inline, 4s inline
    //   circle[6]  visibility hidden->visible 1-3s, freeze: 1.5s hidden, 2.5s visible
    //   circle[8]  visibility visible->hidden 3-6s, freeze: 4s visible, 5s hidden
    //   circle[10] visibility hidden->visible 4-7s, freeze: 5s hidden, 6s visible
    //   circle[11] display inherit;none;inherit, keyTimes 0;.5;1, dur 0.5s x 8, remove:
    //              0.1s inherit, 0.35s none, 0.6s inherit, 4.1s none given (no attribute)
    //   circle[12] visibility inherit;hidden;inherit, the same timing: 0.1s inherit, 0.35s hidden
    row("animate-elem-31-t", 6500, "circle[2]", "visibility", "visible");
    row("animate-elem-31-t", 7500, "circle[2]", "visibility", "hidden");
    row("animate-elem-31-t", 8500, "circle[2]", "visibility", Absent);
    row("animate-elem-31-t", 1000, "circle[4]", "visibility", "hidden");
    row("animate-elem-31-t", 2000, "circle[4]", "visibility", "visible");
    row("animate-elem-31-t", 3500, "circle[4]", "visibility", "visible");
    row("animate-elem-31-t", 1000, "circle[5]", "display", "none");
    row("animate-elem-31-t", 2500, "circle[5]", "display", "inline");
    row("animate-elem-31-t", 4000, "circle[5]", "display", "inline");
    row("animate-elem-31-t", 1500, "circle[6]", "visibility", "hidden");
    row("animate-elem-31-t", 2500, "circle[6]", "visibility", "visible");
    row("animate-elem-31-t", 4000, "circle[8]", "visibility", "visible");
    row("animate-elem-31-t", 5000, "circle[8]", "visibility", "hidden");
    row("animate-elem-31-t", 5000, "circle[10]", "visibility", "hidden");
    row("animate-elem-31-t", 6000, "circle[10]", "visibility", "visible");
    row("animate-elem-31-t", 100, "circle[11]", "display", "inherit");
    row("animate-elem-31-t", 350, "circle[11]", "display", "none");
    row("animate-elem-31-t", 600, "circle[11]", "display", "inherit");
    row("animate-elem-31-t", 4100, "circle[11]", "display", Absent);
    row("animate-elem-31-t", 100, "circle[12]", "visibility", "inherit");
    row("animate-elem-31-t", 350, "circle[12]", "visibility", "hidden");

    // animate-elem-32-t: degenerate shapes: each size grows from 0 during 0-3s and shrinks back
    // during 3-6s (a second animation, freeze; at 3s the later-begun one wins).
    //   t:                 1.5s   3s   4.5s   6s+
    //   rect width 0..25   12.5   25   12.5   0
    //   rect height 0..50  25     50   25     0
    //   circle r 0..25     12.5   25   12.5   0
    //   ellipse rx 0..12   6      12   6      0
    //   line x1 240..215   227.5  215  227.5  240  (x2 mirrors it around 240)
    for (const char *rect : {"Zero-width-stroked-rect", "Zero-width-unstroked-rect"}) {
        row("animate-elem-32-t", 1500, rect, "width", "12.5");
        row("animate-elem-32-t", 3000, rect, "width", "25");
        row("animate-elem-32-t", 4500, rect, "width", "12.5");
        row("animate-elem-32-t", 6000, rect, "width", "0");
    }
    row("animate-elem-32-t", 1500, "Zero-height-stroked-rect", "height", "25");
    row("animate-elem-32-t", 4500, "Zero-height-unstroked-rect", "height", "25");
    row("animate-elem-32-t", 6000, "Zero-height-stroked-rect", "height", "0");
    row("animate-elem-32-t", 1500, "Zero-radius-stroked-circle", "r", "12.5");
    row("animate-elem-32-t", 3000, "Zero-radius-unstroked-circle", "r", "25");
    row("animate-elem-32-t", 6000, "Zero-radius-stroked-circle", "r", "0");
    row("animate-elem-32-t", 1500, "Zero-x-radius-stroked-ellipse", "rx", "6");
    row("animate-elem-32-t", 4500, "Zero-x-radius-unstroked-ellipse", "rx", "6");
    row("animate-elem-32-t", 1500, "Zero-y-radius-unstroked-ellipse", "ry", "12.5");
    row("animate-elem-32-t", 6000, "Zero-y-radius-stroked-ellipse", "ry", "0");
    row("animate-elem-32-t", 1500, "Zero-length-line", "x1", "227.5");
    row("animate-elem-32-t", 1500, "Zero-length-line", "x2", "252.5");
    row("animate-elem-32-t", 3000, "Zero-length-line", "x1", "215");
    row("animate-elem-32-t", 4500, "Zero-length-line", "x2", "252.5");
    row("animate-elem-32-t", 6000, "Zero-length-line", "x1", "240");

    // animate-elem-33-t: animateMotion with keyPoints, dur 4s, freeze (motion of the circle
    // only; the circle has no transform of its own).
    //   circle[4]:  -150 0 -> 150 0, keyTimes 0;.2;.4;.6;.8;1, keyPoints 0;.5;.5;.5;.5;1
    //               0.4s x -75, 2s x 0, 3.6s x 75, 4s+ x 150
    //   circle[9]:  the same line, keyTimes 0;.5;.5;.5;.5;1, keyPoints 0;.2;.4;.6;.8;1
    //               1s x -120, (at 2s the last of the equal key times applies: .8) 3s x 120, 4s x 150
    //   circle[14]: path -105,0 -25,-60 25,-60 105,0 (legs 100, 50, 100), keyPoints
    //               0.8;1;0;0.2, keyTimes 0;.25;.75;1:
    //               0 (65,-30), 1s (105,0), 2s (0,-60), 3s (-105,0), 4s+ (-65,-30)
    //   circle[19]: from -125,0 to 125,0 with the same keyPoints and keyTimes:
    //               0 x 75, 1s x 125, 2s x 0, 3s x -125, 4s+ x -75
    row("animate-elem-33-t", 400, "circle[4]", "transform", "translate(-75 0)");
    row("animate-elem-33-t", 2000, "circle[4]", "transform", "translate(0 0)");
    row("animate-elem-33-t", 3600, "circle[4]", "transform", "translate(75 0)");
    row("animate-elem-33-t", 4000, "circle[4]", "transform", "translate(150 0)");
    row("animate-elem-33-t", 1000, "circle[9]", "transform", "translate(-120 0)");
    row("animate-elem-33-t", 3000, "circle[9]", "transform", "translate(120 0)");
    row("animate-elem-33-t", 4000, "circle[9]", "transform", "translate(150 0)");
    row("animate-elem-33-t", 0, "circle[14]", "transform", "translate(65 -30)");
    row("animate-elem-33-t", 1000, "circle[14]", "transform", "translate(105 0)");
    row("animate-elem-33-t", 2000, "circle[14]", "transform", "translate(0 -60)");
    row("animate-elem-33-t", 3000, "circle[14]", "transform", "translate(-105 0)");
    row("animate-elem-33-t", 4500, "circle[14]", "transform", "translate(-65 -30)");
    row("animate-elem-33-t", 0, "circle[19]", "transform", "translate(75 0)");
    row("animate-elem-33-t", 1000, "circle[19]", "transform", "translate(125 0)");
    row("animate-elem-33-t", 2000, "circle[19]", "transform", "translate(0 0)");
    row("animate-elem-33-t", 3000, "circle[19]", "transform", "translate(-125 0)");
    row("animate-elem-33-t", 4500, "circle[19]", "transform", "translate(-75 0)");

    // animate-elem-34-t: fill-rule (discrete by nature) and discrete fill of the four u-shapes.
    //   path[1] fill-rule nonzero;evenodd;evenodd;evenodd 1-5s freeze: 1.5s nonzero, 2.5s evenodd
    //           fill rgb(204,0,102) -> #ccc discrete 0-4s freeze: 1s #cc0066, 3s+ #cccccc
    //   path[2] fill-rule evenodd;nonzero;evenodd;evenodd: 2.5s nonzero, 3.5s evenodd
    //           fill #ccc -> rgb(204,0,102) discrete 1-3s remove: 2.5s #cc0066, 3.5s base #ccc
    //   path[3] fill-rule evenodd;evenodd;nonzero;evenodd (no base): 0.5s none, 3.5s nonzero
    //   path[4] fill-rule evenodd x3 1-4s remove: 2s evenodd, 4.5s none
    //           fill #ccc -> rgb(204,0,102) discrete 3-5s freeze: 3.5s #cccccc, 4.5s+ #cc0066
    row("animate-elem-34-t", 1500, "path[1]", "fill-rule", "nonzero");
    row("animate-elem-34-t", 2500, "path[1]", "fill-rule", "evenodd");
    row("animate-elem-34-t", 6000, "path[1]", "fill-rule", "evenodd");
    row("animate-elem-34-t", 1000, "path[1]", "fill", "#cc0066");
    row("animate-elem-34-t", 3000, "path[1]", "fill", "#cccccc");
    row("animate-elem-34-t", 2500, "path[2]", "fill-rule", "nonzero");
    row("animate-elem-34-t", 3500, "path[2]", "fill-rule", "evenodd");
    row("animate-elem-34-t", 2500, "path[2]", "fill", "#cc0066");
    row("animate-elem-34-t", 3500, "path[2]", "fill", "#ccc");
    row("animate-elem-34-t", 500, "path[3]", "fill-rule", Absent);
    row("animate-elem-34-t", 3500, "path[3]", "fill-rule", "nonzero");
    row("animate-elem-34-t", 2000, "path[4]", "fill-rule", "evenodd");
    row("animate-elem-34-t", 4500, "path[4]", "fill-rule", Absent);
    row("animate-elem-34-t", 3500, "path[4]", "fill", "#cccccc");
    row("animate-elem-34-t", 6000, "path[4]", "fill", "#cc0066");

    // animate-elem-35-t: stroke properties, dur 10s.
    //   poly stroke-linecap butt;round;square;square, keyTimes 0;.33;.66;1 (discrete), freeze:
    //        1s butt, 5s round, 8s square, 11s square; stroke-linejoin likewise: 5s round, 8s bevel
    //   polyline[12] stroke-dashoffset, linear over -50;-50;-30;... keyTimes 0;.05;.1;...;.6;1:
    //        0.25s -50, 0.75s -40 (half way -50 -> -30), 8s 50
    //   path[9] stroke-miterlimit 1;1;1.5;1.5;2;2;5;5, keyTimes 0;.2;.25;.45;.5;.7;.75;1:
    //        1s 1, 2.25s 1.25, 4s 1.5, 9s 5
    //   path[10] stroke-dasharray 5 -> 500, 1-2s, freeze: 1.5s 252.5, 3s 500;
    //        stroke-dashoffset 0 -> 100, 0-10s, remove (no base): 5s 50, 10.5s none
    row("animate-elem-35-t", 1000, "poly", "stroke-linecap", "butt");
    row("animate-elem-35-t", 5000, "poly", "stroke-linecap", "round");
    row("animate-elem-35-t", 8000, "poly", "stroke-linecap", "square");
    row("animate-elem-35-t", 11000, "poly", "stroke-linecap", "square");
    row("animate-elem-35-t", 5000, "poly", "stroke-linejoin", "round");
    row("animate-elem-35-t", 8000, "poly", "stroke-linejoin", "bevel");
    row("animate-elem-35-t", 250, "polyline[12]", "stroke-dashoffset", "-50");
    row("animate-elem-35-t", 750, "polyline[12]", "stroke-dashoffset", "-40");
    row("animate-elem-35-t", 8000, "polyline[12]", "stroke-dashoffset", "50");
    row("animate-elem-35-t", 1000, "path[9]", "stroke-miterlimit", "1");
    row("animate-elem-35-t", 2250, "path[9]", "stroke-miterlimit", "1.25");
    row("animate-elem-35-t", 4000, "path[9]", "stroke-miterlimit", "1.5");
    row("animate-elem-35-t", 9000, "path[9]", "stroke-miterlimit", "5");
    row("animate-elem-35-t", 1500, "path[10]", "stroke-dasharray", "252.5");
    row("animate-elem-35-t", 3000, "path[10]", "stroke-dasharray", "500");
    row("animate-elem-35-t", 5000, "path[10]", "stroke-dashoffset", "50");
    row("animate-elem-35-t", 10500, "path[10]", "stroke-dashoffset", Absent);

    // animate-elem-36-t / -37-t: rotate values 0;360;180;360 over 3s (1s a segment), no fill,
    // on elements with no transform of their own; circleID in -37 scales 1;0.2;1.5;1.
    //   t:       0.5s  1.5s  2.5s  3.5s (removed)
    //   rotate:  180   270   270   none
    //   scale:   0.6   0.85  1.25  none
    for (const char *element : {"animatedG", "imageID", "animatedSwitch", "animatedAnchor", "textID"}) {
        row("animate-elem-36-t", 500, element, "transform", "rotate(180)");
        row("animate-elem-36-t", 1500, element, "transform", "rotate(270)");
    }
    row("animate-elem-36-t", 2500, "animatedG", "transform", "rotate(270)");
    row("animate-elem-36-t", 3500, "animatedG", "transform", Absent);
    for (const char *element : {"pathID", "rectID", "ellipseID", "lineID", "polylineID", "polygonID"}) {
        row("animate-elem-37-t", 500, element, "transform", "rotate(180)");
        row("animate-elem-37-t", 2500, element, "transform", "rotate(270)");
    }
    row("animate-elem-37-t", 500, "circleID", "transform", "scale(0.6)");
    row("animate-elem-37-t", 1500, "circleID", "transform", "scale(0.85)");
    row("animate-elem-37-t", 2500, "circleID", "transform", "scale(1.25)");
    row("animate-elem-37-t", 3500, "circleID", "transform", Absent);

    // animate-elem-38-t: svg-root viewBox over 16 values with keyTimes 0;.1;.15;...;.75;1,
    // dur 20s, freeze (a list of numbers interpolates member by member); the rect[n] strokes
    // flash green -> white, 0.2s each, 5 times, no fill.
    //   viewBox: 1s "0 0 300 300", 2.5s "50 50 200 200" (half way to 100 100 100 100),
    //            5s "0 100 100 100", 10.5s "50 50 200 200" (half way 100 0 200 200 -> 0 100 200 200),
    //            20s+ "0 0 300 300"
    //   rect[1] stroke, begin 1s: 1.1s half way green -> white: #80c080; 2.5s none
    row("animate-elem-38-t", 1000, "svg-root", "viewBox", "0 0 300 300");
    row("animate-elem-38-t", 2500, "svg-root", "viewBox", "50 50 200 200");
    row("animate-elem-38-t", 5000, "svg-root", "viewBox", "0 100 100 100");
    row("animate-elem-38-t", 10500, "svg-root", "viewBox", "50 50 200 200");
    row("animate-elem-38-t", 21000, "svg-root", "viewBox", "0 0 300 300");
    row("animate-elem-38-t", 1100, "rect[1]", "stroke", "#80c080");
    row("animate-elem-38-t", 2500, "rect[1]", "stroke", Absent);

    // animate-elem-39-t: href of a, image and use by set and by (discrete) animate, with
    // begin lists fed by syncbases.
    //   a[1]   set "animate-elem-02-t.svg", begin 1s;showAnchor.end+1s, dur 1s: showAnchor runs
    //          [1,2), [3,4), ...: 0.5s base, 1.5s set, 2.5s base, 3.5s set
    //   use[1] set "#useB", begin 0s;useSet.end+1s, dur 1s: [0,1), [2,3): 0.5s #useB, 1.5s #useA
    //   a[2]   from animate-elem-09-t.svg to animate-elem-03-t.svg, begin 0s;showAnchor2.end
    //          (2s, 4s, ...), dur 2s: 0.5s -09, 1.5s -03, 2.5s -09, 3.5s -03
    //   use[2] from #useB to #useA, begin 0s;useAnimate.end (a loop), dur 2s: 0.5s #useB, 3.5s #useA
    row("animate-elem-39-t", 500, "a[1]", "href", "animate-elem-38-t.svg");
    row("animate-elem-39-t", 1500, "a[1]", "href", "animate-elem-02-t.svg");
    row("animate-elem-39-t", 2500, "a[1]", "href", "animate-elem-38-t.svg");
    row("animate-elem-39-t", 3500, "a[1]", "href", "animate-elem-02-t.svg");
    row("animate-elem-39-t", 500, "use[1]", "href", "#useB");
    row("animate-elem-39-t", 1500, "use[1]", "href", "#useA");
    row("animate-elem-39-t", 2500, "use[1]", "href", "#useB");
    row("animate-elem-39-t", 500, "a[2]", "href", "animate-elem-09-t.svg");
    row("animate-elem-39-t", 1500, "a[2]", "href", "animate-elem-03-t.svg");
    row("animate-elem-39-t", 2500, "a[2]", "href", "animate-elem-09-t.svg");
    row("animate-elem-39-t", 3500, "a[2]", "href", "animate-elem-03-t.svg");
    row("animate-elem-39-t", 500, "use[2]", "href", "#useB");
    row("animate-elem-39-t", 3500, "use[2]", "href", "#useA");

    // animate-elem-40-t: x / y along a square, values -15;15;15;-15;-15 and -15;-15;15;15;-15,
    // 0-4s (1s a segment), no fill, on use[5], image[1], rect[2], rect[3] and textID (base -15);
    // text2ID animates lists (one number per glyph); image[2] and rect[7] width 50;80;20;50 and
    // height 50;20;80;50 over 3s; marker rects flash by set (0.2s, base none).
    //   t:      0.5s  1.5s  2.5s  3.5s  4.5s (removed)
    //   x:      0     15    0     -15   -15
    //   y:      -15   0     15    0     -15
    //   text2ID x "-20 5" at 0.5s, "-5 20" at 1.5s; y "-15 0" at 0.5s, "0 15" at 1.5s
    //   width:  65    50    35;   height: 35  50  65
    //   topLeft fill, begin 0s;4s: 0.1s #ffb400, 0.5s none, 4.1s #ffb400; rect[4] stroke-width
    //   4 at 0.1s and 3.1s (begin 0s;3s), none at 0.5s
    for (const char *element : {"use[5]", "image[1]", "rect[2]", "rect[3]", "textID"}) {
        const int times[] = {500, 1500, 2500, 3500, 4500};
        const char *xs[] = {"0", "15", "0", "-15", "-15"};
        const char *ys[] = {"-15", "0", "15", "0", "-15"};
        for (int i = 0; i < 5; ++i) {
            row("animate-elem-40-t", times[i], element, "x", xs[i]);
            row("animate-elem-40-t", times[i], element, "y", ys[i]);
        }
    }
    row("animate-elem-40-t", 500, "text2ID", "x", "-20 5");
    row("animate-elem-40-t", 1500, "text2ID", "x", "-5 20");
    row("animate-elem-40-t", 500, "text2ID", "y", "-15 0");
    row("animate-elem-40-t", 1500, "text2ID", "y", "0 15");
    for (const char *element : {"image[2]", "rect[7]"}) {
        row("animate-elem-40-t", 500, element, "width", "65");
        row("animate-elem-40-t", 1500, element, "width", "50");
        row("animate-elem-40-t", 2500, element, "width", "35");
        row("animate-elem-40-t", 500, element, "height", "35");
        row("animate-elem-40-t", 2500, element, "height", "65");
    }
    row("animate-elem-40-t", 100, "topLeft", "fill", "#ffb400");
    row("animate-elem-40-t", 500, "topLeft", "fill", Absent);
    row("animate-elem-40-t", 4100, "topLeft", "fill", "#ffb400");
    row("animate-elem-40-t", 1100, "topRight", "fill", "#ffb400");
    row("animate-elem-40-t", 100, "rect[4]", "stroke-width", "4");
    row("animate-elem-40-t", 500, "rect[4]", "stroke-width", Absent);
    row("animate-elem-40-t", 3100, "rect[4]", "stroke-width", "4");

    // animate-elem-41-t: graphics properties by animate, 0-3s, each target also moved by an
    // additive translate 0 -> 30 (freeze) over its own transform.
    //   rect[4]      fill to rgb(255,165,0) from rgb(204,0,102): 1.5s #e65333, 3s+ #ffa500;
    //                x to 40 from 10: 1.5s 25, 3s+ 40
    //   g[8]         transform translate(110, 0) + translate(15 | 30): 1.5s (125,0), 3s+ (140,0)
    //   a[1]         transform translate(220, 0) + translate(15): 1.5s (235,0)
    //   polyline[3]  fill-rule nonzero -> evenodd (discrete): 1s nonzero, 2s evenodd; g[11] and
    //                a[2] likewise at 2s
    //   rect[10]     stroke rgb(204,0,102) -> rgb(255,165,0), no fill: 1.5s #e65333, 3.5s none;
    //                its translate freezes: 3.5s (30,0)
    //   line[3]      stroke-width 1 -> 5: 1.5s 3, 3s+ 5
    //   line[8]      stroke-linecap butt -> round: 1s butt, 2s round
    //   polyline[8]  stroke-linejoin miter -> bevel: 2s bevel
    //   polyline[13] stroke-miterlimit 1 -> 10: 1.5s 5.5
    //   line[13]     stroke-dashoffset 0 -> 5.5: 1.5s 2.75; translate 0 -> 40: 1.5s (20,0)
    //   rect[15]     display inline -> none: 1s inline, 2s none
    //   rect[19]     visibility visible -> hidden: 2s hidden
    //   rect[25]     color rgb(204,0,102) -> rgb(255,165,0): 1.5s #e65333
    row("animate-elem-41-t", 1500, "rect[4]", "fill", "#e65333");
    row("animate-elem-41-t", 3000, "rect[4]", "fill", "#ffa500");
    row("animate-elem-41-t", 1500, "rect[4]", "x", "25");
    row("animate-elem-41-t", 3000, "rect[4]", "x", "40");
    row("animate-elem-41-t", 1500, "g[8]", "transform", "translate(125 0)");
    row("animate-elem-41-t", 3000, "g[8]", "transform", "translate(140 0)");
    row("animate-elem-41-t", 1500, "a[1]", "transform", "translate(235 0)");
    row("animate-elem-41-t", 1000, "polyline[3]", "fill-rule", "nonzero");
    row("animate-elem-41-t", 2000, "polyline[3]", "fill-rule", "evenodd");
    row("animate-elem-41-t", 2000, "g[11]", "fill-rule", "evenodd");
    row("animate-elem-41-t", 2000, "a[2]", "fill-rule", "evenodd");
    row("animate-elem-41-t", 1500, "polyline[3]", "transform", "translate(15 0)");
    row("animate-elem-41-t", 1500, "rect[10]", "stroke", "#e65333");
    row("animate-elem-41-t", 3500, "rect[10]", "stroke", Absent);
    row("animate-elem-41-t", 3500, "rect[10]", "transform", "translate(30 0)");
    row("animate-elem-41-t", 1500, "line[3]", "stroke-width", "3");
    row("animate-elem-41-t", 3000, "line[3]", "stroke-width", "5");
    row("animate-elem-41-t", 1000, "line[8]", "stroke-linecap", "butt");
    row("animate-elem-41-t", 2000, "line[8]", "stroke-linecap", "round");
    row("animate-elem-41-t", 2000, "polyline[8]", "stroke-linejoin", "bevel");
    row("animate-elem-41-t", 1500, "polyline[13]", "stroke-miterlimit", "5.5");
    row("animate-elem-41-t", 1500, "line[13]", "stroke-dashoffset", "2.75");
    row("animate-elem-41-t", 1500, "line[13]", "transform", "translate(20 0)");
    row("animate-elem-41-t", 1000, "rect[15]", "display", "inline");
    row("animate-elem-41-t", 2000, "rect[15]", "display", "none");
    row("animate-elem-41-t", 2000, "rect[19]", "visibility", "hidden");
    row("animate-elem-41-t", 1500, "rect[25]", "color", "#e65333");

    // animate-elem-44-t: the marker circle[5] cx, discrete values 50;173;297;420, begin 1s,
    // dur 4s, freeze (1s a value). (The digit's d morph has point lists too long for a row.)
    //   t:  0.5s (before)  1.5s  2.5s  3.5s  4.5s  6s
    //   cx: 50             50    173   297   420   420
    {
        const int times[] = {500, 1500, 2500, 3500, 4500, 6000};
        const char *cxs[] = {"50", "50", "173", "297", "420", "420"};
        for (int i = 0; i < 6; ++i)
            row("animate-elem-44-t", times[i], "circle[5]", "cx", cxs[i]);
    }

    // animate-elem-46-t: text properties by animate over 3s, freeze, the targets moved by a
    // translate (discrete 0;30;60, or from 0 to 60), additive over g and a's own transform.
    //   rect[4]   translate discrete 0;30;60: 0.5s 0, 1.5s 30, 2.5s 60, 3.5s 60
    //   textID_0  text-anchor end;middle;start (discrete): 0.5s end, 1.5s middle, 2.5s start
    //   g[8]      text-anchor 1.5s middle; transform translate(110, 0) + translate(30)
    //   a[1]      text-anchor 2.5s start; transform translate(220, 0) + translate(60)
    //   textID_1  font-size 30;12;30: 0.75s 21, 1.5s 12, 3s+ 30; translate 0 -> 60: 1.5s 30
    //   g[11]     font-size 0.75s 21; transform translate(110, 0) + translate(30) at 1.5s
    //   textID_2  font-family: 0.5s SVGFreeSansASCII,sans-serif, 1.5s FreeSerif,serif
    //   textID_3  font-style normal;italic;normal: 1.5s italic, 2.5s normal
    //   textID_4  font-weight bold;normal;bold: 0.5s bold, 1.5s normal, 2.5s bold
    row("animate-elem-46-t", 500, "rect[4]", "transform", "translate(0)");
    row("animate-elem-46-t", 1500, "rect[4]", "transform", "translate(30)");
    row("animate-elem-46-t", 2500, "rect[4]", "transform", "translate(60)");
    row("animate-elem-46-t", 3500, "rect[4]", "transform", "translate(60)");
    row("animate-elem-46-t", 500, "textID_0", "text-anchor", "end");
    row("animate-elem-46-t", 1500, "textID_0", "text-anchor", "middle");
    row("animate-elem-46-t", 2500, "textID_0", "text-anchor", "start");
    row("animate-elem-46-t", 1500, "g[8]", "text-anchor", "middle");
    row("animate-elem-46-t", 1500, "g[8]", "transform", "translate(140 0)");
    row("animate-elem-46-t", 2500, "a[1]", "text-anchor", "start");
    row("animate-elem-46-t", 2500, "a[1]", "transform", "translate(280 0)");
    row("animate-elem-46-t", 750, "textID_1", "font-size", "21");
    row("animate-elem-46-t", 1500, "textID_1", "font-size", "12");
    row("animate-elem-46-t", 3000, "textID_1", "font-size", "30");
    row("animate-elem-46-t", 1500, "textID_1", "transform", "translate(30)");
    row("animate-elem-46-t", 750, "g[11]", "font-size", "21");
    row("animate-elem-46-t", 1500, "g[11]", "transform", "translate(140 0)");
    row("animate-elem-46-t", 500, "textID_2", "font-family", "SVGFreeSansASCII,sans-serif");
    row("animate-elem-46-t", 1500, "textID_2", "font-family", "FreeSerif,serif");
    row("animate-elem-46-t", 1500, "textID_3", "font-style", "italic");
    row("animate-elem-46-t", 2500, "textID_3", "font-style", "normal");
    row("animate-elem-46-t", 500, "textID_4", "font-weight", "bold");
    row("animate-elem-46-t", 1500, "textID_4", "font-weight", "normal");
    row("animate-elem-46-t", 2500, "textID_4", "font-weight", "bold");

    // animate-elem-53-t: points and calcMode.
    //   LG points, linear over four lists, 0-9s (3s a segment), freeze:
    //      1.5s "10,30 40,30 40,60 10,60", 3s "10,50 40,50 40,80 10,80",
    //      9s+ "10,130 68.28,130 68.28,188.28 10,188.28"
    //   RG motion 0,0; 0,40; 0,120 linear 0-6s, then a replacing scale 1 -> 1.9428 6-9s:
    //      1.5s (0,20), 4.5s (0,80), 7.5s (0,120) scale(1.4714), 9s+ (0,120) scale(1.9428)
    //   RR motion 0,0; 0,40; 0,120 paced (the animateMotion default), 0-6.66s: 60 a 3.33s:
    //      1.665s (0,30), 3.33s (0,60); then scale 1 -> 1.9428 6.66-8s: 8s+ scale(1.9428)
    //   (LR paces point lists, for which SVG 1.1 defines no distance: no rows.)
    row("animate-elem-53-t", 1500, "LG", "points", "10,30 40,30 40,60 10,60");
    row("animate-elem-53-t", 3000, "LG", "points", "10,50 40,50 40,80 10,80");
    row("animate-elem-53-t", 9500, "LG", "points", "10,130 68.28,130 68.28,188.28 10,188.28");
    row("animate-elem-53-t", 1500, "RG", "transform", "translate(0 20)");
    row("animate-elem-53-t", 4500, "RG", "transform", "translate(0 80)");
    row("animate-elem-53-t", 7500, "RG", "transform", "translate(0 120) scale(1.4714)");
    row("animate-elem-53-t", 9500, "RG", "transform", "translate(0 120) scale(1.9428)");
    row("animate-elem-53-t", 1665, "RR", "transform", "translate(0 30)");
    row("animate-elem-53-t", 3330, "RR", "transform", "translate(0 60)");
    row("animate-elem-53-t", 8500, "RR", "transform", "translate(0 120) scale(1.9428)");

    // animate-elem-60-t: begin values; each set turns a rect's fill #F33 -> #3F3 for good.
    // (The click, accessKey and wallclock rows need events or a clock: no rows.)
    //   rect[13] no begin (0s): 1s green.   rect[14] secondSet begin 2s: 1s red, 3s green
    //   rect[17] secondSet.begin (2s): 1s red, 2.5s green
    //   rect[18] secondSet.begin + 2s (4s): 3s red, 4.5s green
    //   rect[19] endBase.end - 2s (endBase 7-8s, so 6s): 5.5s red, 6.5s green
    //   rect[20] endBase.end (8s): 7.5s red, 8.5s green
    //   rect[21] begin indefinite (base #3F3, to #F33): 9s still green
    //   rect[22] repeatingSet.repeat(3) (dur 1s x 4 from 0: 3s): 2.5s red, 3.5s green
    //   rect[23] repeat(3) + 2s (5s): 4.5s red, 5.5s green
    //   setFour  display inline during endBase 7-8s: 7.5s inline
    {
        const struct {
            const char *rect;
            int before;
            int after;
        } begins[] = {
            {"rect[14]", 1000, 3000}, {"rect[17]", 1000, 2500}, {"rect[18]", 3000, 4500},
            {"rect[19]", 5500, 6500}, {"rect[20]", 7500, 8500}, {"rect[22]", 2500, 3500},
            {"rect[23]", 4500, 5500},
        };
        row("animate-elem-60-t", 1000, "rect[13]", "fill", "#33ff33");
        for (const auto &begin : begins) {
            row("animate-elem-60-t", begin.before, begin.rect, "fill", "#ff3333");
            row("animate-elem-60-t", begin.after, begin.rect, "fill", "#33ff33");
        }
        row("animate-elem-60-t", 9000, "rect[21]", "fill", "#33ff33");
        row("animate-elem-60-t", 7500, "setFour", "display", "inline");
    }

    // animate-elem-61-t: begin lists; each set moves a rect's x -6 -> 34 for 1s, no fill.
    //   rect[2]      begin 1s; 4s
    //   rect[3]      syncBase.begin + 1s; syncBase.begin + 4s (syncBase begins at 0)
    //   rect[4]      repeatBase.repeat(1); repeatBase.repeat(4) (dur 1s, repeating from 0)
    //   setSixTarget 1s; 4s; (click; accessKey: never)
    //   t: 0.5s  1.5s  2.5s  4.5s  5.5s
    //   x: -6    34    -6    34    -6
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "setSixTarget"}) {
        const int times[] = {500, 1500, 2500, 4500, 5500};
        const char *xs[] = {"-6", "34", "-6", "34", "-6"};
        for (int i = 0; i < 5; ++i)
            row("animate-elem-61-t", times[i], rect, "x", xs[i]);
    }

    // animate-elem-62-t: end values; each set holds a rect's fill until its end (dur indefinite).
    //   rect[13] begin 0, no end: 1s #3F3.   rect[14] set #F33, end 2s: 1s red, 3s base green
    //   setThreeTarget set #F33, end on a click that never comes: 3s red
    //   rect[17] end secondSet.begin + 2s (2s): 1s red, 2.5s green
    //   rect[18] end secondSet.begin + 4s (4s): 3s red, 4.5s green
    //   rect[19] end endBase.end - 2s (6s): 5.5s red, 6.5s green
    //   rect[20] end endBase.end (8s): 7.5s red, 8.5s green
    //   rect[21] set #3F3, end indefinite: 9s green
    //   rect[22] end repeatingSet.repeat(3) (3s): 2.5s red, 3.5s green
    //   rect[23] end repeat(3) + 2s (5s): 4.5s red, 5.5s green
    //   rect[24] end on an access key never pressed: 9s red
    {
        const struct {
            const char *rect;
            int before;
            int after;
        } ends[] = {
            {"rect[14]", 1000, 3000}, {"rect[17]", 1000, 2500}, {"rect[18]", 3000, 4500},
            {"rect[19]", 5500, 6500}, {"rect[20]", 7500, 8500}, {"rect[22]", 2500, 3500},
            {"rect[23]", 4500, 5500},
        };
        row("animate-elem-62-t", 1000, "rect[13]", "fill", "#33ff33");
        for (const auto &end : ends) {
            row("animate-elem-62-t", end.before, end.rect, "fill", "#ff3333");
            row("animate-elem-62-t", end.after, end.rect, "fill", "#33ff33");
        }
        row("animate-elem-62-t", 3000, "setThreeTarget", "fill", "#ff3333");
        row("animate-elem-62-t", 9000, "rect[21]", "fill", "#33ff33");
        row("animate-elem-62-t", 9000, "rect[24]", "fill", "#ff3333");
    }

    // animate-elem-63-t: begin and end lists pair up into intervals [1,2) and [4,5) (x 34,
    // base -6): rect[2] end 2s; 5s, rect[3] end syncBase.begin + 2s / + 5s, rect[4] end
    // repeatBase.repeat(2); repeat(5), setSixTarget end 2s; 5s; (events). setFourTarget begins
    // at 0 and its ends wait for clicks: 34 throughout.
    //   t: 0.5s  1.5s  3s   4.5s  5.5s
    //   x: -6    34    -6   34    -6
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "setSixTarget"}) {
        const int times[] = {500, 1500, 3000, 4500, 5500};
        const char *xs[] = {"-6", "34", "-6", "34", "-6"};
        for (int i = 0; i < 5; ++i)
            row("animate-elem-63-t", times[i], rect, "x", xs[i]);
    }
    row("animate-elem-63-t", 3000, "setFourTarget", "x", "34");
    row("animate-elem-63-t", 6000, "setFourTarget", "x", "34");

    // animate-elem-64-t: dur. rect[2] dur 2s: 1s 74, 3s -6; rect[3] dur indefinite and rect[4]
    // dur media (indefinite for an element without media): 74 at 3s and 10s.
    row("animate-elem-64-t", 1000, "rect[2]", "x", "74");
    row("animate-elem-64-t", 3000, "rect[2]", "x", "-6");
    for (const char *rect : {"rect[3]", "rect[4]"}) {
        row("animate-elem-64-t", 3000, rect, "x", "74");
        row("animate-elem-64-t", 10000, rect, "x", "74");
    }

    // animate-elem-65-t: min. AD = MAX(min, PAD); a bad min (media, negative) is ignored.
    //   rect[2] end 5s; rect[3] min media; rect[4] min -6s; rect[5] min 3s < 5s:   AD 5s
    //   rect[6] min 5s, dur indefinite, end 2s: PAD 2s, AD 5s
    //   rect[7] min 5s, end 2s, dur 1s x 7: PAD 2s, AD 5s
    //   rect[8] min 8s, end 2s, dur 1s x 5, remove: AD 8s, but past the 5s of repeats the
    //           remove fill applies: -6 from 5s
    //   rect[9] the same with freeze: 74 throughout
    //   t: 4.5s  5.5s  9s
    //   x: 74    -6    -6   (rect[9]: 74 74 74)
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "rect[5]", "rect[6]", "rect[7]", "rect[8]"}) {
        row("animate-elem-65-t", 4500, rect, "x", "74");
        row("animate-elem-65-t", 5500, rect, "x", "-6");
    }
    row("animate-elem-65-t", 9000, "rect[8]", "x", "-6");
    row("animate-elem-65-t", 5500, "rect[9]", "x", "74");
    row("animate-elem-65-t", 9000, "rect[9]", "x", "74");

    // animate-elem-66-t: max. AD = MIN(max, ...); bad max (media, negative, foo) is ignored, and
    // min > max ignores both. Every row ends at 5s:
    //   rect[2] end 5s; rect[3] max media; rect[4] max -6s; rect[5] max foo; rect[6] max 5s,
    //   end 8s; rect[7] max 8s, dur indefinite, end 5s; rect[8] min 2s, max 5s, dur indefinite;
    //   rect[9] min = max = 5s; rect[10] min 8s > max 2s, end 5s
    //   t: 4.5s  5.5s
    //   x: 74    -6
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "rect[5]", "rect[6]", "rect[7]", "rect[8]",
                             "rect[9]", "rect[10]"}) {
        row("animate-elem-66-t", 4500, rect, "x", "74");
        row("animate-elem-66-t", 5500, rect, "x", "-6");
    }

    // animate-elem-67-t: restart. Every row is active [0,5):
    //   rect[2] / rect[3] begin 0s;1s, dur 4s, restart always: [0,4) cut by [1,5)
    //   rect[4] begin 0s;1s, dur 5s, whenNotActive: the 1s begin is ignored, [0,5)
    //   rect[5] begin 0s;2.5s, dur 2.5s, whenNotActive: [0,2.5), [2.5,5)
    //   rect[6] begin 0s;5s, dur 5s, never: [0,5) only
    //   rect[7] dur 5s
    //   t: 2.5s  4.5s  5.5s
    //   x: 74    74    -6
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "rect[5]", "rect[6]", "rect[7]"}) {
        row("animate-elem-67-t", 2500, rect, "x", "74");
        row("animate-elem-67-t", 4500, rect, "x", "74");
        row("animate-elem-67-t", 5500, rect, "x", "-6");
    }

    // animate-elem-68-t: repeatCount. rect[2] dur 5s; rect[3] dur 1s x 5; rect[4] dur 10s x 0.5;
    // rect[5] dur 1s x indefinite, end 5s. All active [0,5): 4.5s 74, 5.5s -6.
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "rect[5]"}) {
        row("animate-elem-68-t", 4500, rect, "x", "74");
        row("animate-elem-68-t", 5500, rect, "x", "-6");
    }

    // animate-elem-69-t: repeatDur. rect[2] dur 5s; rect[3] dur 1s, repeatDur 5s; rect[4] dur
    // 0.5s, repeatDur 5s; rect[5] repeatDur indefinite, end 5s; rect[6] dur 0.7s, repeatDur 5s.
    // All active [0,5): 4.5s 74, 5.5s -6.
    for (const char *rect : {"rect[2]", "rect[3]", "rect[4]", "rect[5]", "rect[6]"}) {
        row("animate-elem-69-t", 4500, rect, "x", "74");
        row("animate-elem-69-t", 5500, rect, "x", "-6");
    }

    // animate-elem-70-t: fill. Sets of x 74 (base -6), dur 1s:
    //   rect[2] begin 0s; firstSet.end + 1s, no fill given (remove): [0,1), [2,3), ...
    //   rect[3] the same, fill remove
    //   rect[4] the same, fill freeze: 74 between the intervals too
    //   rect[5] begin 0s, freeze: 74 for good
    //   t:         0.5s  1.5s  2.5s  3.5s
    //   rect[2,3]: 74    -6    74    -6
    //   rect[4,5]: 74    74    74    74
    for (const char *rect : {"rect[2]", "rect[3]"}) {
        row("animate-elem-70-t", 500, rect, "x", "74");
        row("animate-elem-70-t", 1500, rect, "x", "-6");
        row("animate-elem-70-t", 2500, rect, "x", "74");
        row("animate-elem-70-t", 3500, rect, "x", "-6");
    }
    for (const char *rect : {"rect[4]", "rect[5]"}) {
        row("animate-elem-70-t", 1500, rect, "x", "74");
        row("animate-elem-70-t", 3500, rect, "x", "74");
    }

    // animate-elem-77-t: text properties by set, each with a translate, all looping
    // "begin 0s; x.end + 1s, dur 1s": active [0,1), [2,3), ..., removed in between.
    //   text[14] translate(30,0): 0.5s (30,0), 1.5s none, 2.5s (30,0)
    //   g[8]     translate(140,0) replacing translate(110, 0): 0.5s (140,0), 1.5s (110,0)
    //   text[19] text-anchor end: 0.5s end, 1.5s none;  g[11] text-anchor 0.5s end
    //   text[24] font-size 30: 0.5s 30, 1.5s none;      a[3] font-size 0.5s 30
    //   text[29] font-family serif over sans-serif: 0.5s serif, 1.5s sans-serif
    //   text[34] font-style italic 0.5s; text[39] font-weight bold 0.5s
    row("animate-elem-77-t", 500, "text[14]", "transform", "translate(30 0)");
    row("animate-elem-77-t", 1500, "text[14]", "transform", Absent);
    row("animate-elem-77-t", 2500, "text[14]", "transform", "translate(30 0)");
    row("animate-elem-77-t", 500, "g[8]", "transform", "translate(140 0)");
    row("animate-elem-77-t", 1500, "g[8]", "transform", "translate(110, 0)");
    row("animate-elem-77-t", 500, "text[19]", "text-anchor", "end");
    row("animate-elem-77-t", 1500, "text[19]", "text-anchor", Absent);
    row("animate-elem-77-t", 500, "g[11]", "text-anchor", "end");
    row("animate-elem-77-t", 500, "text[24]", "font-size", "30");
    row("animate-elem-77-t", 1500, "text[24]", "font-size", Absent);
    row("animate-elem-77-t", 500, "a[3]", "font-size", "30");
    row("animate-elem-77-t", 500, "text[29]", "font-family", "serif");
    row("animate-elem-77-t", 1500, "text[29]", "font-family", "sans-serif");
    row("animate-elem-77-t", 500, "text[34]", "font-style", "italic");
    row("animate-elem-77-t", 500, "text[39]", "font-weight", "bold");

    // animate-elem-78-t: graphics properties by set, the same looping intervals [0,1), [2,3), ...
    //   rect[4] fill rgb(255, 165, 0): 0.5s #ffa500, 1.5s none, 2.5s #ffa500; translate(30,0) 0.5s
    //   polyline[3] fill-rule evenodd 0.5s, none 1.5s; rect[9] stroke rgb(204,0,102) 0.5s;
    //   line[3] stroke-width 4; line[8] stroke-linecap round; polyline[8] stroke-linejoin bevel;
    //   polyline[13] stroke-miterlimit 10; line[13] stroke-dashoffset 5.5, translate(40,0);
    //   rect[14] display none (none given at 1.5s); rect[19] visibility hidden; rect[24] color
    //   a[11] color: a set to rgb(204,0,102) from 0 for good, and the looping set to orange after
    //         it in document order (so it wins while active): 0.5s #ffa500, 1.5s #cc0066, 2.5s #ffa500
    row("animate-elem-78-t", 500, "rect[4]", "fill", "#ffa500");
    row("animate-elem-78-t", 1500, "rect[4]", "fill", Absent);
    row("animate-elem-78-t", 2500, "rect[4]", "fill", "#ffa500");
    row("animate-elem-78-t", 500, "rect[4]", "transform", "translate(30 0)");
    row("animate-elem-78-t", 500, "polyline[3]", "fill-rule", "evenodd");
    row("animate-elem-78-t", 1500, "polyline[3]", "fill-rule", Absent);
    row("animate-elem-78-t", 500, "rect[9]", "stroke", "#cc0066");
    row("animate-elem-78-t", 500, "line[3]", "stroke-width", "4");
    row("animate-elem-78-t", 500, "line[8]", "stroke-linecap", "round");
    row("animate-elem-78-t", 500, "polyline[8]", "stroke-linejoin", "bevel");
    row("animate-elem-78-t", 500, "polyline[13]", "stroke-miterlimit", "10");
    row("animate-elem-78-t", 500, "line[13]", "stroke-dashoffset", "5.5");
    row("animate-elem-78-t", 500, "line[13]", "transform", "translate(40 0)");
    row("animate-elem-78-t", 500, "rect[14]", "display", "none");
    row("animate-elem-78-t", 1500, "rect[14]", "display", Absent);
    row("animate-elem-78-t", 500, "rect[19]", "visibility", "hidden");
    row("animate-elem-78-t", 500, "rect[24]", "color", "#ffa500");
    row("animate-elem-78-t", 500, "a[11]", "color", "#ffa500");
    row("animate-elem-78-t", 1500, "a[11]", "color", "#cc0066");
    row("animate-elem-78-t", 2500, "a[11]", "color", "#ffa500");

    // animate-elem-80-t: animateTransform types, begin 2s, dur 4s.
    //   line[7]    rotate 0;360;0, no fill: 3s 180, 4s 360, 5s 180, 6.5s none
    //   line[11]   skewX 0;45;-45;0 (4/3 s a segment): 2.667s 22.5, 4s 0
    //   line[15]   skewY 0;30;-30;0: 2.667s 15
    //   circle[6]  scale 4,4;3,3;2,2;1,1 over 3s, freeze, replacing scale(4): 2.5s 3.5, 6s 1
    //   line[20]   rotate about (40,40) 0;360;0: 3s rotate(180 40 40)
    //   circle[12] translate -40;-20;0;20;40, freeze, replacing translate(-40,0): 2.5s -30,
    //              4s 0, 7s 40
    //   circle[18] translate -40,30; -20,15; 0,0; 20,-15; 40,-30: 3s (-20,15)
    //   circle[23] scale 4;3;2;1 over 3s, freeze: 3.5s 2.5
    //   line[3]    stroke set to rgb(250,200,30) for 0.2s at 2s;4s;6s: 2.1s #fac81e, 2.5s base
    //              rgb(192,192,192), 4.1s #fac81e
    row("animate-elem-80-t", 3000, "line[7]", "transform", "rotate(180)");
    row("animate-elem-80-t", 4000, "line[7]", "transform", "rotate(360)");
    row("animate-elem-80-t", 5000, "line[7]", "transform", "rotate(180)");
    row("animate-elem-80-t", 6500, "line[7]", "transform", Absent);
    row("animate-elem-80-t", 2667, "line[11]", "transform", "skewX(22.5)", 2e-3);
    row("animate-elem-80-t", 4000, "line[11]", "transform", "skewX(0)");
    row("animate-elem-80-t", 2667, "line[15]", "transform", "skewY(15)", 2e-3);
    row("animate-elem-80-t", 2500, "circle[6]", "transform", "scale(3.5)");
    row("animate-elem-80-t", 6000, "circle[6]", "transform", "scale(1)");
    row("animate-elem-80-t", 3000, "line[20]", "transform", "rotate(180 40 40)");
    row("animate-elem-80-t", 2500, "circle[12]", "transform", "translate(-30)");
    row("animate-elem-80-t", 4000, "circle[12]", "transform", "translate(0)");
    row("animate-elem-80-t", 7000, "circle[12]", "transform", "translate(40)");
    row("animate-elem-80-t", 3000, "circle[18]", "transform", "translate(-20 15)");
    row("animate-elem-80-t", 3500, "circle[23]", "transform", "scale(2.5)");
    row("animate-elem-80-t", 2100, "line[3]", "stroke", "#fac81e");
    row("animate-elem-80-t", 2500, "line[3]", "stroke", "rgb(192,192,192)");
    row("animate-elem-80-t", 4100, "line[3]", "stroke", "#fac81e");

    // animate-elem-81-t: additive and accumulate on animateTransform, over rects with
    // transform skewX(30), freeze.
    //   rect[1]  rotate 0 -> 90 and scale 1 -> 2, both replace, 5s: the later scale replaces
    //            all: 2.5s scale(1.5), 5s scale(2)
    //   rect[3]  the same, both sum: 2.5s skewX(30) rotate(45) scale(1.5), 5s skewX(30) rotate(90) scale(2)
    //   rect[5]  scale 1 -> 2, 2.5s x 2, replace: 1.25s 1.5, 3.75s 1.5, 5s 2
    //   rect[7]  scale 0 -> 2, 2.5s x 2, accumulate sum, replace: 1.25s 1, 3.75s 3, 5s 4
    //   rect[9]  scale 1 -> 2, x 2, sum: 1.25s skewX(30) scale(1.5), 5s skewX(30) scale(2)
    //   rect[11] scale 0 -> 2, x 2, accumulate and sum: 3.75s skewX(30) scale(3), 5s skewX(30) scale(4)
    row("animate-elem-81-t", 2500, "rect[1]", "transform", "scale(1.5)");
    row("animate-elem-81-t", 5000, "rect[1]", "transform", "scale(2)");
    row("animate-elem-81-t", 2500, "rect[3]", "transform", "skewX(30) rotate(45) scale(1.5)");
    row("animate-elem-81-t", 5000, "rect[3]", "transform", "skewX(30) rotate(90) scale(2)");
    row("animate-elem-81-t", 1250, "rect[5]", "transform", "scale(1.5)");
    row("animate-elem-81-t", 3750, "rect[5]", "transform", "scale(1.5)");
    row("animate-elem-81-t", 5000, "rect[5]", "transform", "scale(2)");
    row("animate-elem-81-t", 1250, "rect[7]", "transform", "scale(1)");
    row("animate-elem-81-t", 3750, "rect[7]", "transform", "scale(3)");
    row("animate-elem-81-t", 5000, "rect[7]", "transform", "scale(4)");
    row("animate-elem-81-t", 1250, "rect[9]", "transform", "skewX(30) scale(1.5)");
    row("animate-elem-81-t", 5000, "rect[9]", "transform", "skewX(30) scale(2)");
    row("animate-elem-81-t", 3750, "rect[11]", "transform", "skewX(30) scale(3)");
    row("animate-elem-81-t", 5000, "rect[11]", "transform", "skewX(30) scale(4)");

    // animate-elem-82-t: rotation centres and paced translate, 3s, freeze (the test's own
    // halfway values at 1.5s).
    //   rect[1]  rotate 45 -> 90: 0 rotate(45), 1.5s rotate(67.5), 3s rotate(90)
    //   rect[5]  rotate(45,0,0) -> rotate(90,-15,-15): 1.5s rotate(67.5 -7.5 -7.5)
    //   rect[9]  translate paced -40,40; -20,20; 40,-40 (lengths 28.28 and 84.85): 1.5s (0,0)
    //   rect[13] translate linear -40,40; -20,-20; 40,-40: 1.5s (-20,-20)
    //   rect[21] scale linear 1,2; 3,2; 1,1: 1.5s scale(3 2), 3s scale(1 1)
    //   rect[29] rotate linear 0,0,0; 45,-15,-20; 180,30,50: 0.75s rotate(22.5 -7.5 -10),
    //            1.5s rotate(45 -15 -20)
    //   (The paced scale and rotate rows, rect[17] and rect[25], are left out: the test's text
    //   paces each component on its own, which is not a distance over the whole value.)
    row("animate-elem-82-t", 0, "rect[1]", "transform", "rotate(45)");
    row("animate-elem-82-t", 1500, "rect[1]", "transform", "rotate(67.5)");
    row("animate-elem-82-t", 3000, "rect[1]", "transform", "rotate(90)");
    row("animate-elem-82-t", 1500, "rect[5]", "transform", "rotate(67.5 -7.5 -7.5)");
    row("animate-elem-82-t", 3000, "rect[5]", "transform", "rotate(90 -15 -15)");
    row("animate-elem-82-t", 0, "rect[9]", "transform", "translate(-40 40)");
    row("animate-elem-82-t", 1500, "rect[9]", "transform", "translate(0 0)");
    row("animate-elem-82-t", 3000, "rect[9]", "transform", "translate(40 -40)");
    row("animate-elem-82-t", 1500, "rect[13]", "transform", "translate(-20 -20)");
    row("animate-elem-82-t", 1500, "rect[21]", "transform", "scale(3 2)");
    row("animate-elem-82-t", 3000, "rect[21]", "transform", "scale(1 1)");
    row("animate-elem-82-t", 750, "rect[29]", "transform", "rotate(22.5 -7.5 -10)");
    row("animate-elem-82-t", 1500, "rect[29]", "transform", "rotate(45 -15 -20)");

    // animate-elem-83-t: d morphs, begin 1s, dur 3s, freeze, from the diamond
    // "M -15 0 C -15 0 0 -15 0 -15 ..." to the flower "M 0 0 C -50 -15 -15 -50 0 0 ...".
    //   path[1] from-to and path[4] to-animation (from the same base): 0.5s the diamond,
    //           2.5s half way, 4s+ the flower
    //   path[7] values diamond; flower; star: 2.5s exactly the flower
    //   (Sub-tests 4-6 mix absolute and relative commands; how the result is written is not
    //   fixed, so they have no rows.)
    {
        const char *diamond = "M -15 0 C -15 0 0 -15 0 -15 C 0 -15 15 0 15 0 C 15 0 0 15 0 15 C 0 15 -15 0 -15 0 Z";
        const char *halfway = "M -7.5 0 C -32.5 -7.5 -7.5 -32.5 0 -7.5 C 7.5 -32.5 32.5 -7.5 7.5 0 "
                              "C 32.5 7.5 7.5 32.5 0 7.5 C -7.5 32.5 -32.5 7.5 -7.5 0 Z";
        const char *flower = "M 0 0 C -50 -15 -15 -50 0 0 C 15 -50 50 -15 0 0 C 50 15 15 50 0 0 C -15 50 -50 15 0 0 Z";
        for (const char *path : {"path[1]", "path[4]"}) {
            row("animate-elem-83-t", 500, path, "d", diamond);
            row("animate-elem-83-t", 2500, path, "d", halfway);
            row("animate-elem-83-t", 4500, path, "d", flower);
        }
        row("animate-elem-83-t", 2500, "path[7]", "d", flower);
    }

    // animate-elem-84-t: colour keywords, animateColor fill begin 2s, dur 5s, freeze (base #000000).
    //   rect[1] #f00 -> currentColor (color green)          : 1s #000000, 2s #ff0000, 4.5s #804000, 7s+ #008000
    //   rect[2] currentColor (color red) -> green           : 2s #ff0000, 4.5s #804000, 7s+ #008000
    //   rect[3] #f00 -> green                               : 4.5s #804000
    //   rect[4] #f00 -> inherit (the parent's fill #070)    : 4.5s #803c00, 7s+ #007700
    //   rect[5] inherit (the parent's fill #F00) -> green   : 2s #ff0000, 7s+ #008000
    row("animate-elem-84-t", 1000, "rect[1]", "fill", "#000000");
    row("animate-elem-84-t", 2000, "rect[1]", "fill", "#ff0000");
    row("animate-elem-84-t", 4500, "rect[1]", "fill", "#804000");
    row("animate-elem-84-t", 7000, "rect[1]", "fill", "#008000");
    row("animate-elem-84-t", 2000, "rect[2]", "fill", "#ff0000");
    row("animate-elem-84-t", 4500, "rect[2]", "fill", "#804000");
    row("animate-elem-84-t", 7000, "rect[2]", "fill", "#008000");
    row("animate-elem-84-t", 4500, "rect[3]", "fill", "#804000");
    row("animate-elem-84-t", 4500, "rect[4]", "fill", "#803c00");
    row("animate-elem-84-t", 7000, "rect[4]", "fill", "#007700");
    row("animate-elem-84-t", 2000, "rect[5]", "fill", "#ff0000");
    row("animate-elem-84-t", 7000, "rect[5]", "fill", "#008000");

    // animate-elem-85-t: currentColor in animateColor (the file's own table for subtest 2).
    //   rect[1..4] fill black -> green (by hex, keyword, currentColor = green, and from
    //              currentColor = black), 0-5s, freeze: 2.5s #004000, 5s+ #008000
    //   rect[5], rect[6] color blue -> cyan and fill #008000 -> currentColor, 5-10s, freeze;
    //              the fill follows the animated color:
    //   t:     4s (base)  5s       7.5s     10s+
    //   color: black      #0000ff  #0080ff  #00ffff
    //   fill:  blue       #008000  #008080  #00ffff
    for (const char *rect : {"rect[1]", "rect[2]", "rect[3]", "rect[4]"}) {
        row("animate-elem-85-t", 2500, rect, "fill", "#004000");
        row("animate-elem-85-t", 5000, rect, "fill", "#008000");
    }
    for (const char *rect : {"rect[5]", "rect[6]"}) {
        row("animate-elem-85-t", 4000, rect, "color", "black");
        row("animate-elem-85-t", 4000, rect, "fill", "blue");
        row("animate-elem-85-t", 5000, rect, "color", "#0000ff");
        row("animate-elem-85-t", 5000, rect, "fill", "#008000");
        row("animate-elem-85-t", 7500, rect, "color", "#0080ff");
        row("animate-elem-85-t", 7500, rect, "fill", "#008080");
        row("animate-elem-85-t", 10000, rect, "color", "#00ffff");
        row("animate-elem-85-t", 10000, rect, "fill", "#00ffff");
    }

    // animate-elem-86-t: rect[2] x discrete values 74;-6, dur 4s, end 2s, freeze. The file says
    // the right frozen value is not settled. The frozen value is taken where the active
    // duration ends in its simple duration, progress 2s / 4s = 0.5, where the second of two
    // discrete values begins: -6.
    //   t: 1s  3s (frozen)
    //   x: 74  -6
    row("animate-elem-86-t", 1000, "rect[2]", "x", "74");
    row("animate-elem-86-t", 3000, "rect[2]", "x", "-6");

    // animate-elem-87-t: the underlying value of a by-animated scale is 0 (begin 1s, dur 3s,
    // freeze). circle[2] r values 0;80 and circle[4] scale by 1 (post-multiplied onto no
    // transform) keep the same size:
    //   t:         0.5s     2.5s        4s+
    //   circle[2]: 80 base  40          80
    //   circle[4]: none     scale(0.5)  scale(1)
    row("animate-elem-87-t", 500, "circle[2]", "r", "80");
    row("animate-elem-87-t", 2500, "circle[2]", "r", "40");
    row("animate-elem-87-t", 4000, "circle[2]", "r", "80");
    row("animate-elem-87-t", 500, "circle[4]", "transform", Absent);
    row("animate-elem-87-t", 2500, "circle[4]", "transform", "scale(0.5)");
    row("animate-elem-87-t", 4000, "circle[4]", "transform", "scale(1)");

    // animate-elem-88-t: rect[1] height values " 0 ; 50 " (spaces ignored), 0-4s, freeze:
    // 2s 25, 4s+ 50.
    row("animate-elem-88-t", 2000, "rect[1]", "height", "25");
    row("animate-elem-88-t", 4000, "rect[1]", "height", "50");

    // animate-elem-89-t: animate-elem-12-t's splines with keySplines written with commas, spaces
    // and both: rect[1..3] height and rect[4..6] motion, 0-9s, freeze.
    //   t:      1.5s   6.75s     7.5s     9s+
    //   height: 193.5  115.684   43.3625  10
    //   motion: 183.5  105.684   33.3625  0
    for (const char *rect : {"rect[1]", "rect[2]", "rect[3]"}) {
        row("animate-elem-89-t", 1500, rect, "height", "193.5");
        row("animate-elem-89-t", 6750, rect, "height", "115.6836");
        row("animate-elem-89-t", 7500, rect, "height", "43.3625");
        row("animate-elem-89-t", 9000, rect, "height", "10");
    }
    for (const char *rect : {"rect[4]", "rect[5]", "rect[6]"}) {
        row("animate-elem-89-t", 1500, rect, "transform", "translate(0 183.5)");
        row("animate-elem-89-t", 6750, rect, "transform", "translate(0 105.6836)");
        row("animate-elem-89-t", 7500, rect, "transform", "translate(0 33.3625)");
        row("animate-elem-89-t", 9000, rect, "transform", "translate(0 0)");
    }

    // animate-elem-90-b: circle[4] class "start"; set "midway" 2-4s, freeze; animate (discrete)
    // from "midway" to "final midway" 3-7s, freeze, begun later so on top.
    //   t:     1s     2.5s    3.5s    5.5s          8s
    //   class: start  midway  midway  final midway  final midway
    row("animate-elem-90-b", 1000, "circle[4]", "class", "start");
    row("animate-elem-90-b", 2500, "circle[4]", "class", "midway");
    row("animate-elem-90-b", 3500, "circle[4]", "class", "midway");
    row("animate-elem-90-b", 5500, "circle[4]", "class", "final midway");
    row("animate-elem-90-b", 8000, "circle[4]", "class", "final midway");

    // animate-elem-91-t: to-animations of attributes that do not interpolate, begin 2s, dur 2s,
    // freeze. The pass criterion has every square move at 2s, with the reference set elements,
    // so the to value holds for the whole interval.
    //   t: 1s (base)  2.5s  4.5s (frozen)
    //   rect[3] class on -> off; rect[4] off -> on; c1 clipPathUnits -> userSpaceOnUse;
    //   feComposite[1] in on -> off; svg[2] preserveAspectRatio none -> xMinYMin;
    //   g1 spreadMethod reflect -> pad; use[1] href #r1 -> #r2; g[13] display (none) -> none;
    //   g[14] display none -> inline; rect[1] fill by set rgb(204,0,102) -> #ccc
    row("animate-elem-91-t", 1000, "rect[3]", "class", "on");
    row("animate-elem-91-t", 2500, "rect[3]", "class", "off");
    row("animate-elem-91-t", 4500, "rect[3]", "class", "off");
    row("animate-elem-91-t", 2500, "rect[4]", "class", "on");
    row("animate-elem-91-t", 2500, "c1", "clipPathUnits", "userSpaceOnUse");
    row("animate-elem-91-t", 2500, "feComposite[1]", "in", "off");
    row("animate-elem-91-t", 1000, "svg[2]", "preserveAspectRatio", "none");
    row("animate-elem-91-t", 2500, "svg[2]", "preserveAspectRatio", "xMinYMin");
    row("animate-elem-91-t", 2500, "g1", "spreadMethod", "pad");
    row("animate-elem-91-t", 1000, "use[1]", "href", "#r1");
    row("animate-elem-91-t", 2500, "use[1]", "href", "#r2");
    row("animate-elem-91-t", 1000, "g[13]", "display", Absent);
    row("animate-elem-91-t", 2500, "g[13]", "display", "none");
    row("animate-elem-91-t", 2500, "g[14]", "display", "inline");
    row("animate-elem-91-t", 1000, "rect[1]", "fill", "rgb(204,0,102)");
    row("animate-elem-91-t", 2500, "rect[1]", "fill", "#cccccc");

    // animate-elem-92-t: discrete to-animations of x (base -6 -> 74): the underlying value for
    // the first half, the to value for the second.
    //   rect[2] dur 4s, no fill: 1s -6, 3s 74, 4.5s -6
    //   rect[3] dur 4s, freeze:  3s 74, 4.5s 74
    //   rect[4] dur 8s, keyTimes 0;0.25, freeze: 1s -6, 3s 74, 9s 74
    row("animate-elem-92-t", 1000, "rect[2]", "x", "-6");
    row("animate-elem-92-t", 3000, "rect[2]", "x", "74");
    row("animate-elem-92-t", 4500, "rect[2]", "x", "-6");
    row("animate-elem-92-t", 3000, "rect[3]", "x", "74");
    row("animate-elem-92-t", 4500, "rect[3]", "x", "74");
    row("animate-elem-92-t", 1000, "rect[4]", "x", "-6");
    row("animate-elem-92-t", 3000, "rect[4]", "x", "74");
    row("animate-elem-92-t", 9000, "rect[4]", "x", "74");

    // animate-pservers-grad-01-b: inherited gradient properties animated on g elements, 0-5s, freeze.
    //   g0 stop-color red -> green: 2.5s #804000, 5s+ #008000; color yellow -> green: 2.5s
    //      #80c000; stop-opacity 0.5 -> 1: 2.5s 0.75
    //   g1 stop-color blue -> red: 2.5s #800080, 5s+ #ff0000
    //   g2 stop-opacity 1 -> 0: 2.5s 0.5, 5s+ 0
    //   g3 stop-color blue -> red and stop-opacity 1 -> 0: 2.5s #800080, 0.5
    //   g4 color blue -> red: 2.5s #800080
    row("animate-pservers-grad-01-b", 2500, "g0", "stop-color", "#804000");
    row("animate-pservers-grad-01-b", 5000, "g0", "stop-color", "#008000");
    row("animate-pservers-grad-01-b", 2500, "g0", "color", "#80c000");
    row("animate-pservers-grad-01-b", 2500, "g0", "stop-opacity", "0.75");
    row("animate-pservers-grad-01-b", 2500, "g1", "stop-color", "#800080");
    row("animate-pservers-grad-01-b", 5000, "g1", "stop-color", "#ff0000");
    row("animate-pservers-grad-01-b", 2500, "g2", "stop-opacity", "0.5");
    row("animate-pservers-grad-01-b", 5000, "g2", "stop-opacity", "0");
    row("animate-pservers-grad-01-b", 2500, "g3", "stop-color", "#800080");
    row("animate-pservers-grad-01-b", 2500, "g3", "stop-opacity", "0.5");
    row("animate-pservers-grad-01-b", 2500, "g4", "color", "#800080");

    // The first-edition versions of five files (folder webkit-first-edition/), two of them
    // (16, 18) without a second-edition counterpart here; the triangle is path[2].
    //   04 motion 15,43 -> 65,30, 0-3s, freeze:           1.5s (40,36.5), 3s+ (65,30)
    //   05 motion 15,43; 40,30; 65,30 linear, 0-6s:       1.5s (27.5,36.5), 3s (40,30), 6s+ (65,30)
    //   06 / 07 motion along M15,43 C15,43 36,20 65,33 (54.39 long), 0-6s: 0 (15,43),
    //      3s (38.451,29.961) at half the length, 6s+ (65,33)
    //   16 rect[1] width linear 300;255;180;30, keyTimes 0;.25;.5;1, dur 8s, freeze:
    //      1s 277.5, 2s 255, 3s 217.5, 6s 105, 8s+ 30
    //   18 rect[1] width discrete 300;255;180;30, keyTimes 0;.2;.6;.8, dur 10s, freeze:
    //      1s 300, 3s 255, 5s 255, 7s 180, 9s 30, 11s 30
    row("webkit-first-edition/animate-elem-04-t", 1500, "path[2]", "transform", "translate(40 36.5)");
    row("webkit-first-edition/animate-elem-04-t", 3000, "path[2]", "transform", "translate(65 30)");
    row("webkit-first-edition/animate-elem-05-t", 1500, "path[2]", "transform", "translate(27.5 36.5)");
    row("webkit-first-edition/animate-elem-05-t", 3000, "path[2]", "transform", "translate(40 30)");
    row("webkit-first-edition/animate-elem-05-t", 6000, "path[2]", "transform", "translate(65 30)");
    for (const char *file : {"webkit-first-edition/animate-elem-06-t", "webkit-first-edition/animate-elem-07-t"}) {
        row(file, 0, "path[2]", "transform", "translate(15 43)");
        row(file, 3000, "path[2]", "transform", "translate(38.451 29.961)", 2e-3);
        row(file, 6000, "path[2]", "transform", "translate(65 33)");
    }
    {
        const int times[] = {1000, 2000, 3000, 6000, 8000};
        const char *widths[] = {"277.5", "255", "217.5", "105", "30"};
        for (int i = 0; i < 5; ++i)
            row("webkit-first-edition/animate-elem-16-t", times[i], "rect[1]", "width", widths[i]);
    }
    {
        const int times[] = {1000, 3000, 5000, 7000, 9000, 11000};
        const char *widths[] = {"300", "255", "255", "180", "30", "30"};
        for (int i = 0; i < 6; ++i)
            row("webkit-first-edition/animate-elem-18-t", times[i], "rect[1]", "width", widths[i]);
    }
}

void TestW3cAnimation::values()
{
    QFETCH(QString, file);
    QFETCH(int, ms);
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, expected);
    QFETCH(double, tolerance);

    if (!QDir(w3cFolder()).exists())
        QSKIP(qPrintable(QStringLiteral("no corpus at ") + w3cFolder()));

    // One document per file, shared by its rows.
    static std::map<QString, std::unique_ptr<SvgDocument>> documents;
    std::unique_ptr<SvgDocument> &document = documents[file];
    if (!document) {
        QFile source(w3cFolder() + QLatin1Char('/') + file + QStringLiteral(".svg"));
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        document = std::make_unique<SvgDocument>(QString::fromUtf8(source.readAll()), FrameProbe(), FrameModel::of(TimingModel::Browser));
    }

    const QByteArray frame = TestRendering::frameAt(*document, ms);
    bool found = false;
    const std::optional<QString> actual = FrameValues::attributeIn(frame, element, attribute, &found);
    QVERIFY2(found, qPrintable(QStringLiteral("no element ") + element + QStringLiteral(" in the frame")));
    if (expected.isNull()) {
        QVERIFY2(!actual, qPrintable(QStringLiteral("unexpected value ") + actual.value_or(QString())));
        return;
    }
    QVERIFY2(actual, qPrintable(QStringLiteral("no ") + attribute + QStringLiteral(", expected ") + expected));
    QString reason;
    QVERIFY2(FrameValues::sameValue(attribute, *actual, expected, tolerance, &reason),
             qPrintable(QStringLiteral("\"%1\", expected \"%2\": %3").arg(*actual, expected, reason)));
}

void TestW3cAnimation::everyAnimationFileHasRowsOrIsNamedSkipped()
{
    const QDir folder(w3cFolder());
    if (!folder.exists())
        QSKIP(qPrintable(QStringLiteral("no corpus at ") + w3cFolder()));
    QSet<QString> withRows;
    for (const Row &row : w3cRows())
        withRows.insert(row.file + QStringLiteral(".svg"));

    QStringList uncovered;
    for (const QString &name : folder.entryList({QStringLiteral("animate-*.svg")}, QDir::Files)) {
        if (!withRows.contains(name) && !SkippedFiles.contains(name))
            uncovered.append(name);
    }
    QVERIFY2(uncovered.isEmpty(), qPrintable(QStringLiteral("no rows: ") + uncovered.join(QStringLiteral(", "))));
    for (const QString &name : SkippedFiles)
        QVERIFY2(!withRows.contains(name), qPrintable(name + QStringLiteral(" is named skipped but has rows")));
    for (const QString &name : withRows)
        QVERIFY2(folder.exists(name), qPrintable(name + QStringLiteral(" has rows but is not in the folder")));
}

QTEST_MAIN(TestW3cAnimation)
#include "tst_w3canimation.moc"
