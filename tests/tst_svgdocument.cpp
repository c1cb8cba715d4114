/*
 * Exercises an SVG document from loading to drawing: what a load reports, how nodes are located
 * across parses, how the DOM is saved, and how point references are replaced by coordinates. Most
 * tests pass a small text through DocumentLoader::load and then compare accessors, saved bytes or
 * frames drawn by TestRendering::frameAt. The parse and serialisation counters show not only that
 * a result is right but how much work it took. Several tests build two documents from related
 * texts and use one as the reference for the other. The test class has no fields, so the tests
 * share no state and none relies on another having run.
 */
#include "dom/domwriter.h"
#include "dom/domreader.h"
#include "document/rendererprobe.h"
#include "document/structuralrewriter.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/svgelement.h"
#include "attributes/animatableattribute.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/frameprobe.h"

#include "corpusfolder.h"
#include "rendering.h"

#include <QDirIterator>
#include <QDomElement>
#include <QtTest>

#include <algorithm>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestSvgDocument : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order declared, and fills a test's table from the
    // slot of the same name with _data added. Renaming one slot of such a pair without the other
    // leaves the test without its rows.
    void loadGates_data();
    void loadGates();
    void rejectedSourceYieldsEmptyDocument();
    void rendererAnswersDecideDrawingAndLength();
    void rendererCheckReadsTheParseOfTheAskedText_data();
    void rendererCheckReadsTheParseOfTheAskedText();
    void rendererCheckAgreesBothWaysOnTheCorpus();
    void elementPathsCountEveryNodeKind();
    void elementLocatorSurvivesReparse();
    void elementLocatorThatNoLongerResolves();
    void ancestorFlags();
    void locatingInOneWalkMatchesTheConstructor_data();
    void locatingInOneWalkMatchesTheConstructor();
    void saveDomLeavesNoStaleBytes();
    void deepTreesAreSavedWithoutIndentation();
    void collectsOnlyCompletePoints();
    void substitutionReplacesReferences();
    void substitutionRespectsNameBoundaries_data();
    void substitutionRespectsNameBoundaries();
    void loadParsesTheSourceOnce_data();
    void loadParsesTheSourceOnce();
    void pointBindingReadsAsTheSubstitutedText_data();
    void pointBindingReadsAsTheSubstitutedText();
    void valueEditsWriteTheSourceOnceWhenRead();
    void releasedDomIsParsedAgainWhenRead_data();
    void releasedDomIsParsedAgainWhenRead();
    void loopsDrawAlikeHoursLater_data();
    void loopsDrawAlikeHoursLater();
};

namespace {

// The second argument replaces the default root attributes instead of adding to them, so a caller
// that passes its own has to repeat the viewBox if it needs one. The body is inserted as it stands
// and must already be valid markup, except in rows that want a parse failure.
QString svg(const QString &body, const QString &rootAttributes = QStringLiteral("viewBox=\"0 0 100 50\""))
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes + QStringLiteral(">")
        + body + QStringLiteral("</svg>");
}

// Only p1 has both coordinates. The other two cover the two ways of being incomplete: posY
// missing, and posY present but empty.
const char *const PointShape = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <adjustablePoint id="p1" posX="10" posY="20"/>
  <adjustablePoint id="incomplete" posX="5"/>
  <adjustablePoint id="emptyY" posX="5" posY=""/>
  <polyline points="p1.posX p1.posY 90 90" stroke="black"/>
</svg>)";

} // namespace

void TestSvgDocument::loadGates_data()
{
    QTest::addColumn<QString>("text");
    // True is expected only where the text holds an animate tag. Rows with just animateTransform
    // or animateColor expect false, yet still expect a duration.
    QTest::addColumn<bool>("hasAnimation");
    QTest::addColumn<bool>("hasClipPath");
    QTest::addColumn<int>("duration");

    QTest::newRow("static shape") << svg(QStringLiteral("<rect width=\"10\" height=\"10\"/>")) << false
                                  << false << 0;
    // The 3s of the animateTransform has to come back as 3000 ms although hasAnimation stays
    // false, so a zero duration can't be inferred from that flag.
    QTest::newRow("renderer-side animation only: duration is the renderer's")
        << svg(QStringLiteral("<rect width=\"10\" height=\"10\"><animateTransform attributeName=\"transform\" "
                              "type=\"rotate\" from=\"0\" to=\"90\" dur=\"3s\"/></rect>"))
        << false << false << 3000;
    QTest::newRow("animateColor alone") << svg(QStringLiteral(
        "<rect width=\"10\" height=\"10\"><animateColor attributeName=\"fill\" from=\"red\" to=\"blue\" "
        "dur=\"2s\"/></rect>")) << false << false << 2000;
    // The DOM has no animate element here, only a comment that mentions one. The flag is true all
    // the same and the duration stays 0, so hasAnimation must not be read as proof that there is
    // something to animate.
    QTest::newRow("animate inside a comment counts")
        << svg(QStringLiteral("<!-- <animate attributeName=\"x\"/> --><rect width=\"10\" height=\"10\"/>")) << true
        << false << 0;
    QTest::newRow("clip path") << svg(QStringLiteral(
        "<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath>"
        "<rect width=\"10\" height=\"10\" clip-path=\"url(#c)\"/>")) << false << true << 0;
}

void TestSvgDocument::loadGates()
{
    QFETCH(QString, text);
    QFETCH(bool, hasAnimation);
    QFETCH(bool, hasClipPath);
    QFETCH(int, duration);
    SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(document.hasAnimation(), hasAnimation);
    QCOMPARE(document.hasClipPath(), hasClipPath);
    QCOMPARE(document.duration(), duration);
    // All rows use the default root attributes of svg(), so the same 100 by 50 view box is
    // expected whatever the body holds.
    QCOMPARE(document.rect(), QRectF(0, 0, 100, 50));
}

