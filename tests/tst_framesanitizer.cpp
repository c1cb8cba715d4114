/*
 * Checks that sanitising an SVG frame keeps acceptable text byte for byte, takes out or rewrites
 * what the renderer would mishandle, and comes to the same text from raw bytes as from a parsed
 * document. Data functions supply frames as rows. The tests pass them to FrameSanitizer and judge
 * the result by its bytes, by counting elements in it, or by drawing the original text through
 * DocumentLoader and FrameRenderer and probing pixels. Some tests first draw the same text with
 * Qt's renderer alone, as a control that the problem really shows there. The number and transform
 * tests come first because the overflow rows further down rest on the same reading rules.
 */
#include "dom/domwriter.h"
#include "dom/domreader.h"
#include "document/rendererreading.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"
#include "rendering/framesanitizer.h"

#include "corpusfolder.h"
#include "platform/qtcompat.h"
#include "rendering.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestFrameSanitizer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the slot named like a test plus "_data" before that test, then runs the test
    // once per row. The two names must stay in step, or the QFETCH calls find no data.
    void numbersReadLikeTheRenderer_data();
    void numbersReadLikeTheRenderer();
    void transformListsReadLikeTheRenderer_data();
    void transformListsReadLikeTheRenderer();
    void cleanFrameIsUnchanged_data();
    void cleanFrameIsUnchanged();
    void brokenFrameComesBackEmpty_data();
    void brokenFrameComesBackEmpty();
    void misfittingAnimateTransformIsDropped();
    void animationFarPastItsBeginIsDropped();
    void overflowingTransformIsDropped_data();
    void overflowingTransformIsDropped();
    void useCycleIsBroken_data();
    void useCycleIsBroken();
    void useFanOutIsBounded();
    void fileImageIsNotRead();
    void embeddedSvgImageIsDropped();
    void inlineRasterImageIsKept();
    void imageVerdictFollowsTheWholeReference_data();
    void imageVerdictFollowsTheWholeReference();
    void nestedSvgDrawsInItsViewport();
    void contentAfterRootIsCut();
    void parsedFrameIsMendedAlike_data();
    void parsedFrameIsMendedAlike();
};

namespace {

// The start tag is left open, ending in a space, so that a row can add its own attributes. Both
// namespaces are bound here, since rows use xlink:href without declaring it.
const char *const SvgHeader = R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )x";

// The argument carries on inside the start tag: it must finish the attributes, close the tag and
// end the root itself. For example, viewBox="0 0 10 10"/> gives a complete empty document.
QString svg(const QString &viewBoxAndContent)
{
    return QString::fromUtf8(SvgHeader) + viewBoxAndContent;
}

// Takes the path from text to pixels through the loader, so the result includes whatever loading
// and rendering do to the frame. The time is in milliseconds. The image starts transparent, so a
// pixel that nothing painted passes neither isRed nor isBlue.
QImage renderDocument(const QString &text, int time)
{
    SvgDocument document = DocumentLoader::load(text);
    QImage image(document.rect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FrameRenderer::renderFrame(document, &painter, time);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

// What Qt's renderer alone draws for the same bytes, at its clock's start.
QImage renderUnsanitized(const QString &text, const QSize &size)
{
    return TestRendering::drawnByQt(text, size);
}

// The limits leave room for slight colour shifts. The alpha test matters by itself: pixelColor
// gives unpremultiplied colour, so a faintly covered edge pixel still reports full red and is
// turned down only by its alpha.
bool isRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60 && c.alpha() > 200;
}

bool isBlue(const QColor &c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60 && c.alpha() > 200;
}

int countPixels(const QImage &image, bool (*test)(const QColor &))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// Names are matched as written, prefix included, and the root element counts too, so a frame with
// no nested svg gives 1 for "svg". An empty frame gives 0, so a count of 0 does not show that the
// rest of the frame survived.
int countElements(const QByteArray &frame, const QString &tag)
{
    QDomDocument dom;
    dom.setContent(frame);
    return dom.elementsByTagName(tag).size();
}

} // namespace

void TestFrameSanitizer::numbersReadLikeTheRenderer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // How many characters the reader moves past, which matters even where the value is 0: a caller
    // goes on from that position.
    QTest::addColumn<int>("consumed");
    QTest::newRow("integer") << QStringLiteral("123456789") << 123456789.0 << 9;
    // Sign, point and digit make three characters. The comma is left for the caller, and no digit
    // is needed before the point.
    QTest::newRow("fraction") << QStringLiteral("-.5,") << -0.5 << 3;
    QTest::newRow("exponent") << QStringLiteral("1.5e3px") << 1500.0 << 5;
    // Eleven digits exceed what a 32-bit integer holds, so the digits must not be gathered in one.
    QTest::newRow("long integer") << QStringLiteral("12345678901") << 12345678901.0 << 11;
    // A float ends near 3.4e38. The value becomes 0 rather than infinity, yet the whole number is
    // still consumed.
    QTest::newRow("beyond a float is 0") << QStringLiteral("1e39") << 0.0 << 4;
    // The smallest normal float is about 1.2e-38, so 1e-39 counts as 0 although a double could
    // hold it.
    QTest::newRow("below a normal float is 0") << QStringLiteral("1e-39") << 0.0 << 5;
    // Still inside the range of a float. The overflow rows below multiply this number because it
    // is accepted singly.
    QTest::newRow("largest float") << QStringLiteral("3e38") << 3e38 << 4;
    // The 2 is lost as well: an exponent mark with no digits makes the whole number 0, with both
    // characters consumed.
    QTest::newRow("exponent without digits") << QStringLiteral("2e") << 0.0 << 2;
    QTest::newRow("lone sign") << QStringLiteral("-x") << 0.0 << 1;
    // No character is consumed, in contrast to the lone sign above, where the position moves by
    // one.
    QTest::newRow("not a number") << QStringLiteral("nan") << 0.0 << 0;
}

