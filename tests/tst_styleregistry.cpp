#include "attributes/adjustableattribute.h"
#include "document/structuralrewriter.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/svgelement.h"
#include "dom/treewalker.h"
#include "styling/paintvalue.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtTest>

#include <algorithm>
#include <random>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestStyleRegistry : public QObject
{
    Q_OBJECT
private slots:
    void exclusions_data();
    void exclusions();
    void everyListedNameHasAnEntry();
    void setterWritesOnlyRegisteredOccurrences();
    void idFilter();
    void nothingWrittenMeansNothingSaved_data();
    void nothingWrittenMeansNothingSaved();
    void overridePaint_data();
    void overridePaint();
    void locatingManyElementsMatchesLocatingEach();
};

namespace {

const QStringList ItemNames = {QStringLiteral("fill"),         QStringLiteral("fill-opacity"),
                               QStringLiteral("stroke"),       QStringLiteral("stroke-width"),
                               QStringLiteral("stroke-opacity"), QStringLiteral("posX"),
                               QStringLiteral("posY")};

QString svg(const QString &body, const QString &rootAttributes = QString())
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\" %1>%2</svg>")
        .arg(rootAttributes, body);
}

// Retain markers as ids, each on an element that carries all five paint attributes.
const char *const RetainPrefixes = R"svg(
  <rect id="a_RETAINfill-opacity" fill="#ff0000" fill-opacity="0.5" stroke="#0000ff" stroke-width="2" stroke-opacity="1"/>
  <rect id="b_retainStroke-Width" fill="#ff0000" fill-opacity="0.5" stroke="#0000ff" stroke-width="2" stroke-opacity="1"/>
  <rect id="c_retainstroke-opacity" fill="#ff0000" fill-opacity="0.5" stroke="#0000ff" stroke-width="2" stroke-opacity="1"/>
  <adjustablePoint id="d_retainposX" posX="1" posY="2"/>
)svg";

// Paint keywords; the ids name the value. The comment and the nesting make paths non-trivial.
const char *const PaintValues = R"svg(
  <!-- keywords are case-sensitive -->
  <g visibility="visible"><defs>
    <rect id="url" fill="url(#g1)" stroke="url(#g1)"/>
    <rect id="none" fill="none" stroke="none" fill-opacity="0.5"/>
  </defs></g>
  <rect id="currentColor" fill="currentColor" stroke="currentColor"/>
  <rect id="inherit" fill="inherit" stroke="inherit"/>
  <rect id="None" fill="None" stroke="None"/>
  <rect id="URL" fill="URL(#g1)" stroke="URL(#g1)"/>
  <rect id="empty" fill="" stroke=""/>
  <rect id="style" style="fill:red;stroke:blue"/>
)svg";

const char *const Animations = R"svg(
  <rect id="shape" fill="#ff0000" x="0" width="1" height="1">
    <animate id="animate" attributeName="x" to="5" dur="1s" fill="freeze"/>
    <animateColor id="animateColor" attributeName="fill" to="#00ff00" dur="1s" fill="freeze"/>
    <animateTransform id="animateTransform" attributeName="transform" type="scale" from="1" to="2" dur="1s" fill="freeze"/>
    <animateMotion id="animateMotion" path="M0 0 L1 1" dur="1s" fill="freeze"/>
  </rect>
)svg";

const char *const ClipPaths = R"svg(
  <defs><clipPath id="clip"><g>
    <path id="clipped" d="M0 0 H5 V5 Z" fill="#ff0000" fill-opacity="1" stroke="#0000ff" stroke-width="1" stroke-opacity="1"/>
    <adjustablePoint id="clippedPoint" posX="1" posY="2"/>
  </g></clipPath></defs>
  <path id="free" d="M0 0 H5 V5 Z" fill="#ff0000" stroke-width="1" clip-path="url(#clip)"/>
)svg";

// What the registry holds for \a name: each occurrence's element id, or its tag when it has none.
QStringList registered(const SvgDocument &document, const StyleState &style, const QString &name)
{
    const QDomElement root = document.dom().documentElement();
    QStringList names;
    for (const auto &occurrence : style.occurrences.value(name)) {
        const QDomElement element = occurrence->element().node(root).toElement();
        names.append(element.hasAttribute(QStringLiteral("id")) ? element.attribute(QStringLiteral("id"))
                                                                : element.tagName());
    }
    return names;
}

} // namespace