void TestSvgDocument::rejectedSourceYieldsEmptyDocument()
{
    // Three kinds of rejection: text that isn't XML, a null string, and well-formed XML with a
    // foreign root. The last contains an animate element, so it also shows that the animation flag
    // stays false for a rejected text.
    for (const QString &text : {QStringLiteral("not xml at all"), QString(),
                                QStringLiteral("<html><body><animate/></body></html>")}) {
        SvgDocument document = DocumentLoader::load(text);
        // The text is passed as the failure message because the loop has no row names to tell
        // which input failed.
        QVERIFY2(document.rect().isNull(), qPrintable(text));
        QCOMPARE(document.duration(), 0);
        QVERIFY(!document.hasAnimation());
        QVERIFY(!document.hasClipPath());
        QVERIFY(document.attributes().isEmpty());
        QVERIFY(document.adjustablePoints().isEmpty());
    }

    // The structural steps run whatever the renderer said of the text.
    SvgDocument rejected = DocumentLoader::load(QStringLiteral("<html xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs>"
                                        "<rect id=\"a\" visibility=\"hidden\"/></defs><use xlink:href=\"#a\"/></html>"));
    QVERIFY(rejected.rect().isNull());
    // The index is keyed by the referenced id without its #, so the one use of #a is found under
    // "a".
    QCOMPARE(rejected.useIndex().value(QStringLiteral("a")).size(), 1);
    // The use was written without a visibility attribute. It has to take over "hidden" from the
    // rect it refers to, which shows that this step ran on a document the renderer rejected.
    QCOMPARE(rejected.dom().elementsByTagName(QStringLiteral("use")).item(0).toElement().attribute(
                 QStringLiteral("visibility")),
             QStringLiteral("hidden"));
}

void TestSvgDocument::elementPathsCountEveryNodeKind()
{
    QDomDocument dom;
    dom.setContent(QStringLiteral("<svg><g/><g><!--note--><rect/></g></svg>"));
    const QDomElement root = dom.documentElement();
    const QDomNode rect = dom.elementsByTagName(QStringLiteral("rect")).item(0);

    // Under the root the second g has index 1, and inside it the comment takes index 0, which
    // leaves 1 for the rect. Counting elements alone would give 1, 0 and later resolve to the
    // comment.
    const SvgElement element(rect, root);
    QCOMPARE(element.path(), (QVector<int>{1, 1}));
    // The key is the path's indices written one after the other, here 1 and 1.
    QCOMPARE(element.pathKey(), QStringLiteral("11"));
    QCOMPARE(element.node(root), rect);
    // The root located from itself has an empty path, and resolving that path must lead back to
    // the root, not to a null node.
    QCOMPARE(SvgElement(root, root).node(root), QDomNode(root));
    QVERIFY(SvgElement(root, root).path().isEmpty());
}

void TestSvgDocument::elementLocatorSurvivesReparse()
{
    const QString text = QStringLiteral("<svg><defs/><g><rect id=\"r\" x=\"3\"/></g></svg>");
    QDomDocument first;
    first.setContent(text);
    // The locator is built in the first parse and resolved in the second, so it can only work
    // through the path: the g is child 1 of the root and the rect is child 0 of the g.
    const SvgElement element(first.elementsByTagName(QStringLiteral("rect")).item(0), first.documentElement());
    QCOMPARE(element.id(), QStringLiteral("r"));

    QDomDocument second;
    second.setContent(text);
    const QDomElement root = second.documentElement();
    const QDomElement rect = second.elementsByTagName(QStringLiteral("rect")).item(0).toElement();
    QCOMPARE(element.node(root), QDomNode(rect));
    // QDom nodes are handles to shared data, so the attribute written through the resolved node is
    // visible through the rect handle taken before.
    element.setVisibleOn(element.node(root), false);
    QCOMPARE(rect.attribute(QStringLiteral("visibility")), QStringLiteral("hidden"));
}

void TestSvgDocument::elementLocatorThatNoLongerResolves()
{
    QDomDocument dom;
    dom.setContent(QStringLiteral("<svg><g/><g><rect x=\"1\"/></g></svg>"));
    // The path is again 1, 0. The first changed document has no child 1 under its root, so the
    // walk has to end in a null node.
    const SvgElement element(dom.elementsByTagName(QStringLiteral("rect")).item(0), dom.documentElement());

    QDomDocument changed;
    changed.setContent(QStringLiteral("<svg><g/></svg>"));
    const QDomElement root = changed.documentElement();
    QVERIFY(element.node(root).isNull());
    // Passing on the null node is part of the test: the call must return without writing. The
    // unindented text is compared afterwards so that a change anywhere in the document would show.
    element.setVisibleOn(element.node(root), false);
    QCOMPARE(changed.toString(-1), QStringLiteral("<svg><g/></svg>"));
    // A path that ends on a node of another kind resolves to it, and writes nothing there.
    changed.setContent(QStringLiteral("<svg><g/><g><!--c--></g></svg>"));
    // Here the same path exists but ends on a comment. Resolving goes by position alone, so a
    // caller can't assume that a node that isn't null is the element it located.
    QVERIFY(element.node(changed.documentElement()).isComment());
    const QString before = changed.toString(-1);
    element.setVisibleOn(element.node(changed.documentElement()), false);
    QCOMPARE(changed.toString(-1), before);
}

void TestSvgDocument::ancestorFlags()
{
    QDomDocument dom;
    dom.setContent(QStringLiteral(
        "<svg><defs><rect id=\"a\"/></defs><g visibility=\"hidden\"><use id=\"u1\"/></g><use id=\"u2\"/></svg>"));
    const QDomElement root = dom.documentElement();
    const QDomNodeList uses = dom.elementsByTagName(QStringLiteral("use"));

    const SvgElement defined(dom.elementsByTagName(QStringLiteral("rect")).item(0), root);
    // elementsByTagName lists nodes in document order, so item 0 is the use inside the hidden
    // group and item 1 the one directly under the root.
    const SvgElement hiddenGroupUse(uses.item(0), root);
    const SvgElement plainUse(uses.item(1), root);
    QVERIFY(defined.inDefs());
    // A parent defs is not enough for underVisibility. The flag depends on an ancestor that has a
    // visibility attribute, as the hidden group has for the use inside it.
    QVERIFY(!defined.underVisibility());
    QVERIFY(hiddenGroupUse.underVisibility());
    QVERIFY(!plainUse.inDefs());

    // The group's own visibility governs its content: the use inside stays untouched.
    hiddenGroupUse.setVisibleOn(uses.item(0), true);
    // No ancestor of this use has a visibility attribute, so hiding it does write one, in contrast
    // to the call above.
    plainUse.setVisibleOn(uses.item(1), false);
    QVERIFY(!uses.item(0).toElement().hasAttribute(QStringLiteral("visibility")));
    QCOMPARE(uses.item(1).toElement().attribute(QStringLiteral("visibility")), QStringLiteral("hidden"));
}

