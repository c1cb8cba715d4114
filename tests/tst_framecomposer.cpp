/*
 * Loads small SVG texts, composes them at chosen times and compares the attribute text that ends
 * up in the document with values worked out by hand. composeFrame() writes into the document it is
 * given, so a typical test builds the text with svg() and animate(), loads it, composes once or
 * several times and reads the result back through parsed() and byId(). Times are whole
 * milliseconds. The last two tests take the other route, frames obtained from a const document,
 * and require that drawing or asking for such a frame changes neither the source nor the exported
 * text.
 */
#include "attributes/animatableattribute.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"

#include "corpusfolder.h"
#include "document/framecomposer.h"
#include "rendering.h"

#include <tinysvg/tinysvgitem.h>

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QXmlStreamReader>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestFrameComposer : public QObject
{
    Q_OBJECT
private slots:
    void winnersAndRestores_data();
    void winnersAndRestores();
    void groupsAreElementsNotKeyTexts();
    void frameDoesNotDependOnEarlierFrames();
    void manySiblingsGetTheirOwnValues();
    void definitionVisibilityGoesToUseElements();
    void visibilityTexts_data();
    void visibilityTexts();
    void restoresRunInKeyOrder();
    void noAttributesWritesNothing();
    void frameAtIsTheComposedSource_data();
    void frameAtIsTheComposedSource();
    void paintingLeavesTheDocumentAlone();
};

namespace {

// The xlink namespace is declared here because several fixtures use xlink:href. Content becomes
// direct children of the root, so its first element has path 0.
QString svg(const QString &content)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "viewBox=\"0 0 10 10\">")
        + content + QStringLiteral("</svg>");
}

// Begin and duration are clock texts such as 1s or 3000ms, not numbers. Without freeze no fill
// attribute is written, so the animation has no effect from begin plus dur on.
QString animate(const QString &values, const QString &begin, const QString &dur, bool freeze = false,
                const QString &name = QStringLiteral("x"))
{
    return QStringLiteral("<animate attributeName=\"%1\" values=\"%2\" begin=\"%3\" dur=\"%4\"%5/>")
        .arg(name, values, begin, dur, freeze ? QStringLiteral(" fill=\"freeze\"") : QString());
}

// Parses the source text anew on each call, so a check sees what composing wrote into the source.
// A QDomDocument taken before a later composeFrame() still shows the old frame and has to be
// fetched again.
QDomDocument parsed(const SvgDocument &document)
{
    QDomDocument dom;
    dom.setContent(document.source());
    return dom;
}

QDomElement byId(const QDomDocument &dom, const QString &id, const QString &tag = QStringLiteral("rect"))
{
    const QDomNodeList list = dom.elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i) {
        if (list.item(i).toElement().attribute(QStringLiteral("id")) == id)
            return list.item(i).toElement();
    }
    return QDomElement();
}

// The attribute text, or "(none)" when the element does not carry it.
QString attributeText(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name) ? element.attribute(name) : QStringLiteral("(none)");
}

} // namespace