void TestFrameSanitizer::numbersReadLikeTheRenderer()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, consumed);
    // readNumber advances this pointer, so the call has to come before the distance is measured.
    // The pointer looks into text, which must stay alive and unchanged meanwhile.
    const QChar *s = text.constData();
    // QCOMPARE allows doubles a small relative difference, but against an expected 0 that
    // tolerance vanishes: 1e-39 read as itself would fail.
    QCOMPARE(RendererReading::readNumber(s), value);
    QCOMPARE(int(s - text.constData()), consumed);
}

void TestFrameSanitizer::transformListsReadLikeTheRenderer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTransform>("transform");
    // Covers a leading space, commas and spaces as separators, one scale factor used for both
    // axes, and a rotation about a point, which equals moving to (1, 1), turning, and moving back.
    QTest::newRow("sequence") << QStringLiteral(" translate(10, 20) scale(2) rotate(90 1 1)")
                              << QTransform().translate(10, 20).scale(2, 2).translate(1, 1).rotate(90).translate(-1, -1);
    QTest::newRow("matrix") << QStringLiteral("matrix(1 2 3 4 5 6)") << QTransform(1, 2, 3, 4, 5, 6);
    // Scale takes one or two numbers, so the second entry is an error. What came before it is kept
    // and what follows is ignored, hence a factor of 2 and not 10.
    QTest::newRow("stops at an error") << QStringLiteral("scale(2) scale(1 2 3) scale(5)") << QTransform().scale(2, 2);
    QTest::newRow("unknown word") << QStringLiteral("scale(3) transl(1)") << QTransform().scale(3, 3);
    // Nine factors are needed: 3e38 to the eighth is about 6.6e307, which a double still holds,
    // while the ninth brings about 2e346 and so infinity. The other members must stay 0 and not
    // turn into NaN.
    QTest::newRow("overflow to infinity")
        << QStringLiteral("scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)")
        << QTransform(qInf(), 0, 0, qInf(), 0, 0);
}

void TestFrameSanitizer::transformListsReadLikeTheRenderer()
{
    QFETCH(QString, text);
    QFETCH(QTransform, transform);
    const QTransform read = RendererReading::readTransformList(text);
    // Comparing the members one by one makes a failure name the member that differs.
    QCOMPARE(read.m11(), transform.m11());
    QCOMPARE(read.m12(), transform.m12());
    QCOMPARE(read.m21(), transform.m21());
    QCOMPARE(read.m22(), transform.m22());
    QCOMPARE(read.dx(), transform.dx());
    QCOMPARE(read.dy(), transform.dy());
}

void TestFrameSanitizer::cleanFrameIsUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("shapes") << svg(R"x(viewBox="0 0 10 10"><rect width="5" height="5" fill="red"/></svg>)x");
    // Both keyframes hold three numbers, an angle and a centre, so the animation has to stay. The
    // line break inside the tag also shows that the text is not written anew.
    QTest::newRow("fitting animateTransform")
        << svg(R"x(viewBox="0 0 10 10"><rect width="5" height="5">
  <animateTransform attributeName="transform" type="rotate" values="0 5 5;360 5 5" dur="1s"
                    repeatCount="indefinite"/></rect></svg>)x");
    // Two references to one target are repetition, not a cycle.
    QTest::newRow("acyclic uses")
        << svg(R"x(viewBox="0 0 10 10"><defs><rect id="r" width="1" height="1"/></defs>
  <use xlink:href="#r"/><use xlink:href="#r" x="2"/></svg>)x");
    // The outer factor is huge, but the two multiply to about 1, and neither product leaves the
    // range of a double. Size alone at this scale must not cost a shape its place.
    QTest::newRow("large but finite transforms")
        << svg(R"x(viewBox="0 0 10 10"><g transform="scale(1e30)"><rect transform="scale(1e-30)" width="5" height="5"/></g></svg>)x");
    // XML allows comments after the root, so this one is kept, in contrast to the elements and
    // text that contentAfterRootIsCut expects to lose.
    QTest::newRow("comment after the root") << svg(R"x(viewBox="0 0 10 10"/><!-- done -->)x");
}

void TestFrameSanitizer::cleanFrameIsUnchanged()
{
    QFETCH(QString, text);
    const QByteArray frame = text.toUtf8();
    // Compares bytes rather than meaning: parsing a clean frame and writing it back could alter
    // spacing or attribute order, and would fail here.
    QCOMPARE(FrameSanitizer::sanitize(frame, 0), frame);
}

void TestFrameSanitizer::brokenFrameComesBackEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("an element left open") << svg(R"x(viewBox="0 0 10 10"><rect></svg>)x");
    QTest::newRow("an image of a file before the error")
        << svg(R"x(viewBox="0 0 10 10"><image width="5" height="5" xlink:href="/tmp/red.png"/><rect width="1")x");
}