void TestSvgDocument::locatingInOneWalkMatchesTheConstructor_data()
{
    QTest::addColumn<QString>("tagName");
    QTest::addColumn<bool>("documentOrder");
    // An empty tag name stands for every node of every kind, root included.
    QTest::newRow("every node, document order") << QString() << true;
    // Each of the 40 rounds adds three use elements, one of them a direct child of the root, which
    // gives 120 nodes and a root with well over a hundred children.
    QTest::newRow("long sibling list") << QStringLiteral("use") << true;
    // Covers input that a single walk in document order can't simply match up as it goes, along
    // with a node that the walk never meets.
    QTest::newRow("out of order, and a node elsewhere") << QString() << false;
}

void TestSvgDocument::locatingInOneWalkMatchesTheConstructor()
{
    QFETCH(QString, tagName);
    QFETCH(bool, documentOrder);
    QString body = QStringLiteral("<defs><g visibility=\"hidden\"><rect id=\"a\"/></g></defs><!--c-->");
    // Each round mixes text, elements and nesting: a use beside a text node, one under a group
    // with visibility, and one under defs inside that group. The path indices and both ancestor
    // flags therefore differ between neighbouring nodes.
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("<use id=\"u%1\"/>t<g visibility=\"visible\"><use/><defs><use/></defs></g>").arg(i);
    QDomDocument dom;
    QVERIFY(dom.setContent(svg(body)));
    const QDomElement root = dom.documentElement();
    QVector<QDomNode> nodes;
    if (tagName.isEmpty()) {
        nodes = TreeWalker::nodes(root);
    } else {
        const QDomNodeList list = dom.elementsByTagName(tagName);
        for (int i = 0; i < list.size(); ++i)
            nodes.append(list.item(i));
    }
    if (!documentOrder) {
        // Only the first half is reversed, so the list contains a run against document order
        // followed by one along it.
        std::reverse(nodes.begin(), nodes.begin() + nodes.size() / 2);
        // This element hangs under no root of the tested document. Whatever the constructor gives
        // for such a node is what locate has to give too.
        nodes.append(QDomDocument().createElement(QStringLiteral("elsewhere")));
    }
    // Guards against a table row whose tag matches little or nothing, for which the comparison
    // below would pass without testing much.
    QVERIFY(nodes.size() > 80);

    // The result corresponds to the input by position, not by document order: entry i belongs to
    // nodes.at(i), and no input node is dropped.
    const QVector<std::shared_ptr<SvgElement>> located = SvgElement::locate(root, nodes);
    QCOMPARE(located.size(), nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        // The constructor locates one node at a time and serves as the reference. Any new property
        // of SvgElement that locate fills in needs its own comparison here.
        const SvgElement expected(nodes.at(i), root);
        QCOMPARE(located.at(i)->path(), expected.path());
        QCOMPARE(located.at(i)->pathKey(), expected.pathKey());
        QCOMPARE(located.at(i)->id(), expected.id());
        QCOMPARE(located.at(i)->underVisibility(), expected.underVisibility());
        QCOMPARE(located.at(i)->inDefs(), expected.inDefs());
    }
}

void TestSvgDocument::saveDomLeavesNoStaleBytes()
{
    // Long comments and indentation make the saved text much shorter than the source.
    const QString padding(4000, QLatin1Char(' '));
    // The 8000 padding spaces stand around the rect as whitespace-only text. None of them survives
    // the round trip, which is what makes the saved text so much shorter.
    SvgDocument document = DocumentLoader::load(svg(padding + QStringLiteral("<rect width=\"10\" height=\"10\"/>") + padding));
    const int before = document.source().size();
    // Reloading first makes the DOM match the source, so that the save writes what was parsed from
    // it and nothing else.
    document.reloadDom();
    document.saveDom();
    QVERIFY(document.source().size() < before);
    QVERIFY(document.source().trimmed().endsWith("</svg>"));
    // Comparing all the bytes rules out a leftover tail of the longer text. It also fixes the
    // layout: one space per level, a self-closed rect and a final newline.
    QCOMPARE(document.source(), QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\">\n"
                                           " <rect width=\"10\" height=\"10\"/>\n</svg>\n"));

    // The next step reads exactly the saved document back.
    document.reloadDom();
    QCOMPARE(document.dom().elementsByTagName(QStringLiteral("rect")).size(), 1);
}

void TestSvgDocument::deepTreesAreSavedWithoutIndentation()
{
    // Indented, 3000 nested groups would take about 4.5 million spaces.
    const int depth = 3000;
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<g>").repeated(depth) + QStringLiteral("<rect width=\"1\" height=\"1\"/>")
                             + QStringLiteral("</g>").repeated(depth)));
    document.reloadDom();
    document.saveDom();
    // Without indentation a level costs 7 bytes, for <g> and </g>, so 3000 levels take about
    // 21,000 bytes. The limit of 60,000 leaves room for the root and the rect but not for any
    // indentation that grows with depth.
    QVERIFY(document.source().size() < 20 * depth);
    document.reloadDom();
    // Counting the groups after another parse shows that the depth came through both the save and
    // the reload, and that the short text wasn't the result of a cut tree.
    QCOMPARE(document.dom().elementsByTagName(QStringLiteral("g")).size(), depth);
}

void TestSvgDocument::collectsOnlyCompletePoints()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(PointShape));
    // PointShape declares three points and two of them are incomplete. Those are left out without
    // making the load fail.
    QCOMPARE(document.adjustablePoints().size(), 1);
    QCOMPARE(document.adjustablePoints().first()->id(), QStringLiteral("p1"));
}