void TestStyleRegistry::exclusions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    const QString prefixes = svg(QString::fromUtf8(RetainPrefixes));
    QTest::newRow("retain marker, any case")
        << svg(QStringLiteral("<rect id=\"shape_RetainFill\" fill=\"#ff0000\" stroke=\"#0000ff\"/>"))
        << "fill" << QStringList();
    QTest::newRow("retain marker protects only its own name")
        << svg(QStringLiteral("<rect id=\"shape_RetainFill\" fill=\"#ff0000\" stroke=\"#0000ff\"/>"))
        << "stroke" << QStringList{"shape_RetainFill"};
    QTest::newRow("prefix: retainfill-opacity also protects fill")
        << prefixes << "fill" << QStringList{"b_retainStroke-Width", "c_retainstroke-opacity"};
    QTest::newRow("prefix: fill-opacity")
        << prefixes << "fill-opacity" << QStringList{"b_retainStroke-Width", "c_retainstroke-opacity"};
    QTest::newRow("prefix: retainstroke-* also protect stroke")
        << prefixes << "stroke" << QStringList{"a_RETAINfill-opacity"};
    QTest::newRow("prefix: stroke-width")
        << prefixes << "stroke-width" << QStringList{"a_RETAINfill-opacity", "c_retainstroke-opacity"};
    QTest::newRow("prefix: stroke-opacity")
        << prefixes << "stroke-opacity" << QStringList{"a_RETAINfill-opacity", "b_retainStroke-Width"};
    QTest::newRow("retainposX keeps posX") << prefixes << "posX" << QStringList();
    QTest::newRow("retainposX leaves posY") << prefixes << "posY" << QStringList{"d_retainposX"};

    const QString paints = svg(QString::fromUtf8(PaintValues));
    QTest::newRow("fill keywords, case-sensitive") << paints << "fill" << QStringList{"None", "URL", "empty"};
    QTest::newRow("stroke keywords, case-sensitive") << paints << "stroke" << QStringList{"None", "URL", "empty"};
    QTest::newRow("opacity beside a none fill") << paints << "fill-opacity" << QStringList{"none"};

    QTest::newRow("fill of animation elements") << svg(QString::fromUtf8(Animations)) << "fill"
                                                << QStringList{"shape"};

    const QString clips = svg(QString::fromUtf8(ClipPaths));
    for (const QString &name : QStringList{"fill", "stroke", "stroke-width", "stroke-opacity", "fill-opacity"}) {
        QStringList expected;
        if (name == QLatin1String("fill") || name == QLatin1String("stroke-width"))
            expected << "free";
        QTest::newRow(qPrintable("clip path: " + name)) << clips << name << expected;
    }
    QTest::newRow("clip path: posX still counts") << clips << "posX" << QStringList{"clippedPoint"};
    QTest::newRow("clip path: posY still counts") << clips << "posY" << QStringList{"clippedPoint"};

    QTest::newRow("root element and elements without id")
        << svg(QStringLiteral("<rect fill=\"#ff0000\"/><g><circle r=\"1\" fill=\"#00ff00\"/></g>"),
               QStringLiteral("fill=\"#0000ff\""))
        << "fill" << QStringList{"svg", "rect", "circle"};
}

void TestStyleRegistry::exclusions()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    SvgDocument document = DocumentLoader::load(text);
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, ItemNames);
    QCOMPARE(registered(document, style, name), expected);

    // The registry works out locators in a walk of its own: they must agree
    // with what SvgElement finds for the same node.
    const QDomElement root = document.dom().documentElement();
    for (const auto &occurrence : style.occurrences.value(name)) {
        const SvgElement &located = occurrence->element();
        const SvgElement walked(located.node(root), root);
        QCOMPARE(located.path(), walked.path());
        QCOMPARE(located.pathKey(), walked.pathKey());
        QCOMPARE(located.underVisibility(), walked.underVisibility());
        QCOMPARE(located.inDefs(), walked.inDefs());
        QCOMPARE(located.id(), walked.id());
        QCOMPARE(occurrence->id(), walked.id());
        QCOMPARE(occurrence->value(), located.node(root).toElement().attribute(name));
    }
}

void TestStyleRegistry::everyListedNameHasAnEntry()
{
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<rect id=\"a\" fill=\"#ff0000\"/>")));
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, {"fill", "opacity", "fill"});
    QCOMPARE(style.occurrences.keys(), QStringList({"fill", "opacity"}));
    QCOMPARE(registered(document, style, "fill"), QStringList{"a"});
    QVERIFY(style.occurrences.value("opacity").isEmpty());

    // Re-registration replaces the index and reads the saved overrides.
    StyleRegistry::setStyleAttribute(document, style, "fill", "none", QString());
    StyleRegistry::registerStyleAttributes(document, style, ItemNames);
    QVERIFY(registered(document, style, "fill").isEmpty());
    QVERIFY(!style.occurrences.contains("opacity"));
}

void TestStyleRegistry::setterWritesOnlyRegisteredOccurrences()
{
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral(
        "<rect id=\"a\" fill=\"#000000\"/><rect id=\"b\" fill=\"none\"/><rect id=\"c\" fill=\"#111111\"/>"
        "<rect id=\"c_retainFill\" fill=\"#222222\"/>")));
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, ItemNames);
    StyleRegistry::setStyleAttribute(document, style, "fill", "#ff0000", QString());

    // The change is in the saved source, not only in the working DOM.
    QDomDocument saved;
    QVERIFY(saved.setContent(document.source()));
    QStringList fills;
    const QDomNodeList rects = saved.elementsByTagName("rect");
    for (int i = 0; i < rects.size(); ++i)
        fills << rects.item(i).toElement().attribute("fill");
    QCOMPARE(fills, QStringList({"#ff0000", "none", "#ff0000", "#222222"}));
}