void TestFrameSanitizer::brokenFrameComesBackEmpty()
{
    // Text that breaks off before its root ends is rejected by the renderer
    // whatever it holds, and nothing of it reaches the renderer: reading it,
    // the renderer would open the image's file before it met the error.
    QFETCH(QString, text);
    const QByteArray frame = text.toUtf8();
    QVERIFY(FrameSanitizer::sanitize(frame, 0).isEmpty());
    QDomDocument parsed;
    bool provisional = false;
    // This entry point needs a parsed document, so it is tried only where the parser accepts the
    // text. For frames that it rejects, the check on the text above is the whole test.
    if (QtCompat::setContent(parsed, frame))
        QVERIFY(FrameSanitizer::sanitizeFromParse(frame, 0, parsed, provisional).isEmpty());
}

void TestFrameSanitizer::misfittingAnimateTransformIsDropped()
{
    // Four numbers in the first translate keyframe put the renderer's table
    // out of step: it reads the second keyframe as (0, 60), moving the square
    // down, not right. Without the animation the square stays where it is.
    const QString text = svg(R"x(viewBox="0 0 100 100"><rect width="20" height="20" fill="#ff0000">
  <animateTransform attributeName="transform" type="translate" values="0 0 0 0;60 0" dur="1s" fill="freeze"/>
</rect></svg>)x");
    // At 2000 ms the one-second animation is over and its freeze would hold the last keyframe, so
    // an animation left in place would show in the pixels.
    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), 2000);
    QCOMPARE(countElements(sanitized, QStringLiteral("animateTransform")), 0);
    QCOMPARE(countElements(sanitized, QStringLiteral("rect")), 1);

    // The three probes tell the outcomes apart: (10, 10) lies in the square at rest, (10, 70) in
    // the square moved by the misread (0, 60), and (70, 10) in the square moved by (60, 0).
    const QImage frame = renderDocument(text, 2000);
    QVERIFY(isRed(frame.pixelColor(10, 10)));
    QVERIFY(!isRed(frame.pixelColor(10, 70)));
    QVERIFY(!isRed(frame.pixelColor(70, 10)));
}

void TestFrameSanitizer::animationFarPastItsBeginIsDropped()
{
    // Billions of cycles past its begin the renderer's cycle count overflows
    // an int and indexes its value table out of bounds. The frame is drawn
    // without the animation, with the shape still in it.
    const QString text = svg(R"x(viewBox="0 0 100 100"><rect width="20" height="20" fill="#ff0000">
  <animateTransform attributeName="transform" type="translate" values="0 0;10 0;20 0" begin="-2000000s"
                    dur="1ms" repeatCount="indefinite"/>
  <animateColor attributeName="fill" values="#ff0000;#ff0000" begin="-2000000s" dur="1ms"
                repeatCount="indefinite"/>
</rect></svg>)x");
    // The begin is -2,000,000,000 ms and this time is 2,147,483,647 ms, which makes 4,147,483,647
    // cycles of 1 ms, about twice what an int holds. At the nearer time used at the end,
    // -1,999,999,000 ms, the count is just 1000.
    const int time = std::numeric_limits<int>::max();
    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), time);
    QCOMPARE(countElements(sanitized, QStringLiteral("animateTransform")), 0);
    QCOMPARE(countElements(sanitized, QStringLiteral("animateColor")), 0);
    QVERIFY(isRed(renderDocument(text, time).pixelColor(10, 10)));

    // Near its begin the same animation stays.
    QCOMPARE(countElements(FrameSanitizer::sanitize(text.toUtf8(), -1999999000), QStringLiteral("animateTransform")), 1);
}

void TestFrameSanitizer::overflowingTransformIsDropped_data()
{
    QTest::addColumn<QString>("text");
    // Each number is a normal float, but their product is not finite.
    QTest::newRow("nested scales") << svg(R"x(viewBox="0 0 100 100">
  <g transform="scale(3e38)"><g transform="scale(3e38)"><g transform="scale(3e38)"><g transform="scale(3e38)">
  <g transform="scale(3e38)"><g transform="scale(3e38)"><g transform="scale(3e38)"><g transform="scale(3e38)">
  <g transform="scale(3e38)"><rect width="1" height="1" fill="#0000ff"/></g></g></g></g></g></g></g></g></g>
  <rect x="80" y="80" width="20" height="20" fill="#ff0000"/></svg>)x");
    // The nine factors overflow to infinity before the zero is applied, and infinity times 0 is
    // NaN, so the last entry does not bring the shape back to a finite place.
    QTest::newRow("one list") << svg(R"x(viewBox="0 0 100 100">
  <rect transform="scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(0)"
        width="1" height="1" fill="#0000ff"/>
  <rect x="80" y="80" width="20" height="20" fill="#ff0000"/></svg>)x");
    // Six factors give about 7.3e230, which a double still holds, and the tiny size would bring
    // the product down again. The shape has to go all the same: the transform is judged, not just
    // the size that it leads to.
    QTest::newRow("huge scale of a small shape") << svg(R"x(viewBox="0 0 100 100">
  <g transform="scale(3e38)"><g transform="scale(3e38)"><g transform="scale(3e38)"><g transform="scale(3e38)">
  <g transform="scale(3e38)"><g transform="scale(3e38)"><rect width="1e-200" height="1e-200" fill="#0000ff"/>
  </g></g></g></g></g></g>
  <rect x="80" y="80" width="20" height="20" fill="#ff0000"/></svg>)x");
    // The definition holds three factors and the place of use five. The full product of eight,
    // about 6.6e307, appears only when the target is followed with the transform in force at the
    // use.
    QTest::newRow("through a use") << svg(R"x(viewBox="0 0 100 100">
  <defs><g id="big" transform="scale(3e38) scale(3e38) scale(3e38)"><rect width="1" height="1" fill="#0000ff"/></g></defs>
  <g transform="scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)"><use xlink:href="#big"/></g>
  <rect x="80" y="80" width="20" height="20" fill="#ff0000"/></svg>)x");
    // Five and four factors, all in style attributes, so a check that read just the transform
    // attribute would miss them.
    QTest::newRow("style attribute") << svg(R"x(viewBox="0 0 100 100">
  <g style="transform: scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)">
  <g style="transform: scale(3e38) scale(3e38) scale(3e38) scale(3e38)"><rect width="1" height="1" fill="#0000ff"/></g></g>
  <rect x="80" y="80" width="20" height="20" fill="#ff0000"/></svg>)x");
}