void TestSvgDocument::substitutionReplacesReferences()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(PointShape));
    QByteArray bytes = "points=\"p1.posX p1.posY 90 90\" values=\"p1.posX;5\"";
    // The bytes are changed in place and needn't come from the document; only the points do. The
    // references here are followed by a space, a semicolon and a quote.
    document.substituteAdjustablePoints(bytes);
    QCOMPARE(bytes, QByteArray("points=\"10 20 90 90\" values=\"10;5\""));

    // Binding works on a substituted copy: source and DOM keep the references.
    document.bindAdjustablePoints();
    QVERIFY(document.source().contains("p1.posX p1.posY"));
    QVERIFY(document.dom().toString().contains(QStringLiteral("p1.posX p1.posY")));
}

void TestSvgDocument::substitutionRespectsNameBoundaries_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // Coordinates are passed as strings because a point's value may itself be a reference, as in
    // the last two rows.
    const auto point = [](const QString &id, const QString &x, const QString &y) {
        return QStringLiteral("<adjustablePoint id=\"%1\" posX=\"%2\" posY=\"%3\"/>").arg(id, x, y);
    };
    // At each suffix the longest declared id that ends right before it is
    // the reference: "1" never captures p1's references, and an id glued to
    // a path command letter is still found.
    QTest::newRow("an id that is the tail of another")
        << point("1", "7", "8") + point("p1", "30", "40") << QByteArray("p1.posX,p1.posY 1.posX,1.posY;x1.posX")
        << QByteArray("30,40 7,8;x7");
    // Both "1" and "p1" end right before the suffix and the longer one wins, so p1.posX becomes
    // 30. The x in front belongs to no declared id and stays.
    QTest::newRow("a tail id after an undeclared prefix")
        << point("1", "7", "8") + point("p1", "30", "40") << QByteArray("xp1.posX") << QByteArray("x30");
    // Lp1 isn't declared here, so the L is left as the path command and only p1.posX is replaced.
    QTest::newRow("a reference right after a path command letter")
        << point("p1", "30", "40") << QByteArray("M0,0 Lp1.posX,0 Lp1.posX,10 L0,10 Z")
        << QByteArray("M0,0 L30,0 L30,10 L0,10 Z");
    // With Lp1 declared, the L becomes part of the reference and the result is 5, not L5. In
    // Mp1.posY the longest declared id is p1, so the M stays in front of 40.
    QTest::newRow("a declared id that takes the letter in")
        << point("p1", "30", "40") + point("Lp1", "5", "6") << QByteArray("Lp1.posX Mp1.posY")
        << QByteArray("5 M40");
    // A digit in front doesn't stop a match: 2p.posX becomes 2 followed by 5. Two references
    // without a separator are both replaced, giving 5 and 6 side by side.
    QTest::newRow("a reference right after a digit")
        << point("p", "5", "6") << QByteArray("2p.posX p.posXp.posY") << QByteArray("25 56");
    // Both points are collected, since the test compares their number with the declarations, but
    // only the first supplies values.
    QTest::newRow("of two points with one id the first wins")
        << point("a", "1", "2") + point("a", "3", "4") << QByteArray("a.posX a.posY") << QByteArray("1 2");
    // An id that holds a suffix is longer than the id inside it, whatever
    // the points' order.
    QTest::newRow("chained references, shorter id first")
        << point("a", "1", "2") + point("a.posX", "8", "9") << QByteArray("a.posX.posY") << QByteArray("9");
    // At .posY the id that ends right before it is a.posX, so the result is its y, 9. Taking the
    // inner a.posX as a reference first would leave 1.posY.
    QTest::newRow("chained references, longer id first")
        << point("a.posX", "8", "9") + point("a", "1", "2") << QByteArray("a.posX.posY") << QByteArray("9");
    // The id matches with its space included. The text ab.posY names no declared point and is left
    // alone.
    QTest::newRow("an id with a space") << point("a b", "1", "2") << QByteArray("x=\"a b.posX\" ab.posY")
                                        << QByteArray("x=\"1\" ab.posY");
    // The two escaped bytes are the UTF-8 form of the id's last letter, so ids have to be compared
    // as UTF-8 with the bytes being changed.
    QTest::newRow("a non-ASCII id") << point("p\u00e9", "1", "2") << QByteArray("Lp\xc3\xa9.posY")
                                    << QByteArray("L2");
    // Replacing q.posX gives r.posY, which has to be resolved in turn to 6. A single replacement
    // would leave a reference in the output.
    QTest::newRow("a value holding a later point's reference")
        << point("q", "r.posY", "0") + point("r", "5", "6") << QByteArray("q.posX") << QByteArray("6");
    // Neither value ever leads to a number, so the call has to stop by itself. The expected output
    // still holds a reference, which means that callers can meet unresolved text.
    QTest::newRow("values referring to each other end")
        << point("q", "r.posX", "0") + point("r", "q.posX", "0") << QByteArray("q.posX") << QByteArray("r.posX");
}

void TestSvgDocument::substitutionRespectsNameBoundaries()
{
    QFETCH(QString, points);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    SvgDocument document = DocumentLoader::load(svg(points));
    // Checked first so that a reference left in the bytes can't be due to a point that was never
    // collected. This requires each row to declare complete points only.
    QCOMPARE(document.adjustablePoints().size(), points.count(QStringLiteral("<adjustablePoint")));
    document.substituteAdjustablePoints(bytes);
    QCOMPARE(bytes, expected);
}

void TestSvgDocument::rendererAnswersDecideDrawingAndLength()
{
    // The document asks the renderer what it draws; a renderer that refuses
    // leaves it empty, one that plays 4 s of its own animation sets its length.
    struct Probe : RendererProbe
    {
        bool accept = true;
        int length = 0;
        // Mutable because accepts is const in the interface but has to record each text it is
        // asked about.
        mutable QByteArrayList asked;
        bool accepts(const QByteArray &text, int *animationLength) const override
        {
            asked.append(text);
            *animationLength = length;
            return accept;
        }
    };
    const QString text = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
        <adjustablePoint id="p" posX="4" posY="5"/><rect width="p.posX" height="10"/></svg>)");
    Probe refusing;
    refusing.accept = false;
    // The text itself is valid and declares a complete point, so the missing size and points can
    // only follow from the refusal.
    QVERIFY(DocumentLoader::load(text, refusing).rect().isNull());
    QVERIFY(DocumentLoader::load(text, refusing).adjustablePoints().isEmpty());

    Probe playing;
    // The text contains no animation, so a duration of 4000 can only come from the probe's answer.
    playing.length = 4000;
    const SvgDocument document = DocumentLoader::load(text, playing);
    QCOMPARE(document.rect(), QRectF(0, 0, 10, 10));
    QCOMPARE(document.duration(), 4000);
    // Asked about the text as frames reach the renderer: references replaced.
    QVERIFY(playing.asked.first().contains("width=\"4\""));
}

