/*
 * Checks the wrapper document that erases a picture with its clip shapes, first as a DOM and then
 * as painted pixels. ClipDocumentBuilder copies the children of the clipPath elements under a bare
 * root, and the first tests inspect that tree. The later tests paint a TinySvgItem with a red band
 * and look at the alpha values: under a clip shape the band becomes transparent, elsewhere it
 * stays. They also cover references into the main document, animation and adjustable points.
 */
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/treewalker.h"
#include "rendering/clipdocumentbuilder.h"

#include <tinysvg/tinysvgitem.h>

#include "rendering.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <algorithm>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestClipDocument : public QObject
{
    Q_OBJECT
private slots:
    void noClipPathNoWrapper();
    void wrapperRootKeepsOnlySizeAndNamespaces();
    void wrapperGathersClipContent_data();
    void wrapperGathersClipContent();
    void clipShapeErasesMainPicture_data();
    void clipShapeErasesMainPicture();
    void clipUseShowsMainDefinitions_data();
    void clipUseShowsMainDefinitions();
    void animatedClipShapeErasesMovingRegion_data();
    void animatedClipShapeErasesMovingRegion();
    void clipShapeFollowsAdjustablePoints();
};

namespace {

// Gives a picture of 100 by 20 units. The xlink prefix is not declared here, so a test that uses
// xlink:href has to write its own root element.
QString svg(const QString &body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 20\">") + body
        + QStringLiteral("</svg>");
}

// Mixes the attributes a wrapper root keeps with ones it must drop. The capitalised Width is there
// to show that names are compared with regard to case.
const char *const RootAttributes = R"(<svg xmlns="http://www.w3.org/2000/svg"
    xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="http://www.w3.org/2000/svg" version="1.1"
    width="200" height="40" viewBox="0 0 100 20" id="root" fill="red" style="opacity:0.5" x="3" Width="9">
  <clipPath id="c"><rect width="10" height="10"/></clipPath>
</svg>)";

// A red band over the whole rectangle, clipped by the shape \a clip.
QString clippedBand(const QString &clip)
{
    return svg(QStringLiteral("<defs><clipPath id=\"c\">") + clip
               + QStringLiteral("</clipPath></defs>"
                                "<rect width=\"100\" height=\"20\" fill=\"red\" clip-path=\"url(#c)\"/>"));
}

// Lists direct children only, in document order and with node kinds other than elements included,
// for example "#comment".
QStringList childNames(const QDomNode &node)
{
    QStringList names;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        names.append(child.nodeName());
    return names;
}

// A node and its subtree as text, attributes sorted by name (the DOM keeps
// them in no fixed order).
QString describe(const QDomNode &subtree)
{
    QString text;
    // Each visited node opens one parenthesis that stays open while its descendants are written. A
    // clipPath with id c around an empty rect gives "clipPath[id=c](rect[]())".
    int open = 0; // parentheses opened for the chain of the walk
    for (TreeWalker walk(subtree); !walk.atEnd(); walk.next()) {
        // Closes the nodes the walk has left. After a first child at depth 1 two are open; a
        // sibling at depth 1 closes one, so it is written beside the first child and not inside
        // it.
        for (; open > walk.depth(); --open)
            text += QLatin1Char(')');
        const QDomNode &node = walk.node();
        QStringList attributes;
        const QDomNamedNodeMap map = node.attributes();
        // Nodes that are not elements have no attributes, so the loop does nothing for comments
        // and text.
        for (int i = 0; i < map.size(); ++i)
            attributes.append(map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue());
        std::sort(attributes.begin(), attributes.end());
        // The node value is empty for elements but holds the wording of comments and text, so
        // these are compared too.
        text += node.nodeName() + QLatin1Char('[') + attributes.join(QLatin1Char(' ')) + QLatin1Char(']')
            + node.nodeValue() + QLatin1Char('(');
        ++open;
    }
    // The walk ends without closing the last chain of nodes, from the deepest one up to the start.
    for (; open > 0; --open)
        text += QLatin1Char(')');
    return text;
}