void TestFrameComposer::winnersAndRestores_data()
{
    QTest::addColumn<QString>("baseAttributes");
    QTest::addColumn<QString>("animations");
    QTest::addColumn<int>("t");
    QTest::addColumn<QString>("expected");

    // Active from 1000 up to but not including 3000. At 2999 it has run 1999 of 2000 ms, which
    // gives 10 * 1999 / 2000 = 9.995; at 3000 it is over.
    const QString once = animate("0;10", "1s", "2s");
    const QString frozen = animate("0;10", "1s", "2s", true);
    QTest::newRow("active at begin") << "x=\"3\"" << once << 1000 << "0.000";
    QTest::newRow("active just before end") << "x=\"3\"" << once << 2999 << "9.995";
    QTest::newRow("ended, not frozen: base text") << "x=\"3\"" << once << 3000 << "3";
    QTest::newRow("ended, frozen") << "x=\"3\"" << frozen << 3000 << "10.000";
    QTest::newRow("before the begin: base text") << "x=\"3\"" << once << 999 << "3";
    QTest::newRow("no base text: removed") << "" << once << 500 << "(none)";
    // Later means later in the document, not later to begin. At 2000 the second animation is 1000
    // of 2000 ms in and gives 150, while the first would give 10 * 2000 / 4000 = 5. The next row
    // swaps them and 5 wins.
    QTest::newRow("overlapping active: the later one")
        << "" << animate("0;10", "0s", "4s") + animate("100;200", "1s", "2s") << 2000 << "150.000";
    QTest::newRow("overlapping active: the later one, reversed")
        << "" << animate("100;200", "1s", "2s") + animate("0;10", "0s", "4s") << 2000 << "5.000";
    QTest::newRow("active beats an earlier frozen")
        << "" << animate("0;10", "0s", "1s", true) + animate("100;200", "1s", "2s") << 2000 << "150.000";
    QTest::newRow("active beats a later frozen")
        << "" << animate("100;200", "1s", "2s") + animate("0;10", "0s", "1s", true) << 2000 << "150.000";
    QTest::newRow("two frozen: the later end")
        << "" << animate("0;30", "1s", "2s", true) + animate("0;20", "0s", "2s", true) << 4000 << "30.000";
    QTest::newRow("two frozen: the later end, reversed")
        << "" << animate("0;20", "0s", "2s", true) + animate("0;30", "1s", "2s", true) << 4000 << "30.000";
    // Both end at 3000. Among frozen animations a tie goes to the first in the document, the
    // opposite of the rule for active ones.
    QTest::newRow("two frozen, equal ends: the first")
        << "" << animate("0;20", "0s", "3s", true) + animate("0;30", "1s", "2s", true) << 4000 << "20.000";
    QTest::newRow("frozen after a later non-frozen one ended")
        << "x=\"3\"" << animate("0;20", "0s", "1s", true) + animate("0;30", "1s", "1s") << 4000 << "20.000";
    // Begin and end coincide at 1000, so the active interval is empty and only the freeze can show
    // a value, the last key.
    QTest::newRow("zero duration, frozen: last key") << "" << animate("0;10", "1s", "0s", true) << 1000 << "10.000";
    QTest::newRow("zero duration, not frozen: never shown") << "x=\"3\"" << animate("0;10", "1s", "0s") << 1000
                                                            << "3";
    // Halfway between 0 and 255 is 127.5; the expected 7f is 127, so the channel is cut down and
    // not rounded up.
    QTest::newRow("colour") << "fill=\"red\"" << animate("#000000;#ffffff", "0s", "1s", false, "fill") << 500
                            << "#7f7f7f";
}

void TestFrameComposer::winnersAndRestores()
{
    QFETCH(QString, baseAttributes);
    QFETCH(QString, animations);
    QFETCH(int, t);
    QFETCH(QString, expected);

    SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<rect id=\"r\" width=\"1\" height=\"1\" %1>%2</rect>")
                                 .arg(baseAttributes, animations)));
    FrameComposer::composeFrame(document, t);
    // The attribute to read follows from the expected text: a leading # selects fill, anything
    // else x. A row for another attribute needs a change here.
    const QString name = expected.startsWith(QLatin1Char('#')) ? QStringLiteral("fill") : QStringLiteral("x");
    QCOMPARE(attributeText(byId(parsed(document), QStringLiteral("r")), name), expected);
}

void TestFrameComposer::groupsAreElementsNotKeyTexts()
{
    // Element a at path 1, 12 and element b at path 11, 2: both path keys read "112".
    QString first;
    for (int i = 0; i < 12; ++i)
        first += QStringLiteral("<rect/>");
    QString middle;
    // These take the places 2 to 10 under the root, after the rect at 0 and the g at 1, so the
    // second g is at 11.
    for (int i = 2; i <= 10; ++i)
        middle += QStringLiteral("<rect/>");
    const QString text = svg(QStringLiteral("<rect/><g>") + first + QStringLiteral("<rect id=\"a\">")
                             + animate("0;10", "0s", "1s") + QStringLiteral("</rect></g>") + middle
                             + QStringLiteral("<g><rect/><rect/><rect id=\"b\" x=\"7\">")
                             + animate("100;200", "2s", "1s") + QStringLiteral("</rect></g>"));
    SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(document.attributes().size(), 2);
    QCOMPARE(document.attributes().at(0)->element().path(), (QVector<int>{1, 12}));
    QCOMPARE(document.attributes().at(1)->element().path(), (QVector<int>{11, 2}));
    // The clash has to hold for the test to mean anything: if the key format changed, the checks
    // below could pass without two groups sharing a key.
    QCOMPARE(document.attributes().at(0)->key(), document.attributes().at(1)->key());

    // At 500 a is halfway to 10 while b, which begins at 2000, keeps its own text. Grouping by key
    // alone would treat the two as competitors for one attribute.
    FrameComposer::composeFrame(document, 500);
    QDomDocument dom = parsed(document);
    QCOMPARE(attributeText(byId(dom, QStringLiteral("a")), QStringLiteral("x")), QStringLiteral("5.000"));
    QCOMPARE(attributeText(byId(dom, QStringLiteral("b")), QStringLiteral("x")), QStringLiteral("7"));

    // Each group is restored on its own once its animation is over.
    FrameComposer::composeFrame(document, 2500);
    dom = parsed(document);
    QCOMPARE(attributeText(byId(dom, QStringLiteral("a")), QStringLiteral("x")), QStringLiteral("(none)"));
    QCOMPARE(attributeText(byId(dom, QStringLiteral("b")), QStringLiteral("x")), QStringLiteral("150.000"));
}