void TestFrameSanitizer::overflowingTransformIsDropped()
{
    QFETCH(QString, text);
    // The blue shape has no finite place: it leaves the frame, and nothing
    // of it is drawn, while the red square beside it is.
    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), 0);
    // The fill colours serve as markers in the text, blue for the shape that has to go and red for
    // the one that has to stay.
    QVERIFY(!sanitized.contains("#0000ff"));
    QVERIFY(sanitized.contains("#ff0000"));
    const QImage frame = renderDocument(text, 0);
    QCOMPARE(countPixels(frame, isBlue), 0);
    // The red square is 20 by 20 units on whole pixels at one pixel per unit, hence 400. A lower
    // count would mean that the broken transform had affected its neighbour.
    QCOMPARE(countPixels(frame, isRed), 400);
}

void TestFrameSanitizer::useCycleIsBroken_data()
{
    QTest::addColumn<QString>("text");
    // One link is enough to open a ring, so a ring of n uses keeps n - 1: here 0, 1 and 2. A lower
    // count would mean that harmless uses were removed too.
    QTest::addColumn<int>("usesLeft");
    QTest::newRow("self reference") << svg(R"x(viewBox="0 0 100 100">
  <g id="a"><rect width="20" height="20" fill="#ff0000"/><use xlink:href="#a" x="30"/></g></svg>)x")
                                    << 0;
    QTest::newRow("mutual references") << svg(R"x(viewBox="0 0 100 100">
  <g id="a"><rect width="20" height="20" fill="#ff0000"/><use xlink:href="#b"/></g>
  <g id="b"><use xlink:href="#a"/></g></svg>)x") << 1;
    QTest::newRow("three in a ring, plain href") << svg(R"x(viewBox="0 0 100 100">
  <g id="a"><rect width="20" height="20" fill="#ff0000"/><use href="#b"/></g>
  <g id="b"><use href="#c"/></g><g id="c"><use href="#a"/></g></svg>)x") << 2;
}

void TestFrameSanitizer::useCycleIsBroken()
{
    QFETCH(QString, text);
    QFETCH(int, usesLeft);
    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), 0);
    QCOMPARE(countElements(sanitized, QStringLiteral("use")), usesLeft);
    // The red square sits in the group that belongs to the cycle, so this shows that the group
    // itself outlives the removed use.
    QVERIFY(isRed(renderDocument(text, 0).pixelColor(10, 10)));
}

void TestFrameSanitizer::useFanOutIsBounded()
{
    // Twelve uses per level over five levels would draw 12^5 copies of
    // twenty rectangles; the renderer's own guard on nested uses starts only
    // below the fourth level.
    QString text = svg(R"x(viewBox="0 0 100 100"><defs><g id="l5">)x");
    // The innermost group, twenty rectangles with no use in it. Multiplied by 12^5 = 248,832
    // copies this comes to 4,976,640 rectangles.
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral(R"x(<rect x="%1" width="1" height="1" fill="#ff0000"/>)x").arg(i);
    text += QStringLiteral("</g>");
    // Built from the inside out, so a group refers to one already defined: l4 holds twelve uses of
    // l5, and l0 twelve uses of l1.
    for (int level = 4; level >= 0; --level) {
        text += QStringLiteral(R"x(<g id="l%1">)x").arg(level);
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral(R"x(<use xlink:href="#l%1"/>)x").arg(level + 1);
        text += QStringLiteral("</g>");
    }
    // The blue square comes after the use of l0 in the text and lies apart from the red ones, so
    // it shows that the drawing got past the costly part.
    text += QStringLiteral(R"x(</defs><use xlink:href="#l0"/><rect x="50" y="50" width="10" height="10" fill="#0000ff"/></svg>)x");

    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), 0);
    // Nested uses go first; uses of plain content stay within the budget.
    QDomDocument dom;
    dom.setContent(sanitized);
    const QDomNodeList uses = dom.elementsByTagName(QStringLiteral("use"));
    // Without this check the loop below would pass on a frame that had lost its uses altogether.
    QVERIFY(uses.size() > 0);
    for (int i = 0; i < uses.size(); ++i)
        QCOMPARE(uses.item(i).toElement().attribute(QStringLiteral("xlink:href")), QStringLiteral("#l5"));
    const QImage frame = renderDocument(text, 0);
    QVERIFY(isBlue(frame.pixelColor(55, 55)));
}

void TestFrameSanitizer::fileImageIsNotRead()
{
    // Removes the directory and the picture when the test function ends, so the file exists for as
    // long as the frames refer to it.
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("red.png"));
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path));

    // One file in three spellings: a bare path, a file URL, and a path after a space. A check on
    // how the reference begins would have to cope with each of them.
    for (const QString &reference : {path, QUrl::fromLocalFile(path).toString(), QStringLiteral(" ") + path}) {
        // The path is escaped because it goes into an attribute, where an ampersand or a quote in
        // the folder's name would break the XML.
        const QString text = svg(QStringLiteral(R"x(viewBox="0 0 40 40"><image width="40" height="40" xlink:href="%1"/></svg>)x")
                                     .arg(reference.toHtmlEscaped()));
        if (reference == path) // Qt's renderer alone opens the file
            QVERIFY(countPixels(renderUnsanitized(text, QSize(40, 40)), isRed) > 0);
        // The file exists and can be read, so the missing red in the drawing comes from the
        // reference being refused.
        QCOMPARE(countElements(FrameSanitizer::sanitize(text.toUtf8(), 0), QStringLiteral("image")), 0);
        QCOMPARE(countPixels(renderDocument(text, 0), isRed), 0);
    }
}