using TestRendering::paintItem;

// The x range [first, last] of erased (transparent) pixels along the middle
// row, or (-1, -1) when nothing is erased.
QPair<int, int> erasedSpan(const QImage &image)
{
    // One row is enough, since the erasers in these tests cover the full height of the picture.
    const int y = image.height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // A small remainder of alpha still counts as erased, while a half-erased pixel of about
        // 128 does not.
        if (image.pixelColor(x, y).alpha() < 20) {
            // The first hit is kept and the last one moves on, so the span runs from the outermost
            // transparent pixel on the left to the one on the right.
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

} // namespace

// Two cases that differ in the result: without the word clipPath in the text no wrapper is built,
// so a caller must expect null.
void TestClipDocument::noClipPathNoWrapper()
{
    SvgDocument plain = DocumentLoader::load(svg(QStringLiteral("<rect width=\"10\" height=\"10\"/>")));
    QVERIFY(!ClipDocumentBuilder::buildClipDocument(plain));

    // The gate matched only inside a comment: the wrapper is empty and erases nothing.
    SvgDocument commented = DocumentLoader::load(svg(QStringLiteral("<!-- <clipPath> --><rect width=\"10\" height=\"10\"/>")));
    const std::shared_ptr<SvgDocument> wrapper = ClipDocumentBuilder::buildClipDocument(commented);
    QVERIFY(wrapper);
    QVERIFY(!wrapper->dom().documentElement().hasChildNodes());
}

// Presentation attributes such as fill and style would act on the copied clip shapes if they
// stayed on the wrapper's root, so only size, version and namespaces may pass.
void TestClipDocument::wrapperRootKeepsOnlySizeAndNamespaces()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(RootAttributes));
    const std::shared_ptr<SvgDocument> wrapper = ClipDocumentBuilder::buildClipDocument(document);
    QVERIFY(wrapper);
    const QDomNamedNodeMap attributes = wrapper->dom().documentElement().attributes();
    QStringList names;
    for (int i = 0; i < attributes.size(); ++i)
        names.append(attributes.item(i).nodeName());
    // The DOM keeps attributes in no fixed order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (QStringList{"height", "version", "viewBox", "width", "xmlns", "xmlns:svg", "xmlns:xlink"}));
    // The same rectangle puts the erasing shapes over the same coordinates as the main picture.
    QCOMPARE(wrapper->rect(), document.rect());
    // The main document is not changed by building its wrapper.
    QCOMPARE(document.dom().documentElement().attribute(QStringLiteral("id")), QStringLiteral("root"));
}

void TestClipDocument::wrapperGathersClipContent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("children");

    QTest::newRow("rect and circle, in order")
        << svg(QStringLiteral("<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/><circle r=\"3\"/></clipPath>"))
        << QStringList{"rect", "circle"};
    // Content is gathered wherever a clipPath stands, at whatever depth, and joined under one root
    // without any grouping.
    QTest::newRow("two clip paths, one inside defs, in document order")
        << svg(QStringLiteral("<defs><clipPath id=\"a\"><rect width=\"5\" height=\"5\"/></clipPath></defs>"
                              "<g><clipPath id=\"b\"><path d=\"M0 0h5v5z\"/><circle r=\"3\"/></clipPath></g>"))
        << QStringList{"rect", "path", "circle"};
    QTest::newRow("every node kind is copied")
        << svg(QStringLiteral("<clipPath id=\"c\"><!-- note --><rect width=\"5\" height=\"5\"/></clipPath>"))
        << QStringList{"#comment", "rect"};
    // The outer clip path gives its children, the inner clipPath and the circle, and then the
    // inner one, found as a clip path itself, gives its rect once more.
    QTest::newRow("a nested clip path is copied again on its own")
        << svg(QStringLiteral("<clipPath id=\"o\"><clipPath id=\"i\"><rect width=\"5\" height=\"5\"/></clipPath>"
                              "<circle r=\"3\"/></clipPath>"))
        << QStringList{"clipPath", "circle", "rect"};
    // With a document type the root element is not the first node of the document, which must not
    // confuse the search for clip paths or the root of the wrapper.
    QTest::newRow("with a document type")
        << QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                          "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">")
            + svg(QStringLiteral("<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath>"))
        << QStringList{"rect"};
    // A wrapper is still expected here, only without children; the rect outside the clip path must
    // not get in.
    QTest::newRow("an empty clip path contributes nothing")
        << svg(QStringLiteral("<clipPath id=\"c\"/><rect width=\"5\" height=\"5\"/>")) << QStringList{};
}