void TestStyleRegistry::idFilter()
{
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral(
        "<adjustablePoint id=\"p1\" posX=\"1\" posY=\"1\"/><adjustablePoint id=\"P1\" posX=\"1\" posY=\"1\"/>"
        "<adjustablePoint id=\"p10\" posX=\"1\" posY=\"1\"/><adjustablePoint id=\"p1\" posX=\"1\" posY=\"1\"/>")));
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, ItemNames);
    StyleRegistry::setStyleAttribute(document, style, "posX", "7.50", "p1");

    QStringList xs;
    const QDomNodeList points = document.elementsByTagName("adjustablePoint");
    for (int i = 0; i < points.size(); ++i)
        xs << points.item(i).toElement().attribute("posX");
    QCOMPARE(xs, QStringList({"7.50", "1", "1", "7.50"}));
}

void TestStyleRegistry::nothingWrittenMeansNothingSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    QTest::newRow("unregistered name") << "opacity" << QString() << "0.5";
    QTest::newRow("registered, no occurrence") << "stroke" << QString() << "0.5";
    QTest::newRow("id matches nothing") << "fill" << "nobody" << "0.5";
    QTest::newRow("every occurrence holds the value") << "fill" << QString() << "#000000";
}

void TestStyleRegistry::nothingWrittenMeansNothingSaved()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, value);
    // Saving would reformat this text, so any save shows in the source bytes.
    SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<rect   id=\"a\"   fill=\"#000000\"   opacity=\"1\"/>")));
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, ItemNames);
    const QByteArray before = document.source();
    StyleRegistry::setStyleAttribute(document, style, name, value, id);
    QCOMPARE(document.source(), before);
}

void TestStyleRegistry::overridePaint_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("expected"); // the fill afterwards; "-" when absent

    QTest::newRow("colour replaced") << "<rect fill=\"#ff0000\"/>" << QColor(0, 255, 0) << "#00ff00";
    QTest::newRow("absent attribute is written") << "<rect/>" << QColor(0, 255, 0) << "#00ff00";
    QTest::newRow("alpha dropped") << "<rect/>" << QColor(0, 255, 0, 10) << "#00ff00";
    QTest::newRow("none kept") << "<rect fill=\"none\"/>" << QColor(0, 255, 0) << "none";
    QTest::newRow("paint server kept") << "<rect fill=\"url(#g)\"/>" << QColor(0, 255, 0) << "url(#g)";
    QTest::newRow("invalid colour writes nothing") << "<rect/>" << QColor() << "-";
}

void TestStyleRegistry::overridePaint()
{
    QFETCH(QString, element);
    QFETCH(QColor, colour);
    QFETCH(QString, expected);
    QDomDocument dom;
    QVERIFY(dom.setContent(element));
    const QDomElement rect = dom.documentElement();
    PaintValue::overridePaint(rect, colour, "fill");
    QCOMPARE(rect.hasAttribute("fill") ? rect.attribute("fill") : QStringLiteral("-"), expected);
}

void TestStyleRegistry::locatingManyElementsMatchesLocatingEach()
{
    // Long sibling lists, nesting, mixed node kinds, and locators that no
    // longer resolve, asked for in an order unrelated to the document's.
    QString body;
    for (int i = 0; i < 30; ++i)
        body += QStringLiteral("<g><!-- %1 --><rect/>text<g><circle/><circle/></g></g>").arg(i);
    QDomDocument dom;
    QVERIFY(dom.setContent(svg(body)));
    const QDomElement root = dom.documentElement();
    const QVector<QDomNode> all = TreeWalker::nodes(root);
    QVERIFY(all.size() > 200);

    std::vector<SvgElement> locators;
    for (const QDomNode &node : qAsConst(all))
        locators.emplace_back(node, root);
    // Locators of the same shape from a larger tree reach past this one's ends.
    QDomDocument larger;
    QVERIFY(larger.setContent(svg(body + QStringLiteral("<g><g><rect/></g></g>"))));
    const QDomNode extra = larger.documentElement().lastChild();
    locators.emplace_back(extra, larger.documentElement());
    locators.emplace_back(extra.firstChild().firstChild(), larger.documentElement());

    QVector<const SvgElement *> asked;
    for (const SvgElement &locator : locators)
        asked.append(&locator);
    asked.append(asked.at(5)); // the same locator twice
    std::shuffle(asked.begin(), asked.end(), std::mt19937(7));

    const QVector<QDomNode> found = SvgElement::nodes(root, asked);
    QCOMPARE(found.size(), asked.size());
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY2(found.at(i) == asked.at(i)->node(root), qPrintable(asked.at(i)->pathKey()));
    QVERIFY(SvgElement::nodes(root, {&locators.back()}).constFirst().isNull());
}

QTEST_MAIN(TestStyleRegistry)
#include "tst_styleregistry.moc"