void TestFrameSanitizer::embeddedSvgImageIsDropped()
{
    // SVG data, whatever media type it claims, would start a second renderer
    // on text that this frame's checks never saw.
    const QByteArray inner = QString(svg(R"x(viewBox="0 0 4 4"><rect width="4" height="4" fill="#ff0000"/></svg>)x")).toUtf8();
    // Both rounds carry the same SVG bytes, once under their own type and once labelled as PNG, so
    // the verdict has to come from the data and not from the label.
    for (const QString &type : {QStringLiteral("image/svg+xml"), QStringLiteral("image/png")}) {
        const QString text = svg(QStringLiteral(R"x(viewBox="0 0 40 40"><image width="40" height="40" xlink:href="data:%1;base64,%2"/></svg>)x")
                                     .arg(type, QString::fromLatin1(inner.toBase64())));
        QCOMPARE(countElements(FrameSanitizer::sanitize(text.toUtf8(), 0), QStringLiteral("image")), 0);
        QCOMPARE(countPixels(renderDocument(text, 0), isRed), 0);
    }
}

void TestFrameSanitizer::inlineRasterImageIsKept()
{
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(red.save(&buffer, "PNG"));
    const QString text = svg(QStringLiteral(R"x(viewBox="0 0 40 40"><image width="40" height="40" xlink:href="data:image/png;base64,%1"/></svg>)x")
                                 .arg(QString::fromLatin1(png.toBase64())));
    // An accepted picture must not be encoded again: the reference has to come back byte for byte
    // with the rest of the frame.
    QCOMPARE(FrameSanitizer::sanitize(text.toUtf8(), 0), text.toUtf8());
    // The 4 by 4 picture is stretched over 40 by 40 = 1600 pixels. The lower limit leaves room for
    // smoothing at the edges.
    QVERIFY(countPixels(renderDocument(text, 0), isRed) > 1000);
}

namespace {

// A red 4x4 PNG as a data reference.
QString redPngReference()
{
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The same reference with its first data character changed: the PNG
// signature breaks ("iVBOR" becomes "jVBOR").
QString brokenPngReference()
{
    QString reference = redPngReference();
    // "base64," is seven characters long, so this is the index of the first data character. The
    // search finds it because redPngReference writes that prefix.
    const int data = reference.indexOf(QLatin1String("base64,")) + 7;
    reference[data] = QLatin1Char('j');
    return reference;
}

// The references go in unescaped, which holds for these data references: base64 uses no character
// that is special in XML. The images lie on top of one another, so tests on these frames look at
// the text and not at pixels.
QString imageFrame(const QStringList &references)
{
    QString text = svg(QStringLiteral(R"x(viewBox="0 0 40 40">)x"));
    for (const QString &reference : references)
        text += QStringLiteral(R"x(<image width="40" height="40" xlink:href="%1"/>)x").arg(reference);
    return text + QStringLiteral("</svg>");
}

} // namespace

void TestFrameSanitizer::imageVerdictFollowsTheWholeReference_data()
{
    // Frames sanitised one after another: the verdict on one reference is
    // remembered, and a reference that differs by one character is judged
    // on its own, whichever came first.
    QTest::addColumn<QVector<QStringList>>("frames");
    // Number of images left in the frame at the same index of "frames", so both vectors of a row
    // must have the same length.
    QTest::addColumn<QVector<int>>("kept");
    const QString good = redPngReference();
    const QString bad = brokenPngReference();
    QTest::newRow("safe, then changed by one byte") << QVector<QStringList>{{good}, {bad}, {good}, {bad}}
                                                    << QVector<int>{1, 0, 1, 0};
    QTest::newRow("unsafe, then changed back by one byte") << QVector<QStringList>{{bad}, {good}, {bad}}
                                                           << QVector<int>{0, 1, 0};
    // The same frame comes twice, so the second pass meets both references again after they have
    // been judged and must decide alike.
    QTest::newRow("an unsafe image after a safe one in a frame") << QVector<QStringList>{{good, bad}, {good, bad}}
                                                                 << QVector<int>{1, 1};
    QTest::newRow("a safe image after an unsafe one in a frame") << QVector<QStringList>{{bad, good}, {bad}}
                                                                 << QVector<int>{1, 0};
}

void TestFrameSanitizer::imageVerdictFollowsTheWholeReference()
{
    QFETCH(QVector<QStringList>, frames);
    QFETCH(QVector<int>, kept);
    const QString good = redPngReference();
    for (int i = 0; i < frames.size(); ++i) {
        const QByteArray sanitized = FrameSanitizer::sanitize(imageFrame(frames.at(i)).toUtf8(), 0);
        QDomDocument dom;
        QVERIFY(dom.setContent(sanitized));
        const QDomNodeList images = dom.elementsByTagName(QStringLiteral("image"));
        QCOMPARE(images.size(), kept.at(i));
        // In a mixed frame a count of 1 does not tell which image went, so the survivor is
        // compared with the good reference.
        for (int j = 0; j < images.size(); ++j)
            QCOMPARE(images.item(j).toElement().attribute(QStringLiteral("xlink:href")), good);
    }
}

void TestFrameSanitizer::nestedSvgDrawsInItsViewport()
{
    // Loaded through a reader that stops at the first end tag of an svg
    // element, nothing after the nested svg was drawn; and the renderer maps
    // a nested svg over the whole device.
    const QString text = svg(R"x(viewBox="0 0 100 100">
  <svg x="50" y="0" width="50" height="50" viewBox="0 0 10 10"><rect width="10" height="10" fill="#0000ff"/></svg>
  <rect x="0" y="60" width="20" height="20" fill="#ff0000"/></svg>)x");
    // The control: (25, 25) lies outside the nested viewport, which covers x from 50 to 100 and y
    // from 0 to 50, yet Qt alone paints it blue.
    QVERIFY(isBlue(renderUnsanitized(text, QSize(100, 100)).pixelColor(25, 25))); // the renderer alone
    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), 0);
    // The one svg left is the root: the nested element has been turned into something else.
    QCOMPARE(countElements(sanitized, QStringLiteral("svg")), 1);

    const QImage frame = renderDocument(text, 0);
    // The red square follows the nested end tag in the text, so it shows that reading went on past
    // it. The blue probes then test the viewport: (75, 25) is inside, (25, 25) is to its left and
    // (75, 75) below it.
    QVERIFY(isRed(frame.pixelColor(10, 70)));
    QVERIFY(isBlue(frame.pixelColor(75, 25)));
    QVERIFY(!isBlue(frame.pixelColor(25, 25)));
    QVERIFY(!isBlue(frame.pixelColor(75, 75)));
}

void TestFrameSanitizer::contentAfterRootIsCut()
{
    // A second root element and loose text, neither of which XML allows after the root.
    const QString text = svg(R"x(viewBox="0 0 100 100"><rect width="20" height="20" fill="#ff0000"/></svg><svg/>trailing)x");
    const QByteArray sanitized = FrameSanitizer::sanitize(text.toUtf8(), 0);
    QVERIFY(!sanitized.contains("trailing"));
    QVERIFY(isRed(renderDocument(text, 0).pixelColor(10, 10)));
}

void TestFrameSanitizer::parsedFrameIsMendedAlike_data()
{
    // Each fault the sanitiser mends, each lowering, and the ways in which a
    // parse can read otherwise than a streaming pass over the text.
    QTest::addColumn<QByteArray>("frame");
    // Whether sanitising the text at time 0 is expected to change its bytes.
    QTest::addColumn<bool>("mended");
    const auto row = [](const char *name, const QString &content, bool mended) {
        QTest::newRow(name) << svg(content).toUtf8() << mended;
    };
    row("clean", R"x(viewBox="0 0 10 10"><g id="a"><rect width="5" height="5"/></g><use xlink:href="#a"/></svg>)x", false);
    row("file image", R"x(viewBox="0 0 10 10"><image xlink:href="picture.png" width="5" height="5"/></svg>)x", true);
    row("use cycle", R"x(viewBox="0 0 10 10"><g id="a"><use xlink:href="#b"/></g><g id="b"><use xlink:href="#a"/></g></svg>)x", true);
    // Two levels of 300 uses would draw 90,000 rectangles through group c. That is just two uses
    // deep, so a limit on depth alone would not catch it.
    row("use fan-out", R"x(viewBox="0 0 10 10"><g id="a"><rect width="1" height="1"/></g>)x"
        + QString(R"x(<g id="b">)x") + QString(R"x(<use xlink:href="#a"/>)x").repeated(300) + QString(R"x(</g>)x")
        + QString(R"x(<g id="c">)x") + QString(R"x(<use xlink:href="#b"/>)x").repeated(300) + QString(R"x(</g></svg>)x"), true);
    // Three factors on the group and six on the shape, nine in all, which is past the range of a
    // double.
    row("transform too large", R"x(viewBox="0 0 10 10"><g transform="scale(3e38) scale(3e38) scale(3e38)"><rect transform="scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)" width="5" height="5"/></g></svg>)x", true);
    row("style transform too large", R"x(viewBox="0 0 10 10"><rect style="fill: red; transform: scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)" width="5" height="5"/></svg>)x", true);
    // The sheet and the group bring three factors each. The group's own, about 2.7e115, pass in
    // the two split style sheet rows below, so the change expected here depends on the sheet being
    // read through its CDATA section.
    row("style sheet in CDATA", R"x(viewBox="0 0 10 10"><style><![CDATA[ rect { transform: scale(3e38) scale(3e38) scale(3e38) } ]]></style><g transform="scale(3e38) scale(3e38) scale(3e38)"><rect width="5" height="5"/></g></svg>)x", true);
    row("animateTransform values misfit", R"x(viewBox="0 0 10 10"><rect width="5" height="5"><animateTransform attributeName="transform" type="rotate" values="1 2 3 4;0" dur="1s"/></rect></svg>)x", true);
    // At time 0 the animation is 2,000,000,000 cycles past its begin. That still fits an int, and
    // the row expects a change already.
    row("animateColor far past its begin", R"x(viewBox="0 0 10 10"><rect width="5" height="5"><animateColor attributeName="fill" from="red" to="blue" begin="-2000000000ms" dur="1ms" repeatCount="indefinite"/></rect></svg>)x", true);
    // This row and the next two hold valid constructs rather than faults. They count as mended
    // because the sanitiser writes them in another form.
    row("nested svg", R"x(viewBox="0 0 10 10"><svg x="5" width="5" height="5" viewBox="0 0 1 1"><rect width="1" height="1"/></svg></svg>)x", true);
    row("symbol and its use", R"x(viewBox="0 0 10 10"><defs><symbol id="s" viewBox="0 0 1 1"><rect width="1" height="1"/></symbol></defs><use href="#s" x="2" width="4" height="4"/></svg>)x", true);
    row("clip path outside defs", R"x(viewBox="0 0 10 10"><clipPath id="c"><rect width="5" height="5"/></clipPath><rect clip-path="url(#c)" width="9" height="9"/></svg>)x", true);
    // The cycle runs through elements with a prefix, and one of its ids is an xml:id, so names
    // must be matched by namespace and local part rather than as spelled.
    row("prefixed names", R"x(xmlns:svg="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><svg:g id="a"><svg:use xlink:href="#b"/></svg:g><svg:g xml:id="b"><svg:use xlink:href="#a"/></svg:g><svg:symbol id="s"/></svg>)x", true);
    row("xml:id cycle", R"x(viewBox="0 0 10 10"><g xml:id="a"><use xlink:href="#a"/></g></svg>)x", true);
    // The empty symbol gives the sanitiser something to rewrite, so that the comments and mixed
    // text around it pass through its output, where both ways must write them alike. Several rows
    // below use it for the same purpose.
    row("comment and text around content", R"x(viewBox="0 0 10 10"><!-- a comment --><text>one<tspan>two</tspan></text><symbol id="s"/></svg><!-- after -->)x", true);
    // The references spell "a" and "#", so the use points at the group around it. The cycle shows
    // only once they are resolved.
    row("character references", R"x(viewBox="0 0 10 10"><g id="&#97;"><use xlink:href="&#x23;a"/></g><symbol id="s"/><text>&lt;&amp;</text></svg>)x", true);
    // The big entity expands to six factors, about 7.3e230. The transform attribute itself
    // contains no number, so the entity has to be expanded before it is judged.
    QTest::newRow("entity references")
        << QByteArray(R"x(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY big "scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)"><!ENTITY id "a">]>)x")
            + svg(R"x(viewBox="0 0 10 10"><g id="&id;"><rect transform="&big;" width="5" height="5"/></g><use xlink:href="#&id;"/></svg>)x").toUtf8()
        << true;
    row("content after the root", R"x(viewBox="0 0 10 10"><symbol id="s"/></svg><svg/>trailing)x", true);
    // A parse keeps tabs and line breaks in attribute values and carriage
    // returns in text; a streaming reader normalises them.
    row("line breaks in ids", "viewBox=\"0 0 10 10\"><g id=\"a\nb\"><use xlink:href=\"#a b\"/></g>"
        "<g id=\"c\td\re\r\nf\"><use xlink:href=\"#c d e f\"/></g></svg>", true);
    row("carriage returns in a style sheet", "viewBox=\"0 0 10 10\"><style>rect {\r\ntransform:\rscale(3e38) scale(3e38) scale(3e38) }</style>"
        "<g transform=\"scale(3e38) scale(3e38) scale(3e38)\"><rect width=\"5\" height=\"5\"/></g></svg>", true);
    // The stream reads a style sheet in pieces, up to its first child element.
    row("style sheet split by a comment", R"x(viewBox="0 0 10 10"><style>rect { trans<!-- -->form: scale(3e38) scale(3e38) scale(3e38) }</style><g transform="scale(3e38) scale(3e38) scale(3e38)"><rect width="5" height="5"/></g></svg>)x", false);
    // The sheet's text comes after a child element and is not read, which leaves the group's three
    // factors, about 2.7e115, and those are kept.
    row("style sheet after a child element", R"x(viewBox="0 0 10 10"><style><x/>rect { transform: scale(3e38) scale(3e38) scale(3e38) }</style><g transform="scale(3e38) scale(3e38) scale(3e38)"><rect width="5" height="5"/></g></svg>)x", false);
    // Of equal transforms, the later in the text counts: here a scale that
    // the group's own makes too large, or one that it does not.
    const QString wide = QStringLiteral("scale(3e38 1) ").repeated(5);
    // Five factors along x make about 2.4e192. The style comes later and scales y alone, so x
    // stays there and the frame is kept.
    row("transform attribute, then style transform", R"x(viewBox="0 0 10 10"><g transform=")x" + wide
        + R"x("><rect transform="scale(1e30 1)" style="transform: scale(1 1e30)" width="5" height="5"/></g></svg>)x", false);
    // Here the attribute comes later and its 1e30 takes x to about 2.4e222, which is too large.
    // Swapping the order of two attributes thus changes the verdict.
    row("style transform, then transform attribute", R"x(viewBox="0 0 10 10"><g transform=")x" + wide
        + R"x("><rect style="transform: scale(1 1e30)" transform="scale(1e30 1)" width="5" height="5"/></g></svg>)x", true);
    // References that both read alike, and line ends by reference, which
    // the stream keeps in attribute values where a parse's read as spaces.
    row("predefined entities and character references", R"x(viewBox="0 0 10 10"><g id="a&amp;b"><rect width="5" height="5"/></g><use xlink:href="#a&#38;b"/><text>&lt;&#x41;&#66;&gt;&apos;&quot;</text></svg>)x", false);
    // Both spellings mean "<", so this is a cycle. In the rewritten text the character must be
    // escaped again.
    row("references, mended", R"x(viewBox="0 0 10 10"><g id="a&lt;"><use xlink:href="#a&#x3C;"/></g></svg>)x", true);
    row("line feed by reference in an id", R"x(viewBox="0 0 10 10"><g id="a&#10;b"><use xlink:href="#a&#xA;b"/></g><symbol id="s"/></svg>)x", true);
    // What a parse accepts and a streaming reader rejects.
    row("repeated attribute", R"x(viewBox="0 0 10 10"><rect width="1" width="2"/><symbol id="s"/></svg>)x", true);
    row("character that is not XML", "viewBox=\"0 0 10 10\"><text>\x01</text><symbol id=\"s\"/></svg>", true);
    // The bad character stands after the root, so a reader that stopped at the root's end tag
    // would not meet it.
    row("character that is not XML after the root", "viewBox=\"0 0 10 10\"><rect width=\"5\" height=\"5\"/></svg><!--\x01-->", true);
    // No symbol here: the repeated attribute alone has to account for the change.
    row("repeated attribute, nothing to mend", R"x(viewBox="0 0 10 10"><rect width="1" width="2"/></svg>)x", true);
    // Default attribute values that only the stream reads.
    QTest::newRow("attribute declaration")
        << QByteArray(R"x(<?xml version="1.0"?><!DOCTYPE svg [<!ATTLIST rect transform CDATA "scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)">]>)x")
            + svg(R"x(viewBox="0 0 10 10"><rect width="5" height="5"/></svg>)x").toUtf8()
        << true;

    // Bytes that hide '&' and '<' from a byte search.
    const QString declared = QStringLiteral(R"x(<?xml version="1.0" encoding="UTF-16"?><!DOCTYPE svg [<!ATTLIST image xlink:href CDATA "picture.png">]>)x")
        + svg(R"x(viewBox="0 0 10 10"><image width="5" height="5"/></svg>)x");
    // The first two bytes mark little-endian UTF-16, while utf16() gives the units in the host's
    // own order, so the row relies on a little-endian host. The length is doubled because a unit
    // takes two bytes.
    QTest::newRow("attribute declaration in UTF-16")
        << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(declared.utf16()), 2 * declared.size())
        << true;

    const QString corpus = corpusFolder();
    QDirIterator it(corpus, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    // Directory iteration promises no order, so sorting keeps the order of the rows the same from
    // run to run.
    files.sort();
    for (const QString &path : qAsConst(files)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The expectation comes from the sanitiser itself, so for corpus files the test compares
        // its entry points with one another rather than with a fixed verdict. The + 1 skips the
        // slash after the folder in the row's name.
        QTest::newRow(qPrintable(path.mid(corpus.size() + 1))) << text << (FrameSanitizer::sanitize(text, 0) != text);
    }
}

void TestFrameSanitizer::parsedFrameIsMendedAlike()
{
    // Given the frame's parse, the sanitiser mends a copy of it: the text the
    // renderer reads is the one that parsing the frame again gives, and the
    // parse stays as it was.
    QFETCH(QByteArray, frame);
    QFETCH(bool, mended);
    QDomDocument parsed;
    if (!QtCompat::setContent(parsed, frame))
        QSKIP("not well-formed: a document holds no parse of it");
    // Kept as text because copies of a QDomDocument share their nodes: a copied document would
    // change along with the original and hide the difference.
    const QString before = DomWriter::toString(parsed, -1, DomWriter::AttributeOrder());
    const QByteArray fromText = FrameSanitizer::sanitize(frame, 0);
    QCOMPARE(fromText != frame, mended);
    QCOMPARE(FrameSanitizer::sanitize(frame, 0, parsed), fromText);

    // Deciding from the parse gives the same text, except that a frame kept
    // as it is may be one that the text's own pass mends because a streaming
    // reader finds an error in it, which the renderer then finds too.
    bool provisional = false;
    const QByteArray fromParse = FrameSanitizer::sanitizeFromParse(frame, 0, parsed, provisional);
    if (provisional) {
        QCOMPARE(fromParse, frame);
        if (fromText != frame) {
            QXmlStreamReader reader(frame);
            // Reads to the very end, since the error may lie after the root. The loop also stops
            // at an error, because atEnd() is then true.
            while (!reader.atEnd())
                reader.readNext();
            QVERIFY(reader.hasError());
        }
    } else {
        QCOMPARE(fromParse, fromText);
    }
    // Told that the reader's fast path reads the frame, the sanitiser skips
    // its own well-formedness pass, to the same result.
    if (DomReader::isSubset(frame)) {
        // A flag of its own, so that the outcome can be compared with that of the call above. The
        // last argument, true, is what tells the sanitiser that the text has been checked already.
        bool vouched = false;
        QCOMPARE(FrameSanitizer::sanitizeFromParse(frame, 0, parsed, vouched, true), fromParse);
        QCOMPARE(vouched, provisional);
    }
    // Stands last so that it covers each of the calls above that were given the parse.
    QCOMPARE(DomWriter::toString(parsed, -1, DomWriter::AttributeOrder()), before);
}

// Supplies main() with an application object. The generated file is included at the end because
// the class is defined in this source file, and the moc code needs that definition before it.
QTEST_MAIN(TestFrameSanitizer)
#include "tst_framesanitizer.moc"
