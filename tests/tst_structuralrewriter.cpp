#include "document/structuralrewriter.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/svgelement.h"
#include "rendering.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QPainter>
#include <QtTest>


// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestStructuralRewriter : public QObject
{
    Q_OBJECT
private slots:
    void deeplyNestedDocumentLoads();
    void useIndex();
    void defsVisibility_data();
    void defsVisibility();
    void untouchedDocumentKeepsItsBytes_data();
    void untouchedDocumentKeepsItsBytes();
    void hiddenDefinitionHidesItsUses();
    void animatedDefinitionVisibilityReachesItsUses_data();
    void animatedDefinitionVisibilityReachesItsUses();
};

namespace {

const QString SvgOpen = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 20 20\">");
const QString SvgClose = QStringLiteral("</svg>");

QString svg(const QString &body)
{
    return SvgOpen + body + SvgClose;
}

const char *const Uses = R"(<svg xmlns="http://www.w3.org/2000/svg"
     xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 20 20">
  <defs><rect id="a" width="5" height="5"/></defs>
  <use xlink:href="#a"/>
  <g><use xlink:href="#a" x="10"/><use xlink:href="#missing"/></g>
  <use xlink:href="a"/>
  <use xlink:href=""/>
  <use href="#a"/>
  <use xlink:href="#missing" href="#a"/>
</svg>)";

// A red square defined once and shown by two use elements, one at the left
// and one at the right half.
QString twoUses(const QString &definitionAttributes, const QString &definitionContent = QString())
{
    return svg(QStringLiteral("<defs><rect id=\"a\" width=\"10\" height=\"20\" fill=\"red\" ")
               + definitionAttributes + QStringLiteral(">") + definitionContent
               + QStringLiteral("</rect></defs><use xlink:href=\"#a\"/><use xlink:href=\"#a\" x=\"10\"/>"));
}

QImage render(SvgDocument &document, int time)
{
    return TestRendering::renderFrame(document, time, QSize(20, 20));
}

// Whether the left and the right use element are drawn.
QPair<bool, bool> drawnHalves(const QImage &image)
{
    return {image.pixelColor(5, 10).alpha() > 0, image.pixelColor(15, 10).alpha() > 0};
}

QStringList useVisibilities(const SvgDocument &document)
{
    QStringList values;
    const QDomNodeList uses = document.dom().elementsByTagName(QStringLiteral("use"));
    for (int i = 0; i < uses.size(); ++i)
        values.append(uses.item(i).toElement().attribute(QStringLiteral("visibility"), QStringLiteral("-")));
    return values;
}

} // namespace

namespace {

// Depth far beyond what a walk recursing per level could take on a small stack.
const int Depth = 20000;

QString nested(const QString &inner)
{
    QString text;
    text.reserve(Depth * 7 + inner.size());
    for (int i = 0; i < Depth; ++i)
        text += QStringLiteral("<g>");
    text += inner;
    for (int i = 0; i < Depth; ++i)
        text += QStringLiteral("</g>");
    return text;
}

} // namespace

void TestStructuralRewriter::deeplyNestedDocumentLoads()
{
    // Deep content inside defs (walked for visibility) and a deep use element (indexed).
    const QString definition = QStringLiteral("<rect id=\"a\" width=\"20\" height=\"20\"/>");
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<defs>") + nested(definition) + QStringLiteral("</defs>")
                             + nested(QStringLiteral("<use xlink:href=\"#a\"/>"))));
    const SvgDocument::ElementList uses = document.useIndex().value(QStringLiteral("a"));
    QCOMPARE(uses.size(), 1);
    QCOMPARE(uses.first()->path().size(), Depth + 1);
    QCOMPARE(uses.first()->node(document.dom().documentElement()).nodeName(), QStringLiteral("use"));
}

void TestStructuralRewriter::useIndex()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(Uses));
    const SvgDocument::UseIndex &index = document.useIndex();
    // Bare ids and empty references are not indexed; an id naming no element
    // is, and a plain href counts where xlink:href is absent.
    QCOMPARE(index.keys(), (QStringList{"a", "missing"}));
    const SvgDocument::ElementList &a = index.value(QStringLiteral("a"));
    QCOMPARE(a.size(), 3);
    // Document order; whitespace text nodes are not kept by the DOM.
    QCOMPARE(a.at(0)->pathKey(), QStringLiteral("1"));
    QCOMPARE(a.at(1)->pathKey(), QStringLiteral("20"));
    QCOMPARE(a.at(2)->pathKey(), QStringLiteral("5"));
    const SvgDocument::ElementList &missing = index.value(QStringLiteral("missing"));
    QCOMPARE(missing.size(), 2);
    QCOMPARE(missing.first()->pathKey(), QStringLiteral("21"));
    QCOMPARE(missing.last()->pathKey(), QStringLiteral("6"));
    QCOMPARE(a.at(1)->node(document.dom().documentElement()).toElement().attribute(QStringLiteral("x")),
             QStringLiteral("10"));
}