namespace {

// Qt's renderer, as the load check asks it; a question asked with the
// document's parse is answered from the text alone too, and both answers,
// and the parse against a parse of the text, are compared.
struct ComparingProbe : FrameProbe
{
    // These count which of the two questions the load asked. They are mutable, like the list
    // below, because both overrides are const.
    mutable int withParse = 0;
    mutable int textOnly = 0;
    mutable QStringList disagreements;

    // Counts the call and passes it on unchanged. There is nothing to compare here, as the caller
    // supplied no parse.
    bool accepts(const QByteArray &text, int *animationLength) const override
    {
        ++textOnly;
        return FrameProbe::accepts(text, animationLength);
    }

    bool acceptsParsed(const QByteArray &text, const QDomDocument &parsed, bool ofSubset,
                       int *animationLength) const override
    {
        ++withParse;
        // Only a claim that the text is in the subset is checked. When ofSubset is false nothing
        // is reported, even if the reader would have taken the text.
        if (ofSubset && !DomReader::isSubset(text))
            disagreements.append(QStringLiteral("the text is said to be of the reader's subset"));
        QDomDocument fresh;
        QtCompat::setContent(fresh, text);
        // Both trees go through the same writer without indentation, so a difference in the
        // strings means a difference in the trees. Comparing with the asked text itself would also
        // report mere differences in spelling, such as entities.
        if (DomWriter::toString(fresh, -1, {}) != DomWriter::toString(parsed, -1, {}))
            disagreements.append(QStringLiteral("the parse is not that of the text"));
        // Starting at -1 makes a length that was never set stand out from a real 0.
        int lengthFromText = -1;
        // The qualified name bypasses the override above, so this extra question isn't added to
        // textOnly and the test can still expect one counted question per load.
        const bool acceptedFromText = FrameProbe::accepts(text, &lengthFromText);
        const bool accepted = FrameProbe::acceptsParsed(text, parsed, ofSubset, animationLength);
        // Lengths are compared only when both sides accept, as a length carries no meaning after a
        // refusal.
        if (accepted != acceptedFromText)
            disagreements.append(QStringLiteral("verdict %1 with the parse, %2 from the text").arg(accepted).arg(acceptedFromText));
        else if (accepted && *animationLength != lengthFromText)
            disagreements.append(QStringLiteral("length %1 with the parse, %2 from the text").arg(*animationLength).arg(lengthFromText));
        // The load continues with the answer given for the parse, so the document under test is
        // built as it would be with a plain FrameProbe.
        return accepted;
    }
};

} // namespace

void TestSvgDocument::rendererCheckReadsTheParseOfTheAskedText_data()
{
    QTest::addColumn<QString>("text");
    // Whether the load can hand over its DOM with the question. False is expected where the DOM
    // doesn't read as the text asked about, or where there is no DOM to hand over.
    QTest::addColumn<bool>("withParse");

    QTest::newRow("static shape") << svg(QStringLiteral("<rect width=\"10\" height=\"10\"/>")) << true;
    QTest::newRow("use of a symbol, mended")
        << svg(QStringLiteral("<defs><symbol id=\"s\" viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\"/>"
                              "</symbol></defs><use href=\"#s\" width=\"4\" height=\"4\"><animateTransform "
                              "attributeName=\"transform\" type=\"rotate\" from=\"0\" to=\"90\" dur=\"3s\"/></use>"))
        << true;
    // The first id is spelled with an entity declared in the document type, the second with a
    // predefined one. The DOM holds them expanded, so the parse must still count as that of the
    // text.
    QTest::newRow("entity references")
        << QStringLiteral("<!DOCTYPE svg [<!ENTITY r \"rect\">]>")
            + svg(QStringLiteral("<symbol id=\"&r;\"/><rect id=\"a&amp;b\" width=\"10\" height=\"10\"/>"))
        << true;
    // Point references are replaced in the text asked about: the parse does
    // not read as that text.
    QTest::newRow("point references")
        << svg(QStringLiteral("<adjustablePoint id=\"p\" posX=\"4\" posY=\"5\"/><symbol id=\"s\"/>"
                              "<rect width=\"p.posX\" height=\"10\"/>"))
        << false;
    // Declaring points doesn't by itself rule out the parse. Without a reference nothing is
    // replaced and the text asked about is still the one parsed.
    QTest::newRow("points without references")
        << svg(QStringLiteral("<adjustablePoint id=\"p\" posX=\"4\" posY=\"5\"/><rect width=\"4\" height=\"10\"/>"))
        << true;
    // Resolved begins of animate elements wait in the DOM while the text
    // asked about is the one loaded: set back, the DOM is that text's parse.
    QTest::newRow("resolved begins waiting")
        << svg(QStringLiteral("<symbol id=\"s\"/><rect width=\"10\" height=\"10\"><animate id=\"a\" "
                              "attributeName=\"x\" from=\"0\" to=\"5\" dur=\"1s\"/><animate attributeName=\"y\" "
                              "from=\"0\" to=\"5\" begin=\"a.end\" dur=\"1s\"/></rect>"))
        << true;
    // Resolved begins of the renderer's animations are written at once: the
    // DOM is then the one written, and reads as the text written from it.
    QTest::newRow("resolved renderer begins written")
        << svg(QStringLiteral("<symbol id=\"s\"/><rect width=\"10\" height=\"10\"><animate id=\"a\" "
                              "attributeName=\"x\" from=\"0\" to=\"5\" dur=\"1s\"/><animateTransform "
                              "attributeName=\"transform\" type=\"rotate\" from=\"0\" to=\"90\" "
                              "begin=\"a.end\" dur=\"1s\"/></rect>"))
        << true;
    QTest::newRow("not well-formed") << svg(QStringLiteral("<rect width=\"10\">")) << false;
    // A parse accepts what a streaming reader rejects after the root: kept
    // as it is, the renderer rejects it, and so it does the text's own pass.
    QTest::newRow("character that is not XML after the root")
        << svg(QStringLiteral("<rect width=\"10\" height=\"10\"/>")) + QStringLiteral("<!--\x01-->") << true;
}