void TestFrameComposer::frameDoesNotDependOnEarlierFrames()
{
    const QString text = svg(QStringLiteral("<rect id=\"r\" x=\"3\" fill=\"red\">") + animate("0;10", "1s", "2s")
                             + animate("#000000;#ffffff", "2s", "1s", true, "fill")
                             + animate("20;30", "4s", "1s") + QStringLiteral("</rect>"));
    SvgDocument fresh = DocumentLoader::load(text);
    SvgDocument replayed = DocumentLoader::load(text);
    // The jumps go backwards as well as forwards: at 2500 both x and fill run, at 4500 the second
    // x animation runs, and at 9999 all are over with fill frozen. No trace of them may remain in
    // the source.
    for (int t : {4500, 0, 2500, 9999, 1500})
        FrameComposer::composeFrame(replayed, t);
    for (int t : {0, 1500, 2500, 3500, 4500, 6000}) {
        FrameComposer::composeFrame(fresh, t);
        FrameComposer::composeFrame(replayed, t);
        QCOMPARE(replayed.source(), fresh.source());
    }
}

void TestFrameComposer::manySiblingsGetTheirOwnValues()
{
    // Thousands of animated siblings, each with its own timing, behind
    // comments: every one must be resolved to its own element.
    const int count = 3000;
    QString content;
    for (int i = 0; i < count; ++i) {
        content += QStringLiteral("<!-- %1 --><rect id=\"r%1\" x=\"-1\">").arg(i)
            + animate(QStringLiteral("%1;%2").arg(i).arg(i + 10), QStringLiteral("%1ms").arg(i % 7 * 1000),
                      QStringLiteral("1s"))
            + QStringLiteral("</rect>");
    }
    SvgDocument document = DocumentLoader::load(svg(content));
    QCOMPARE(document.attributes().size(), count);
    FrameComposer::composeFrame(document, 3500);
    const QDomDocument dom = parsed(document);
    const QDomNodeList rects = dom.elementsByTagName(QStringLiteral("rect"));
    QCOMPARE(rects.size(), count);
    for (int i = 0; i < count; ++i) {
        const QDomElement rect = rects.item(i).toElement();
        QCOMPARE(rect.attribute(QStringLiteral("id")), QStringLiteral("r%1").arg(i));
        // At 3500 only the animations that begin at 3000 are running, and they are halfway: i = 3
        // goes from 3 to 13 and shows 8.000. The others are over or have not begun, so they show
        // the base text -1.
        const QString expected = i % 7 == 3 ? QString::number(i + 5) + QStringLiteral(".000") : QStringLiteral("-1");
        QCOMPARE(rect.attribute(QStringLiteral("x")), expected);
    }
}