void TestClipDocument::wrapperGathersClipContent()
{
    QFETCH(QString, text);
    QFETCH(QStringList, children);
    SvgDocument document = DocumentLoader::load(text);
    const std::shared_ptr<SvgDocument> wrapper = ClipDocumentBuilder::buildClipDocument(document);
    QVERIFY(wrapper);
    const QDomElement root = wrapper->dom().documentElement();
    // Names and order are checked here, the contents of the copies below.
    QCOMPARE(childNames(root), children);

    // Each copied element is a deep copy of an original child of a clip path,
    // attributes and descendants included.
    QStringList originals;
    // Finds nested clip paths as well, which the row with one clip path inside another needs.
    const QDomNodeList clipPaths = document.dom().elementsByTagName(QStringLiteral("clipPath"));
    for (int i = 0; i < clipPaths.size(); ++i) {
        for (QDomNode original = clipPaths.item(i).firstChild(); !original.isNull(); original = original.nextSibling())
            originals.append(describe(original));
    }
    for (QDomNode copy = root.firstChild(); !copy.isNull(); copy = copy.nextSibling())
        QVERIFY2(originals.contains(describe(copy)), qPrintable(describe(copy)));
}

// Alpha values are those expected in the left and the right half of the band.
void TestClipDocument::clipShapeErasesMainPicture_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<int>("leftAlpha");
    QTest::addColumn<int>("rightAlpha");
    QTest::newRow("opaque shape erases")
        << QStringLiteral("<rect width=\"50\" height=\"20\"/>") << 0 << 255;
    // An opacity of 0.5 takes away half of 255, about 128; the test allows 2 levels for rounding.
    QTest::newRow("half-transparent shape erases half")
        << QStringLiteral("<rect width=\"50\" height=\"20\" fill-opacity=\"0.5\"/>") << 128 << 255;
    // The shapes meet at x = 50, so together they erase both halves.
    QTest::newRow("two clip shapes")
        << QStringLiteral("<rect width=\"50\" height=\"20\"/><rect x=\"50\" width=\"50\" height=\"20\"/>") << 0 << 0;
}

void TestClipDocument::clipShapeErasesMainPicture()
{
    QFETCH(QString, clip);
    QFETCH(int, leftAlpha);
    QFETCH(int, rightAlpha);
    TinySvgItem item(clippedBand(clip));
    const QImage image = paintItem(item);
    // The sample points lie in the middle of each half, far from the edge at x = 50 and its
    // anti-aliasing.
    QVERIFY(qAbs(image.pixelColor(25, 10).alpha() - leftAlpha) <= 2);
    QCOMPARE(image.pixelColor(75, 10).alpha(), rightAlpha);
    // A fully transparent pixel has no colour worth comparing.
    if (rightAlpha)
        QCOMPARE(image.pixelColor(75, 10), QColor(Qt::red));
}