void TestSvgDocument::rendererCheckReadsTheParseOfTheAskedText()
{
    QFETCH(QString, text);
    QFETCH(bool, withParse);
    // Qt 6's parser rejects some text that Qt 5's parses.
    QDomDocument parse;
    // Lowers the expectation when the Qt version in use can't parse the row's text. Rows that
    // already expect false skip this parse.
    withParse = withParse && QtCompat::setContent(parse, text.toUtf8());
    for (const auto model : {TimingModel::Default, TimingModel::Browser}) {
        ComparingProbe probe;
        const SvgDocument document = DocumentLoader::load(text, probe, model);
        QCOMPARE(probe.disagreements, QStringList());
        // One question per load, by either route. A second one would mean that the load checked
        // the text again.
        QCOMPARE(probe.withParse + probe.textOnly, 1);
        // The browser model resolves no begins.
        if (model == TimingModel::Default || !text.contains(QLatin1String("begin=")))
            QCOMPARE(probe.withParse, int(withParse));
        // The same text loaded with a plain FrameProbe shows that comparing the answers didn't
        // alter the document.
        const SvgDocument fromText = DocumentLoader::load(text, FrameProbe(), model);
        QCOMPARE(document.rect(), fromText.rect());
        QCOMPARE(document.duration(), fromText.duration());
    }
}

void TestSvgDocument::rendererCheckAgreesBothWaysOnTheCorpus()
{
    // The corpus lies outside the test and may be missing, in which case the test is skipped, not
    // failed.
    const QDir corpus(corpusFolder());
    if (!corpus.exists())
        QSKIP(qPrintable(QStringLiteral("no corpus at %1 (set TINYSVG_CORPUS_DIR)").arg(corpus.path())));
    QDirIterator it(corpus.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    int withParse = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ComparingProbe probe;
        const SvgDocument document = DocumentLoader::load(text, probe);
        // The relative path goes into the message because all files are checked within one test
        // and have no row names.
        QVERIFY2(probe.disagreements.isEmpty(),
                 qPrintable(corpus.relativeFilePath(path) + QStringLiteral(": ") + probe.disagreements.join(QStringLiteral(", "))));
        // Comparisons take place only in acceptsParsed. If loads stopped using it, the
        // disagreements would stay empty for all files, so the total is checked at the end.
        withParse += probe.withParse;
    }
    // Most files are asked about with their parse.
    QVERIFY(withParse > 100);
}

void TestSvgDocument::loadParsesTheSourceOnce_data()
{
    QTest::addColumn<QString>("text");
    // Expected writes of the DOM back to text during a load. The number of parses isn't a column
    // because it is 1 for all rows.
    QTest::addColumn<int>("serialisations");

    QTest::newRow("static shape") << svg(QStringLiteral("<rect width=\"10\" height=\"10\" fill=\"red\"/>")) << 0;
    // Both the rect and the animation values use references, and still the load needs neither a
    // second parse nor a write to bind them.
    QTest::newRow("points and a point-driven animation")
        << svg(QStringLiteral("<adjustablePoint id=\"p\" posX=\"4\" posY=\"5\"/>"
                              "<rect width=\"p.posX\" height=\"10\"><animate attributeName=\"width\" "
                              "values=\"p.posX;p.posY\" dur=\"1s\"/></rect>"))
        << 0;
    // Resolved begins of animate elements wait in the DOM; those of the
    // renderer's own animations are written at once, for the renderer to time.
    QTest::newRow("resolved begins")
        << svg(QStringLiteral("<rect width=\"10\" height=\"10\"><animate id=\"a\" attributeName=\"x\" "
                              "from=\"0\" to=\"5\" dur=\"1s\"/><animate attributeName=\"y\" from=\"0\" "
                              "to=\"5\" begin=\"a.end\" dur=\"1s\"/></rect>"))
        << 0;
    // The one write is needed because a.end has been resolved in the DOM only, while the renderer
    // times its animation from the text.
    QTest::newRow("resolved begin of a renderer animation")
        << svg(QStringLiteral("<rect width=\"10\" height=\"10\"><animate id=\"a\" attributeName=\"x\" "
                              "from=\"0\" to=\"5\" dur=\"1s\"/><animateTransform attributeName=\"transform\" "
                              "type=\"rotate\" from=\"0\" to=\"90\" begin=\"a.end\" dur=\"1s\"/></rect>"))
        << 1;
    // Even here one parse is expected, since the structural steps need a DOM whatever the
    // renderer's verdict.
    QTest::newRow("text the renderer rejects") << QStringLiteral("<html><body><rect/></body></html>") << 0;
}

void TestSvgDocument::loadParsesTheSourceOnce()
{
    QFETCH(QString, text);
    QFETCH(int, serialisations);
    const SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(document.domParses(), 1);
    QCOMPARE(document.serialisations(), serialisations);
}

void TestSvgDocument::pointBindingReadsAsTheSubstitutedText_data()
{
    QTest::addColumn<QString>("body");

    // The x of q refers to the y of p, so q.posX resolves in two steps to 8. The rows that use q
    // thereby also test nested references.
    const QString points = QStringLiteral("<adjustablePoint id=\"p\" posX=\"4\" posY=\"8\"/>"
                                          "<adjustablePoint id=\"q\" posX=\"p.posY\" posY=\"30\"/>");
    QTest::newRow("values") << points
            + QStringLiteral("<rect width=\"p.posX\" height=\"10\"><animate attributeName=\"width\" "
                             "values=\"p.posX;p.posY;20\" dur=\"1s\"/></rect>");
    QTest::newRow("from and to, a nested coordinate") << points
            + QStringLiteral("<rect width=\"10\" height=\"10\"><animate attributeName=\"height\" "
                             "from=\"q.posX\" to=\"q.posY\" dur=\"1s\"/></rect>");
    // Each key holds a whole list, so several references are replaced within one text: 4 8 9 9 at
    // the start and 8 30 9 9 at the end.
    QTest::newRow("coordinate lists") << points
            + QStringLiteral("<polyline points=\"p.posX p.posY 9 9\"><animate attributeName=\"points\" "
                             "values=\"p.posX p.posY 9 9;q.posX q.posY 9 9\" dur=\"1s\"/></polyline>");
    // The first animation runs from 4 to 8 in 1 s and the second from 8 to 30 in 2 s. At 1500 ms
    // the first is past its duration while the second is still under way.
    QTest::newRow("two animations of one element") << points
            + QStringLiteral("<rect width=\"10\" height=\"10\"><animate attributeName=\"width\" "
                             "from=\"p.posX\" to=\"q.posX\" dur=\"1s\"/><animate attributeName=\"height\" "
                             "from=\"p.posY\" to=\"q.posY\" dur=\"2s\"/></rect>");
}

