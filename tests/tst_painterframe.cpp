// Frames drawn by the painter from what was built once, against the same
// frames drawn through their text by Qt's renderer.
#include "corpusfolder.h"
#include "rendering.h"

#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"
#include "rendering/painterpathdata.h"

#include <tinysvg/tinysvgsource.h>

#include <QDir>
#include <QMap>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

// The largest difference of a channel between the painter's picture and the
// renderer's: none, so that a picture kept of either is the same bytes.
constexpr int Tolerance = 0;

// The times every file is drawn at, in order (a renderer keeps what frames share).
const QVector<int> Times = {0, 90, 250, 420, 610, 800, 1030, 1300, 1700, 2100, 2650, 3400, 5200};

// The largest difference of one channel between two images (of one size).
int largestDifference(const QImage &a, const QImage &b)
{
    // Both images must have one size: the rows and columns of the first are used to read the
    // second. The two calls in compare keep to this by drawing the same document at the same side.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The running maximum is one of the candidates, so the result covers all channels of
            // all pixels seen so far; one stray pixel is enough to show.
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

// Draws \a document at \a time with \a renderer into an image whose longer
// side is \a side, composing clips where its model does (as items draw).
QImage draw(FrameRenderer &renderer, const SvgDocument &document, int time, int side = 64)
{
    const QRectF rect = document.rect();
    // The longer side decides for both axes, which keeps the shape of the drawing: 40 by 20 at a
    // side of 64 gives a scale of 1.6 and an image of 64 by 32. The rect must not be empty, which
    // compare checks first.
    const double scale = side / std::max(rect.width(), rect.height());
    // Rounding up keeps a part pixel at the right and bottom edge, and the minimum of 1 keeps a
    // very flat drawing from giving a null image that no painter can open.
    QImage image(QSize(std::max(1, int(std::ceil(rect.width() * scale))),
                       std::max(1, int(std::ceil(rect.height() * scale)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // Set after the scale, so the shift is in document units and brings the top left corner of the
    // document to the image's origin.
    painter.translate(-rect.topLeft());
    renderer.render(document, &painter, time, FrameModel::of(document).composesClips());
    painter.end();
    return image;
}

// A running total: compare adds to what is there, so one object can gather several calls. Only
// frames counted in direct were compared, so an empty list of failures says nothing unless direct
// is above 0.
struct Comparison
{
    int direct = 0; //!< frames the painter drew
    int frames = 0;
    QStringList failures;
};

// Draws \a text at every time both ways, with its longer side \a side pixels;
// counts the frames the painter drew and notes those that differ.
void compare(const QString &name, const QString &text, TimingModel model, Comparison &result,
             const QVector<int> &times = Times, int side = 64)
{
    const SvgDocument document = DocumentLoader::load(text, model);
    // Leaves the result untouched, so a caller that relies on the comparison has to check that
    // frames were counted.
    if (document.rect().isEmpty())
        return;
    // Both renderers live through the whole list of times, so frames are drawn with what earlier
    // ones kept, as in playback. The second has direct drawing turned off and so gives the picture
    // drawn from the text.
    FrameRenderer direct;
    FrameRenderer reference;
    reference.setDirectDrawing(false);
    for (const int time : times) {
        // The counter only says how many frames were drawn directly so far. If it hasn't moved
        // after a draw, the frame went through the text, and comparing it with the reference would
        // compare that path with itself.
        const int before = direct.directDraws();
        const QImage drawn = draw(direct, document, time, side);
        ++result.frames;
        if (direct.directDraws() == before)
            continue;
        ++result.direct;
        // The reference is drawn only for frames that the painter drew, so its renderer may see
        // fewer times than the other.
        const int difference = largestDifference(drawn, draw(reference, document, time, side));
        if (difference > Tolerance)
            result.failures.append(QStringLiteral("%1 %2 at %3 ms, %4 px: %5 levels")
                                       .arg(name, model == TimingModel::Browser ? QStringLiteral("browser")
                                                                                  : QStringLiteral("default"))
                                       .arg(time)
                                       .arg(side)
                                       .arg(difference));
    }
}

// Both markers are filled in one pass, so the content is inserted as it stands, even if it holds a
// percent sign and a digit.
QString svg(const QString &content, const QString &box = QStringLiteral("0 0 40 40"))
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%1\">%2</svg>").arg(box, content);
}

} // namespace

// The corpus test looks for differences across many files and only reports how often the painter
// was used. The fixtures also fix which content it must draw and which it must leave to the text.
class TestPainterFrame : public QObject
{
    Q_OBJECT

private slots:
    void corpusFramesMatchTheirText();
    void fixtures_data();
    void fixtures();
    void rendererAnimationsLiveAgainAfterASeekBack();
    void arcsAsQuarterTurns();
};

void TestPainterFrame::corpusFramesMatchTheirText()
{
    QStringList files = TestRendering::sampleAndCorpusFiles(corpusFolder());
    // Without a corpus the test still runs on the samples, so the log has to tell which of the two
    // was covered.
    if (!QDir(corpusFolder()).exists())
        qInfo("no corpus at %s: sample shapes only", qPrintable(corpusFolder()));
    Comparison result;
    // Per folder and model, the frames drawn by the painter and all frames.
    QMap<QString, QPair<int, int>> coverage;
    for (const QString &file : qAsConst(files)) {
        const TinySvgSource source = TinySvgSource::fromFile(file);
        if (!source.isDecoded())
            continue;
        for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
            // The result runs on over all files, so the counts before this file and model are kept
            // and subtracted below to get its own share.
            const int direct = result.direct;
            const int frames = result.frames;
            // Icon size, and large enough that every edge of a curve shows.
            for (const int side : {24, 200})
                compare(file.section(QLatin1Char('/'), -2), source.text(), model, result, Times, side);
            // A key not seen before starts at 0 and 0. The second to last part of the path is the
            // folder, so shapes/star.svg counts under "shapes, browser" or "shapes, default". A
            // file that isn't empty adds 13 times at 2 sizes, 26 frames, per model.
            QPair<int, int> &counts = coverage[file.section(QLatin1Char('/'), -2, -2)
                                               + (model == TimingModel::Browser ? QStringLiteral(", browser")
                                                                                : QStringLiteral(", default"))];
            counts.first += result.direct - direct;
            counts.second += result.frames - frames;
        }
    }
    for (auto it = coverage.cbegin(); it != coverage.cend(); ++it)
        qInfo("%s: %d of %d frames drawn by the painter", qPrintable(it.key()), it.value().first, it.value().second);
    qInfo("%d of %d frames drawn by the painter", result.direct, result.frames);
    // Checked after the coverage has been logged, so the counts are there even when the test
    // fails.
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
}

void TestPainterFrame::fixtures_data()
{
    QTest::addColumn<QString>("text");
    // Whether the painter draws the frames after the first, in the default and the browser model.
    QTest::addColumn<bool>("directDefault");
    QTest::addColumn<bool>("directBrowser");
    // For content that both models treat alike. Rows where the models part call newRow themselves
    // with two values.
    const auto row = [](const char *name, const QString &content, bool direct) {
        QTest::newRow(name) << svg(content) << direct << direct;
    };
    // The two markers are the attribute and its values. Repeating without end keeps the attribute
    // moving at all the times that fixtures draws, so a picture left over from an earlier frame
    // would differ.
    const QString sweep = QStringLiteral("<animate attributeName=\"%1\" values=\"%2\" dur=\"1s\" repeatCount=\"indefinite\"/>");
    // Only rx is given, and by SVG's rule ry then takes the same value, 6.
    row("rounded rect, rx only",
        QStringLiteral("<rect x=\"4\" y=\"4\" width=\"30\" height=\"20\" rx=\"6\" fill=\"#c03\">%1</rect>")
            .arg(sweep.arg(QStringLiteral("width"), QStringLiteral("30;10"))),
        true);
    // Radii are cut to half the size: rx from 40 to 15 throughout, and ry to 10 once it grows past
    // that. The frame at 260 ms lies just beyond the turn, at 3 + 27 * 0.26 = 10.02.
    row("rounded rect, radii past half the size",
        QStringLiteral("<rect x=\"4\" y=\"4\" width=\"30\" height=\"20\" rx=\"40\" ry=\"3\" fill=\"#c03\">%1</rect>")
            .arg(sweep.arg(QStringLiteral("ry"), QStringLiteral("3;30"))),
        true);
    // An odd list is repeated to make it even, so 5 2 1 becomes 5 2 1 5 2 1 with a period of 16.
    // The offset runs through exactly one period.
    row("dashes, odd count, offset",
        QStringLiteral("<path d=\"M4 20h32\" stroke=\"#036\" stroke-width=\"3\" stroke-dasharray=\"5 2 1\">%1</path>")
            .arg(sweep.arg(QStringLiteral("stroke-dashoffset"), QStringLiteral("0;16"))),
        true);
    // A QPen measures dashes in pen widths, so the inherited lengths can only be converted once
    // the shape's own width is known: 4 units are 2 widths at a width of 2, and 0.67 at 6.
    row("dashes inherited, width on the shape",
        QStringLiteral("<g stroke=\"#036\" stroke-dasharray=\"4 4\" fill=\"none\"><circle cx=\"20\" cy=\"20\" r=\"12\" "
                       "stroke-width=\"2\">%1</circle></g>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("2;6"))),
        true);
    // The first arc's radii are too small. Turned by 30 degrees, the 14 by 8 ellipse spans only
    // about 22.7 along x, but the end point is 28 away, so both radii have to grow by about 1.23
    // for the arc to reach it.
    row("arcs, large and small, rotated",
        QStringLiteral("<path d=\"M6 20a14 8 30 1 1 28 0a6 6 0 0 0-10 4z\" fill=\"#393\" stroke=\"#000\">%1</path>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("1;3"))),
        true);
    // The browser model composes group opacity in layers: that is left to the text path.
    QTest::newRow("opacity nested in groups")
        << svg(QStringLiteral("<g opacity=\"0.5\"><g opacity=\"0.6\" fill-opacity=\"0.5\"><rect width=\"30\" height=\"30\" "
                              "fill=\"#00f\" stroke=\"#f00\" stroke-width=\"4\" stroke-opacity=\"0.7\">%1</rect></g></g>")
                   .arg(sweep.arg(QStringLiteral("opacity"), QStringLiteral("1;0.2"))))
        << true << false;
    // One paint below an opacity: the layer and the per-part opacity draw alike.
    row("opacity over one fill or one stroke, in nested groups",
        QStringLiteral("<g opacity=\"0.8\"><g opacity=\"0.5\"><circle cx=\"20\" cy=\"20\" r=\"12\" fill=\"#0a0\" "
                       "opacity=\"0.7\">%1</circle></g></g>"
                       "<rect width=\"10\" height=\"10\" fill=\"none\" stroke=\"#00f\" opacity=\"0.4\"/>")
            .arg(sweep.arg(QStringLiteral("r"), QStringLiteral("12;4"))),
        true);
    // The rects overlap between 10 and 20. Per-child opacity lets the red show through the blue
    // there, while a group layer hides it.
    QTest::newRow("opacity over two shapes")
        << svg(QStringLiteral("<g opacity=\"0.5\"><rect width=\"20\" height=\"20\" fill=\"#f00\"/>"
                              "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" fill=\"#00f\">%1</rect></g>")
                   .arg(sweep.arg(QStringLiteral("width"), QStringLiteral("20;10"))))
        << true << false;
    row("fill and stroke opacities",
        QStringLiteral("<g fill-opacity=\"0.5\"><rect width=\"30\" height=\"30\" fill=\"#00f\" stroke=\"#f00\" "
                       "stroke-width=\"4\">%1</rect></g>")
            .arg(sweep.arg(QStringLiteral("stroke-opacity"), QStringLiteral("1;0.2"))),
        true);
    row("paint inherited, none on the child",
        QStringLiteral("<g fill=\"#fa0\" stroke=\"#000\" stroke-width=\"2\" stroke-linejoin=\"round\" stroke-linecap=\"round\">"
                       "<polyline points=\"4 4 20 30 36 4\">%1</polyline><polygon points=\"10 36 30 36 20 20\" "
                       "stroke=\"none\"/></g>")
            .arg(sweep.arg(QStringLiteral("fill"), QStringLiteral("#fa0;#0af"))),
        true);
    // The path data itself moves, so the outline has to be read again for each frame. Under the
    // even-odd rule the inner square stays a hole although both squares run in the same direction.
    row("fill rule even-odd",
        QStringLiteral("<path fill-rule=\"evenodd\" d=\"M2 2h36v36h-36zM10 10h20v20h-20z\" fill=\"#808\">%1</path>")
            .arg(sweep.arg(QStringLiteral("d"), QStringLiteral("M2 2h36v36h-36zM10 10h20v20h-20z;M2 2h36v36h-36zM4 4h20v20h-20z"))),
        true);
    // Visibility can be turned on again below a hidden group, so the first rect shows. The display
    // value can't be blended: it switches halfway, and the frames at 510 and 777 ms are without
    // the green rect.
    row("display and visibility",
        QStringLiteral("<g visibility=\"hidden\"><rect width=\"20\" height=\"20\" visibility=\"visible\"/></g>"
                       "<rect x=\"20\" width=\"20\" height=\"20\" fill=\"#0f0\">%1</rect>")
            .arg(sweep.arg(QStringLiteral("display"), QStringLiteral("inline;none"))),
        true);
    // The sides meet at a half angle whose sine is 16 / 28.84, so the miter is 1.80 stroke widths
    // long. The limit is 1 at 0 ms, which bevels the corner, and 1.91 at 130 ms, which lets the
    // point stand.
    row("miter limit and square caps",
        QStringLiteral("<polyline points=\"4 30 20 6 36 30\" fill=\"none\" stroke=\"#000\" stroke-width=\"4\" "
                       "stroke-linecap=\"square\" stroke-miterlimit=\"1.5\">%1</polyline>")
            .arg(sweep.arg(QStringLiteral("stroke-miterlimit"), QStringLiteral("1;8"))),
        true);
    // A size of zero turns these shapes off together with their stroke. Stroking the empty outline
    // anyway could leave a dot from the round caps or a bar from the rect.
    row("zero radius and zero width draw nothing, stroked",
        QStringLiteral("<circle cx=\"20\" cy=\"20\" r=\"0\" stroke=\"#000\" stroke-linecap=\"round\">%1</circle>"
                       "<rect x=\"20\" y=\"4\" width=\"0\" height=\"30\" stroke=\"#000\" stroke-width=\"6\"/>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("1;4"))),
        true);
    // Flags are single digits, so 1120 is the flags 1 and 1 followed by x = 20, and 00-10 is 0 and
    // 0 followed by -10.
    row("arc flags without separators",
        QStringLiteral("<path d=\"M8 20a12 12 0 1120 0a6 6 0 00-10 0\" fill=\"none\" stroke=\"#000\">%1</path>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("1;3"))),
        true);
    // The group and its children give different values for color, so it shows in the picture
    // whether the inherited fill was resolved at the group or at the shape.
    row("currentColor where it is given",
        QStringLiteral("<g color=\"#f00\" fill=\"currentColor\"><rect width=\"20\" height=\"20\" color=\"#00f\"/>"
                       "<rect x=\"20\" width=\"20\" height=\"20\" stroke=\"currentColor\" color=\"#0f0\">%1</rect></g>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("1;5"))),
        true);
    // The declarations differ in the space around colons and semicolons, and the last has no
    // semicolon to end it.
    row("style declarations",
        QStringLiteral("<g style=\"stroke: #00f\"><rect width=\"30\" height=\"30\" fill=\"#f00\" "
                       "style=\"fill-opacity: 0.5; stroke-width: 4;stroke-dasharray:3 1\">%1</rect></g>")
            .arg(sweep.arg(QStringLiteral("width"), QStringLiteral("30;10"))),
        true);
    // Qt 5's renderer takes the attribute, Qt 6's the declaration.
    row("a declaration and an attribute of one property decline",
        QStringLiteral("<rect width=\"30\" height=\"30\" fill=\"#f00\" style=\"fill:#0a0\">%1</rect>")
            .arg(sweep.arg(QStringLiteral("width"), QStringLiteral("30;10"))),
        false);
    // The renderer turns the group itself in the default model; the browser model writes the turn.
    row("a turn the renderer plays",
        QStringLiteral("<g><animateTransform attributeName=\"transform\" type=\"rotate\" values=\"0 20 20;90 20 20\" "
                       "dur=\"1s\" repeatCount=\"indefinite\"/><rect width=\"20\" height=\"10\">%1</rect></g>")
            .arg(sweep.arg(QStringLiteral("height"), QStringLiteral("10;20"))),
        true);
    const QString turn = QStringLiteral("<animateTransform attributeName=\"transform\" %1/>");
    // The markers are an attribute of the rect, the animations left to the renderer, and the one
    // that changes its width. All three are filled in one pass.
    const QString box = QStringLiteral("<rect x=\"8\" y=\"8\" width=\"20\" height=\"12\" fill=\"#369\" stroke=\"#000\" %1>%2%3</rect>");
    const QString grow = sweep.arg(QStringLiteral("width"), QStringLiteral("20;8"));
    // Angle and centre both change. The three values make two spans of 350 ms, so at 130 ms the
    // angle is 30 + 90 * 130 / 350 = 63.4 degrees; at 777 ms the second round has begun.
    row("renderer turn from an angle, three keyframes",
        box.arg(QString(), turn.arg(QStringLiteral("type=\"rotate\" values=\"30 20 20;120 10 10;200 20 20\" dur=\"0.7s\" "
                                                   "repeatCount=\"indefinite\"")), grow),
        true);
    // Both animations begin at 100 ms, so the frame at 0 ms has the shape's own transform alone.
    // At 130 ms the scale is only 30 / 1200 = 0.025, close to a matrix that can't be inverted.
    row("renderer translate then scale added, over a transform",
        box.arg(QStringLiteral("transform=\"translate(4 4) scale(0.5)\""),
                turn.arg(QStringLiteral("type=\"translate\" values=\"12 12;0 0\" dur=\"1.2s\" begin=\"0.1s\""))
                    + turn.arg(QStringLiteral("type=\"scale\" additive=\"sum\" values=\"0;1\" dur=\"1.2s\" begin=\"0.1s\"")),
                grow),
        true);
    // The first skew is frozen at 40 from 300 ms on. The second runs for 2.5 rounds of 200 ms,
    // from 400 to 900 ms, so the frames at 510 and 777 ms hold a frozen and a running one
    // together.
    row("renderer skews, one frozen, one begun late",
        box.arg(QStringLiteral("transform=\"rotate(10)\""),
                turn.arg(QStringLiteral("type=\"skewX\" from=\"0\" to=\"40\" dur=\"0.3s\" fill=\"freeze\""))
                    + turn.arg(QStringLiteral("type=\"skewY\" additive=\"sum\" from=\"-10\" to=\"20\" begin=\"0.4s\" dur=\"0.2s\" "
                                              "repeatCount=\"2.5\"")),
                grow),
        true);
    // Two rounds of 200 ms are over at 400 ms, so the last two frames must show the rect without
    // any added scale.
    row("renderer scale by two numbers, ended unfrozen",
        box.arg(QString(), turn.arg(QStringLiteral("type=\"scale\" from=\"1 0.5\" to=\"0.5 1.5\" dur=\"0.2s\" repeatCount=\"2\"")),
                grow),
        true);
    // The browser model plays the colour itself.
    QTest::newRow("a colour the renderer plays declines")
        << svg(box.arg(QString(), QStringLiteral("<animateColor attributeName=\"fill\" from=\"#f00\" to=\"#00f\" dur=\"1s\"/>"),
                       grow))
        << false << true;
    // From here on the rows hold content that the painter must leave to the text in both models.
    // One frame drawn directly fails them, even if its picture would match.
    row("use declines",
        QStringLiteral("<rect id=\"r\" width=\"10\" height=\"10\">%1</rect><use xlink:href=\"#r\" x=\"20\"/>")
            .arg(sweep.arg(QStringLiteral("width"), QStringLiteral("10;20")))
            .replace(QLatin1String("<rect"), QLatin1String("<rect xmlns:xlink=\"http://www.w3.org/1999/xlink\"")),
        false);
    // Unlike the radius of zero above, which the painter handles by drawing nothing, a negative
    // one sends the frames to the text.
    row("negative radius declines",
        QStringLiteral("<circle cx=\"20\" cy=\"20\" r=\"-3\" stroke=\"#000\">%1</circle>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("1;4"))),
        false);
    row("empty ellipse declines",
        QStringLiteral("<ellipse cx=\"20\" cy=\"20\" rx=\"0\" ry=\"9\" stroke=\"#000\">%1</ellipse>")
            .arg(sweep.arg(QStringLiteral("stroke-width"), QStringLiteral("1;4"))),
        false);
    row("gradient paint declines",
        QStringLiteral("<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/></linearGradient></defs>"
                       "<rect width=\"20\" height=\"20\" fill=\"url(#g)\">%1</rect>")
            .arg(sweep.arg(QStringLiteral("width"), QStringLiteral("20;30"))),
        false);
    row("text declines",
        QStringLiteral("<text x=\"2\" y=\"20\">A%1</text>").arg(sweep.arg(QStringLiteral("x"), QStringLiteral("2;20"))),
        false);
    row("units other than px decline",
        QStringLiteral("<rect width=\"2mm\" height=\"20\">%1</rect>").arg(sweep.arg(QStringLiteral("height"), QStringLiteral("20;30"))),
        false);
}

// Each fixture plays in both models; it is drawn by the painter, matching its text, or declines.
void TestPainterFrame::fixtures()
{
    QFETCH(QString, text);
    QFETCH(bool, directDefault);
    QFETCH(bool, directBrowser);
    for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
        const bool direct = model == TimingModel::Browser ? directBrowser : directDefault;
        Comparison result;
        // A new result for each model, so that the counts below belong to these five frames alone.
        compare(QString::fromLatin1(QTest::currentDataTag()), text, model, result, {0, 130, 260, 510, 777});
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        // A document without a size would be passed over by compare, and a row that expects no
        // direct frames would then succeed without having drawn anything.
        QVERIFY(result.frames > 0);
        if (direct)
            QCOMPARE(result.direct, result.frames - 1); // the first frame takes the sanitiser's verdict
        else
            QCOMPARE(result.direct, 0);
    }
}

// A renderer animation that has ended when a frame is judged is live again
// at an earlier time: those frames match their text too.
void TestPainterFrame::rendererAnimationsLiveAgainAfterASeekBack()
{
    const QString text = svg(QStringLiteral(
        "<rect x=\"8\" y=\"8\" width=\"20\" height=\"12\" fill=\"#369\">"
        "<animateTransform attributeName=\"transform\" type=\"translate\" values=\"12 12;0 0\" dur=\"0.3s\" fill=\"freeze\"/>"
        "<animate attributeName=\"width\" values=\"20;8\" dur=\"1s\" repeatCount=\"indefinite\"/></rect>"));
    // The first two frames come after the end of the translation at 300 ms. Then 100, 200 and 150
    // ms lie inside it, with shifts of 8, 4 and 6, so a verdict kept from 500 ms that the shape
    // stands still would put it in the wrong place.
    Comparison result;
    compare(QStringLiteral("seek back"), text, TimingModel::Default, result, {500, 610, 100, 200, 700, 150});
    // Scaled to nothing by the renderer, and by an attribute: the same moment drawn again.
    const QString flat = svg(QStringLiteral(
        "<g transform=\"scale(1 0)\"><rect width=\"9\" height=\"9\" stroke=\"#000\"/></g>"
        "<path d=\"M2 2h30v30z\" fill=\"#369\" stroke=\"#000\" stroke-width=\"3\" transform=\"translate(12 12)\">"
        "<animateTransform attributeName=\"transform\" type=\"scale\" additive=\"sum\" values=\"0;1\" dur=\"1.2s\"/>"
        "<animate attributeName=\"stroke-width\" values=\"3;1\" dur=\"1.2s\"/></path>"));
    // At 0 ms the added scale is 0 and the path has no area; at 600 ms it is drawn at half size.
    // The last frame goes back to nothing after something was drawn.
    compare(QStringLiteral("scaled to nothing"), flat, TimingModel::Default, result, {0, 0, 600, 0});
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    // Had every frame gone through the text, nothing would have been compared and the list of
    // failures would be empty too.
    QVERIFY(result.direct > 0);
}

// A half turn is two cubics, a full turn's worth of large arc four; each ends on the circle.
void TestPainterFrame::arcsAsQuarterTurns()
{
    QPainterPath half;
    QVERIFY(PainterPathData::readPath(QStringLiteral("M0 10a10 10 0 0 1 20 0"), half));
    // The move is one element and a cubic is three, two control points and an end, so half a
    // circle in quarter turns makes 7.
    QCOMPARE(half.elementCount(), 1 + 2 * 3);
    QPainterPath large;
    QVERIFY(PainterPathData::readPath(QStringLiteral("M10 0A10 10 0 1 0 0 10"), large));
    QCOMPARE(large.elementCount(), 1 + 3 * 3);
    // Three quarters of the circle about (0, 0), or about (10, 10): every segment ends on it.
    const QPointF first = large.elementAt(3);
    // Two circles of radius 10 pass through (10, 0) and (0, 10). The end of the first quarter
    // tells them apart: about (0, 0) it is (0, -10), at distance 10 from the origin, and about
    // (10, 10) it would be (20, 10), at 22.4.
    const QPointF centre = std::abs(std::hypot(first.x(), first.y()) - 10) < 1e-9 ? QPointF(0, 0) : QPointF(10, 10);
    // Each step covers one cubic, with its end two elements after its first control point. The
    // control points lie off the circle and aren't checked.
    for (int i = 1; i < large.elementCount(); i += 3) {
        const QPointF end = large.elementAt(i + 2);
        QVERIFY(std::abs(std::hypot(end.x() - centre.x(), end.y() - centre.y()) - 10) < 1e-9);
    }
    QPainterPath refused;
    // A line with a single coordinate and a path that doesn't begin with a move are refused as a
    // whole, so the caller learns of it from the return value and not from a shorter path.
    QVERIFY(!PainterPathData::readPath(QStringLiteral("M0 0L5"), refused));
    QVERIFY(!PainterPathData::readPath(QStringLiteral("L0 0"), refused));
}

// Unlike a plain text reader, these tests need a GUI application: the text fixture draws glyphs,
// and Qt's fonts depend on one.
QTEST_MAIN(TestPainterFrame)
#include "tst_painterframe.moc"