void TestFrameComposer::definitionVisibilityGoesToUseElements()
{
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral(
        "<defs><rect id=\"d\" width=\"1\" height=\"1\" visibility=\"visible\">"
        "<animate attributeName=\"visibility\" values=\"visible;hidden\" begin=\"0s\" dur=\"2s\"/></rect>"
        "<rect id=\"lonely\" visibility=\"visible\">"
        "<animate attributeName=\"visibility\" values=\"visible;hidden\" begin=\"0s\" dur=\"2s\"/></rect></defs>"
        "<use id=\"u1\" xlink:href=\"#d\"/>"
        "<use id=\"u2\" xlink:href=\"#d\"/>"
        "<g visibility=\"visible\"><use id=\"u3\" xlink:href=\"#d\" visibility=\"visible\"/></g>"
        "<rect id=\"shown\" visibility=\"visible\">"
        "<animate attributeName=\"visibility\" values=\"visible;hidden\" begin=\"0s\" dur=\"2s\"/></rect>")));
    // u3 is in the index as well, so its unchanged text below comes from the rule about ancestors
    // and not from a failed lookup.
    QCOMPARE(document.useIndex().value(QStringLiteral("d")).size(), 3);

    // Takes the document by reference and parses it on each call, so it sees the latest frame. The
    // expected texts for u3 and d are fixed because no frame may change them.
    const auto check = [&document](const QString &uses, const QString &lonely, const QString &shown) {
        const QDomDocument dom = parsed(document);
        QCOMPARE(byId(dom, QStringLiteral("u1"), QStringLiteral("use")).attribute(QStringLiteral("visibility")), uses);
        QCOMPARE(byId(dom, QStringLiteral("u2"), QStringLiteral("use")).attribute(QStringLiteral("visibility")), uses);
        // Under an ancestor with a visibility of its own: left alone.
        QCOMPARE(byId(dom, QStringLiteral("u3"), QStringLiteral("use")).attribute(QStringLiteral("visibility")),
                 QStringLiteral("visible"));
        // The definition keeps its text; one that nothing uses is animated itself.
        QCOMPARE(byId(dom, QStringLiteral("d")).attribute(QStringLiteral("visibility")), QStringLiteral("visible"));
        QCOMPARE(byId(dom, QStringLiteral("lonely")).attribute(QStringLiteral("visibility")), lonely);
        QCOMPARE(byId(dom, QStringLiteral("shown")).attribute(QStringLiteral("visibility")), shown);
    };
    // The two texts cannot be interpolated, so each fills half of the 2000 ms: visible at 500,
    // hidden at 1500.
    FrameComposer::composeFrame(document, 500);
    check(QStringLiteral("visible"), QStringLiteral("visible"), QStringLiteral("visible"));
    FrameComposer::composeFrame(document, 1500);
    check(QStringLiteral("hidden"), QStringLiteral("hidden"), QStringLiteral("hidden"));
    // Over and not frozen: the definition's base text goes to the uses again.
    FrameComposer::composeFrame(document, 2500);
    check(QStringLiteral("visible"), QStringLiteral("visible"), QStringLiteral("visible"));
}

void TestFrameComposer::visibilityTexts_data()
{
    // The first column is what the animation yields, the second what the use element gets, which
    // is either visible or hidden. The match is case sensitive, and inherit also ends up as
    // hidden.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("visible") << "visible" << "visible";
    QTest::newRow("empty") << "" << "visible";
    QTest::newRow("hidden") << "hidden" << "hidden";
    QTest::newRow("collapse") << "collapse" << "hidden";
    QTest::newRow("inherit") << "inherit" << "hidden";
    QTest::newRow("capital letter") << "Visible" << "hidden";
}

void TestFrameComposer::visibilityTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    // Each animation holds the text throughout its interval.
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral(
        "<defs><rect id=\"d\" width=\"1\" height=\"1\"><animate attributeName=\"visibility\" values=\"%1\" dur=\"1s\"/>"
        "</rect></defs><use id=\"u\" xlink:href=\"#d\"/>"
        "<rect id=\"plain\"><animate attributeName=\"visibility\" values=\"%1\" dur=\"1s\"/></rect>").arg(text)));
    QCOMPARE(document.attributes().size(), 2);
    FrameComposer::composeFrame(document, 500);
    QCOMPARE(byId(document.dom(), QStringLiteral("u"), QStringLiteral("use")).attribute(QStringLiteral("visibility")),
             written);
    // The definition keeps no visibility of its own; outside defs the text stays on the element itself.
    QVERIFY(!byId(document.dom(), QStringLiteral("d")).hasAttribute(QStringLiteral("visibility")));
    // No narrowing to visible or hidden takes place on this route: collapse arrives as collapse.
    QCOMPARE(byId(document.dom(), QStringLiteral("plain")).attribute(QStringLiteral("visibility")), text);
}