void TestSvgDocument::pointBindingReadsAsTheSubstitutedText()
{
    // The binding replaces references in copies of the key texts the working
    // DOM holds; a text with a character reference is bound against a parse
    // of the substituted text instead. Both read the same keys.
    QFETCH(QString, body);
    SvgDocument inPlace = DocumentLoader::load(svg(body));
    // The desc adds only the character reference that selects the other route and has no part in
    // the animated values.
    SvgDocument reparsed = DocumentLoader::load(svg(QStringLiteral("<desc>&#x41;</desc>") + body));
    // The differing parse counts prove that the two documents really took different routes.
    // Without these checks the comparison below could be between two results of the same route.
    QCOMPARE(inPlace.domParses(), 1);
    QCOMPARE(reparsed.domParses(), 2);
    // Without this, two empty lists would have equal sizes and the loop would compare nothing.
    QVERIFY(!inPlace.attributes().isEmpty());
    QCOMPARE(inPlace.attributes().size(), reparsed.attributes().size());
    for (int i = 0; i < inPlace.attributes().size(); ++i) {
        // Covers the start, two points inside a 1 s animation, its exact end and a time beyond it.
        for (int t : {0, 250, 500, 1000, 1500}) {
            const QString value = inPlace.attributes().at(i)->valueAt(t);
            QVERIFY2(!value.isEmpty(), qPrintable(QString::number(t)));
            QCOMPARE(value, reparsed.attributes().at(i)->valueAt(t));
        }
    }
    // Binding again leaves the DOM as it was, references included, and
    // neither parses nor writes.
    const QString before = inPlace.dom().toString();
    // Unchanged text says something about binding only if references are there to be lost, so
    // their presence is checked first.
    QVERIFY(before.contains(QStringLiteral(".posX")));
    inPlace.bindAdjustablePoints();
    QCOMPARE(inPlace.dom().toString(), before);
    QCOMPARE(inPlace.domParses(), 1);
    QCOMPARE(inPlace.serialisations(), 0);
}

void TestSvgDocument::valueEditsWriteTheSourceOnceWhenRead()
{
    // Style edits mark the DOM changed; the source is written when read, with
    // the bytes that saving after every edit gives.
    const QString text = svg(QStringLiteral("<rect width=\"10\" height=\"10\" fill=\"red\" fill-opacity=\"1\" "
                                            "stroke=\"blue\"/><circle r=\"3\" fill=\"green\"/>"),
                             QStringLiteral("stroke=\"black\" viewBox=\"0 0 100 50\""));
    // The names are chosen so that stroke occurs on both the root and the rect, and fill on both
    // the rect and the circle.
    const QStringList names = {QStringLiteral("fill"), QStringLiteral("fill-opacity"), QStringLiteral("stroke")};
    const QVector<QPair<QString, QString>> edits = {{QStringLiteral("fill"), QStringLiteral("#00ff00")},
                                                     {QStringLiteral("fill-opacity"), QStringLiteral("0.5")},
                                                     {QStringLiteral("stroke"), QStringLiteral("#123456")}};

    // The reference document saves after each of the three edits. Each document gets its own
    // StyleState, so the edits of one can't show up in the other.
    SvgDocument eager = DocumentLoader::load(text);
    StyleState eagerStyle;
    StyleRegistry::registerStyleAttributes(eager, eagerStyle, names);
    for (const auto &edit : edits) {
        StyleRegistry::setStyleAttribute(eager, eagerStyle, edit.first, edit.second, QString());
        eager.saveDom();
    }

    SvgDocument lazy = DocumentLoader::load(text);
    StyleState lazyStyle;
    StyleRegistry::registerStyleAttributes(lazy, lazyStyle, names);
    for (const auto &edit : edits)
        StyleRegistry::setStyleAttribute(lazy, lazyStyle, edit.first, edit.second, QString());
    // Three edits have been made and nothing has been written yet. This has to be checked before
    // source() is first read, because that read triggers the write.
    QCOMPARE(lazy.serialisations(), 0);
    // The DOM is current before the write.
    QCOMPARE(lazy.firstElement(QStringLiteral("rect")).attribute(QStringLiteral("fill")), QStringLiteral("#00ff00"));
    // This read makes the lazy document write all its pending edits at once, and the bytes must
    // equal those of three separate saves.
    QCOMPARE(lazy.source(), eager.source());
    QCOMPARE(lazy.serialisations(), 1);
    QCOMPARE(TestRendering::frameAt(lazy, 0), TestRendering::frameAt(eager, 0));
    // Still 1 after drawing a frame: the text written for the read above is used again.
    QCOMPARE(lazy.serialisations(), 1);
    // The edits went straight into the DOM that the load had built, so writing the source didn't
    // lead to another parse.
    QCOMPARE(lazy.domParses(), 1);
}

void TestSvgDocument::releasedDomIsParsedAgainWhenRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("editBeforeRelease");

    const QString points = svg(QStringLiteral(
        "<adjustablePoint id=\"p\" posX=\"4\" posY=\"8\"/><rect width=\"p.posX\" height=\"10\" fill=\"red\">"
        "<animate attributeName=\"width\" values=\"p.posX;p.posY;20\" dur=\"1s\"/></rect>"));
    QTest::newRow("points and a point-driven animation") << points << false;
    // The same text as above with a style edit made before the release, so the two rows differ
    // only in whether there is something to write.
    QTest::newRow("an edit still to be written") << points << true;
    // A copy of a DOM keeps of the document type its name alone; so must a
    // copy parsed from the text.
    QTest::newRow("document type")
        << QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1 Tiny//EN\" "
                          "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11-tiny.dtd\">\n")
            + svg(QStringLiteral("<rect width=\"10\" height=\"10\" fill=\"red\"><animate attributeName=\"x\" "
                                 "from=\"0\" to=\"50\" dur=\"1s\"/></rect>"))
        << false;
}