void TestStructuralRewriter::defsVisibility_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("visibilities");

    QTest::newRow("hidden definition") << twoUses(QStringLiteral("visibility=\"hidden\""))
                                       << QStringList{"hidden", "hidden"};
    QTest::newRow("visible definition") << twoUses(QStringLiteral("visibility=\"visible\""))
                                        << QStringList{"visible", "visible"};
    QTest::newRow("anything but visible hides") << twoUses(QStringLiteral("visibility=\"Visible\""))
                                                << QStringList{"hidden", "hidden"};
    QTest::newRow("nested in a defs group")
        << svg(QStringLiteral("<defs><g><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"collapse\"/></g></defs>"
                              "<use xlink:href=\"#a\"/>"))
        << QStringList{"hidden"};
    QTest::newRow("a use under a group with visibility is left alone")
        << svg(QStringLiteral("<defs><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/></defs>"
                              "<g visibility=\"visible\"><use xlink:href=\"#a\"/></g><use xlink:href=\"#a\"/>"))
        << QStringList{"-", "hidden"};
    QTest::newRow("a definition's visibility overrides the use's own")
        << svg(QStringLiteral("<defs><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"visible\"/></defs>"
                              "<use xlink:href=\"#a\" visibility=\"hidden\"/>"))
        << QStringList{"visible"};
    QTest::newRow("two definitions with one id: the later one is written last")
        << svg(QStringLiteral("<defs><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"visible\"/></defs>"
                              "<use xlink:href=\"#a\"/><use xlink:href=\"#a\"/>"
                              "<defs><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/></defs>"))
        << QStringList{"hidden", "hidden"};
    QTest::newRow("plain href")
        << svg(QStringLiteral("<defs><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/></defs>"
                              "<use href=\"#a\"/>"))
        << QStringList{"hidden"};
    QTest::newRow("outside defs nothing is carried over")
        << svg(QStringLiteral("<rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/>"
                              "<use xlink:href=\"#a\"/>"))
        << QStringList{"-"};
}

void TestStructuralRewriter::defsVisibility()
{
    QFETCH(QString, text);
    QFETCH(QStringList, visibilities);
    SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(useVisibilities(document), visibilities);
    // What the DOM holds is what the source holds: the next step re-parses it.
    QDomDocument reparsed;
    reparsed.setContent(document.source());
    QCOMPARE(reparsed.toString(1), document.dom().toString(1));
}

void TestStructuralRewriter::untouchedDocumentKeepsItsBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no defs") << svg(QStringLiteral(
        "<rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/> <use xlink:href=\"#a\"/>"));
    QTest::newRow("no use") << svg(QStringLiteral(
        "<defs> <rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/></defs>"));
    QTest::newRow("definition without visibility") << twoUses(QString());
    QTest::newRow("use without #") << svg(QStringLiteral(
        "<defs><rect id=\"a\" width=\"1\" height=\"1\" visibility=\"hidden\"/></defs>  <use xlink:href=\"a\"/>"));
}

void TestStructuralRewriter::untouchedDocumentKeepsItsBytes()
{
    QFETCH(QString, text);
    SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(document.source(), text.toUtf8());
}

void TestStructuralRewriter::hiddenDefinitionHidesItsUses()
{
    // Qt's renderer draws a hidden definition through a use element: the
    // visibility has to reach the use elements themselves.
    SvgDocument shown = DocumentLoader::load(twoUses(QString()));
    QCOMPARE(drawnHalves(render(shown, 0)), qMakePair(true, true));
    SvgDocument hidden = DocumentLoader::load(twoUses(QStringLiteral("visibility=\"hidden\"")));
    QCOMPARE(drawnHalves(render(hidden, 0)), qMakePair(false, false));
}

void TestStructuralRewriter::animatedDefinitionVisibilityReachesItsUses_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("before the animation: base text") << 0 << false;
    QTest::newRow("active") << 1500 << true;
    QTest::newRow("after the end: base text again") << 4000 << false;
}

void TestStructuralRewriter::animatedDefinitionVisibilityReachesItsUses()
{
    QFETCH(int, time);
    QFETCH(bool, drawn);
    SvgDocument document = DocumentLoader::load(twoUses(QStringLiteral("visibility=\"hidden\""),
                                 QStringLiteral("<animate attributeName=\"visibility\" from=\"visible\" "
                                                "to=\"visible\" begin=\"1s\" dur=\"2s\"/>")));
    QCOMPARE(drawnHalves(render(document, time)), qMakePair(drawn, drawn));
    // The definition keeps its own text; only the use elements change.
    QCOMPARE(document.dom().elementsByTagName(QStringLiteral("rect")).item(0).toElement().attribute(
                 QStringLiteral("visibility")),
             QStringLiteral("hidden"));
}

QTEST_MAIN(TestStructuralRewriter)
#include "tst_structuralrewriter.moc"