void TestFrameComposer::restoresRunInKeyOrder()
{
    // Two definitions share the id d, so both route to the same use. Their
    // paths 0,2 and 0,10 come in that order in the document, but their keys
    // "010visibility" < "02visibility" put the restore of 0,2 last.
    QString filler;
    for (int i = 3; i < 10; ++i)
        filler += QStringLiteral("<rect/>");
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<defs><rect/><rect/><rect id=\"d\" width=\"1\" height=\"1\" visibility=\"hidden\">")
                             + animate("visible", "5s", "1s", false, "visibility") + QStringLiteral("</rect>")
                             + filler + QStringLiteral("<rect id=\"d\" width=\"1\" height=\"1\" visibility=\"visible\">")
                             + animate("hidden", "5s", "1s", false, "visibility")
                             + QStringLiteral("</rect></defs><use id=\"u\" xlink:href=\"#d\"/>")));
    QCOMPARE(document.attributes().size(), 2);
    QCOMPARE(document.attributes().at(0)->element().path(), (QVector<int>{0, 2}));
    QCOMPARE(document.attributes().at(1)->element().path(), (QVector<int>{0, 10}));
    // Both animations begin at 5000, so time 0 restores two base texts to one use: visible from
    // 0,10 first, then hidden from 0,2. The last write stays; in document order the result would
    // be visible.
    FrameComposer::composeFrame(document, 0);
    QCOMPARE(byId(parsed(document), QStringLiteral("u"), QStringLiteral("use")).attribute(QStringLiteral("visibility")),
             QStringLiteral("hidden"));
}

void TestFrameComposer::noAttributesWritesNothing()
{
    // The gate sees an animate in the comment, but there is nothing to animate.
    const QString text = svg(QStringLiteral("<!-- <animate attributeName=\"x\"/> -->  <rect   x=\"1\"/>"));
    SvgDocument document = DocumentLoader::load(text);
    QVERIFY(document.hasAnimation());
    QVERIFY(document.attributes().isEmpty());
    // The uneven spacing in the text would not survive parsing and writing out, so equal bytes
    // show that the source was not rewritten.
    const QByteArray before = document.source();
    FrameComposer::composeFrame(document, 1000);
    QCOMPARE(document.source(), before);
}

// The Q_OBJECT class is defined in this .cpp, so the moc output is included here. It needs only
// the slot declarations, which is why tests can be defined below it.
QTEST_MAIN(TestFrameComposer)
#include "tst_framecomposer.moc"


void TestFrameComposer::frameAtIsTheComposedSource_data()
{
    TestRendering::addFileRows(corpusFolder());
}

void TestFrameComposer::frameAtIsTheComposedSource()
{
    // A frame as a value is byte for byte the frame that composing into the
    // document's own source gives, at every time and in any order of times.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const SvgDocument value = DocumentLoader::load(text);
    SvgDocument composed = DocumentLoader::load(text);
    const int d = value.duration();
    // The three times around d straddle the end of the animation, and the return from 6000 to 450
    // and 0 covers going back. A document with duration 0 is also composed at -1.
    for (const int t : {0, 150, d / 3, 999, 1000, 1001, d / 2, 2500, d - 1, d, d + 1, 6000, 450, 0}) {
        FrameComposer::composeFrame(composed, t);
        QCOMPARE(TestRendering::canonical(TestRendering::frameAt(value, t)), TestRendering::canonical(composed.substituted(composed.source())));
    }
}

void TestFrameComposer::paintingLeavesTheDocumentAlone()
{
    const char *const text = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <adjustablePoint id="p" posX="5" posY="5"/>
  <rect width="p.posX" height="10" fill="#ff0000"><animate attributeName="height" from="0" to="10" dur="1s"/>
    <animateTransform attributeName="transform" type="translate" from="0 0" to="5 0" dur="500ms"/></rect></svg>)";
    TinySvgItem item(QString::fromUtf8(text));
    const QString exported = item.toSvgText();
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    for (const int t : {0, 300, 700, 1200}) {
        item.setCurrentTime(t);
        item.invalidate();
        // Declared inside the loop so that it is destroyed at the end of each round; an image
        // accepts only one active painter at a time.
        QPainter painter(&image);
        const QStyleOptionGraphicsItem option;
        item.paint(&painter, &option, nullptr);
    }
    QCOMPARE(item.toSvgText(), exported);

    const SvgDocument document = DocumentLoader::load(QString::fromUtf8(text));
    const QByteArray source = document.source();
    // Rendering at 700 comes between two requests for the frame at 300, so anything it left behind
    // in the document could show in the second answer.
    const QByteArray first = TestRendering::frameAt(document, 300);
    QPainter painter(&image);
    FrameRenderer::renderFrame(document, &painter, 700);
    QCOMPARE(document.source(), source);
    QCOMPARE(TestRendering::frameAt(document, 300), first);
}