void TestSvgDocument::releasedDomIsParsedAgainWhenRead()
{
    // A document that lets its DOM go reads, writes and frames as one that
    // kept it, and parses the source again only once, when the DOM is next
    // read.
    QFETCH(QString, text);
    QFETCH(bool, editBeforeRelease);
    const QStringList names = {QStringLiteral("fill"), QStringLiteral("posX")};
    // Both documents go through the same edits and only one gives up its DOM. The kept one is the
    // reference for all comparisons below.
    SvgDocument kept = DocumentLoader::load(text);
    SvgDocument released = DocumentLoader::load(text);
    StyleState keptStyle;
    StyleState releasedStyle;
    StyleRegistry::registerStyleAttributes(kept, keptStyle, names);
    StyleRegistry::registerStyleAttributes(released, releasedStyle, names);
    if (editBeforeRelease) {
        StyleRegistry::setStyleAttribute(kept, keptStyle, QStringLiteral("fill"), QStringLiteral("#00ff00"), QString());
        StyleRegistry::setStyleAttribute(released, releasedStyle, QStringLiteral("fill"), QStringLiteral("#00ff00"),
                                         QString());
    }
    // Edits still to be written keep the DOM unless they may be written.
    const int serialisations = released.serialisations();
    // With Keep, a pending edit makes the release refuse and return false. Without one the DOM is
    // let go at this point already.
    QCOMPARE(released.releaseDom(SvgDocument::PendingEdits::Keep), !editBeforeRelease);
    // Holds for both outcomes: Keep must not write, whether it refuses or releases.
    QCOMPARE(released.serialisations(), serialisations);
    // The default argument allows pending edits to be written first, so this succeeds in all rows,
    // including those where the call above already released the DOM.
    QVERIFY(released.releaseDom());
    QCOMPARE(released.source(), kept.source());
    for (int t : {0, 300, 700, 1200})
        QCOMPARE(TestRendering::frameAt(released, t), TestRendering::frameAt(kept, t));
    // A copy can be asked for while the document holds no DOM, and it must match the copy taken
    // from a DOM that was kept.
    QCOMPARE(released.domCopy().toString(), kept.domCopy().toString());
    QCOMPARE(DomWriter::toString(released.domCopy(), 1, DomWriter::AttributeOrder()),
             DomWriter::toString(kept.domCopy(), 1, DomWriter::AttributeOrder()));

    // An edit after the release reads the DOM again, once.
    const int before = released.domParses();
    StyleRegistry::setStyleAttribute(kept, keptStyle, QStringLiteral("fill"), QStringLiteral("#123456"), QString());
    StyleRegistry::setStyleAttribute(released, releasedStyle, QStringLiteral("fill"), QStringLiteral("#123456"),
                                     QString());
    QCOMPARE(released.domParses(), before + 1);
    QCOMPARE(released.source(), kept.source());
    QCOMPARE(TestRendering::frameAt(released, 500), TestRendering::frameAt(kept, 500));
    QCOMPARE(released.dom().toString(), kept.dom().toString());
    // Reading the source, a frame and the DOM after the edit adds no parse: the DOM read for the
    // edit stays with the document.
    QCOMPARE(released.domParses(), before + 1);
}

void TestSvgDocument::loopsDrawAlikeHoursLater_data()
{
    QTest::addColumn<QString>("content");
    // The time in ms after which the drawing repeats. It has to match the durations in the
    // content, as the test computes its frame times from it.
    QTest::addColumn<int>("period");

    // The animation begins at 0 and again at its own end, so it restarts each 250 ms.
    QTest::newRow("self-chained 0.25 s loop")
        << R"(<rect width="10" height="10"><animate id="a" attributeName="x" begin="0s;a.end" dur="0.25s" values="0;20"/></rect>)"
        << 250;
    // a runs for 300 ms, its end starts b for 200 ms, and the end of b starts a again, so the pair
    // repeats after 500 ms.
    QTest::newRow("two animations chained to each other")
        << R"(<rect width="10" height="10"><animate id="a" attributeName="x" begin="0s;b.end" dur="0.3s" values="0;20"/>)"
           R"(<animate id="b" attributeName="y" begin="a.end" dur="0.2s" values="0;20"/></rect>)"
        << 500;
}

void TestSvgDocument::loopsDrawAlikeHoursLater()
{
    QFETCH(QString, content);
    QFETCH(int, period);

    // The loops are loaded with the browser's timing, the model in which begins are not resolved
    // at load.
    const SvgDocument document = DocumentLoader::load(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">)")
                                   + content + QStringLiteral("</svg>"),
                               TimingModel::Browser);
    // From about 7 hours to about 23 days in ms. The largest is near the limit of a 32-bit int,
    // 2,147,483,647, and still leaves room for the phase added below.
    for (const int late : {25000000, 1000000000, 2000000000}) {
        // The start, a third and two thirds of the loop, for a period of 250 that is 0, 83 and
        // 166. Comparing starts alone could miss a drift within the loop.
        for (const int phase : {0, period / 3, period * 2 / 3}) {
            // The reference frame lies in the fifth round, when the chained begins have already
            // taken over from the 0s begin. For a period of 250 and phase 83 it is at 1083 ms.
            const int early = 4 * period + phase;
            // The integer division takes the late time back to the start of a round, so that both
            // frames have the same phase. The late times are already multiples of 250 and 500, but
            // a new row may have a period that doesn't divide them.
            QCOMPARE(TestRendering::frameAt(document, late / period * period + phase), TestRendering::frameAt(document, early));
        }
    }
}

// Supplies main and runs the class. Since a class with Q_OBJECT is defined in this source file and
// not in a header, the moc output has to be included after it.
QTEST_MAIN(TestSvgDocument)
#include "tst_svgdocument.moc"