// The referenced shapes stand outside the clip path, so they are not among the copied children and
// the use elements have to find them in the main document. Each row describes the same eraser, x 0
// to 50.
void TestClipDocument::clipUseShowsMainDefinitions_data()
{
    QTest::addColumn<QString>("definitions");
    QTest::addColumn<QString>("clip");
    QTest::newRow("use of a shape") << QStringLiteral("<rect id=\"left\" width=\"50\" height=\"20\"/>")
                                    << QStringLiteral("<use href=\"#left\"/>");
    // The shape is 25 wide; one use shows it at 0 and the other at 25, and side by side they cover
    // 0 to 50.
    QTest::newRow("use of a use, xlink:href")
        << QStringLiteral("<rect id=\"shape\" width=\"25\" height=\"20\"/><use id=\"left\" xlink:href=\"#shape\"/>"
                          "<use id=\"right\" xlink:href=\"#shape\" x=\"25\"/>")
        << QStringLiteral("<use xlink:href=\"#left\"/><use xlink:href=\"#right\"/>");
    // The viewBox of 5 by 2 is shown at 50 by 20, a scale of 10.
    QTest::newRow("use of a symbol")
        << QStringLiteral("<symbol id=\"left\" viewBox=\"0 0 5 2\"><rect width=\"5\" height=\"2\"/></symbol>")
        << QStringLiteral("<use href=\"#left\" width=\"50\" height=\"20\"/>");
}

void TestClipDocument::clipUseShowsMainDefinitions()
{
    QFETCH(QString, definitions);
    QFETCH(QString, clip);
    TinySvgItem item(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                    "viewBox=\"0 0 100 20\"><defs>")
                     + definitions + QStringLiteral("<clipPath id=\"c\">") + clip
                     + QStringLiteral("</clipPath></defs><rect width=\"100\" height=\"20\" fill=\"red\" "
                                      "clip-path=\"url(#c)\"/></svg>"));
    const QImage image = paintItem(item);
    // Pixels are counted from 0, so an eraser 50 wide ends at pixel 49.
    QCOMPARE(erasedSpan(image), qMakePair(0, 49));
}

// The eraser moves 10 units a second: at 4000 ms it starts at 40, and with a width of 50 its last
// pixel is 89.
void TestClipDocument::animatedClipShapeErasesMovingRegion_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("start") << 0 << 0 << 49;
    QTest::newRow("half way") << 2500 << 25 << 74;
    QTest::newRow("near the end") << 4000 << 40 << 89;
}

void TestClipDocument::animatedClipShapeErasesMovingRegion()
{
    QFETCH(int, time);
    QFETCH(int, first);
    QFETCH(int, last);
    // The eraser slides from x = 0 to x = 50 over five seconds.
    TinySvgItem item(clippedBand(QStringLiteral(
        "<rect x=\"0\" width=\"50\" height=\"20\">"
        "<animate attributeName=\"x\" from=\"0\" to=\"50\" begin=\"0s\" dur=\"5s\" fill=\"freeze\"/></rect>")));
    // The time has to be set before painting, since the clip shapes must follow the item's clock
    // just as the main picture does.
    item.setCurrentTime(time);
    QCOMPARE(erasedSpan(paintItem(item)), qMakePair(first, last));
}

void TestClipDocument::clipShapeFollowsAdjustablePoints()
{
    // The eraser's width is the point's x: it reads the point where it is
    // loaded, follows a move, and an item loaded from the edited text
    // erases the same.
    TinySvgItem item(svg(QStringLiteral("<adjustablePoint id=\"p\" posX=\"30\" posY=\"10\"/><defs><clipPath id=\"c\">"
                                        "<rect width=\"p.posX\" height=\"20\"/></clipPath></defs><rect width=\"100\" "
                                        "height=\"20\" fill=\"red\" clip-path=\"url(#c)\"/>")));
    // The point's posX of 30 is the width, so pixels 0 to 29 are gone.
    QCOMPARE(erasedSpan(paintItem(item)), qMakePair(0, 29));
    // Index 0 is the only adjustable point of this picture; the item is not loaded again before
    // the next check.
    item.setAdjustablePointPos(0, QPointF(70, 10));
    QCOMPARE(erasedSpan(paintItem(item)), qMakePair(0, 69));
    // The text written out must carry the moved point, as the second item knows nothing but that
    // text.
    TinySvgItem edited(item.toSvgText());
    QCOMPARE(erasedSpan(paintItem(edited)), qMakePair(0, 69));
}

QTEST_MAIN(TestClipDocument)
#include "tst_clipdocument.moc"
