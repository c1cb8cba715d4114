#include "document/svgdocument.h"
#include "document/svgelement.h"

#include <QDomElement>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestSvgDocument : public QObject
{
    Q_OBJECT
private slots:
    void loadGates_data();
    void loadGates();
    void rejectedSourceYieldsEmptyDocument();
    void elementPathsCountEveryNodeKind();
    void elementLocatorSurvivesReparse();
    void elementLocatorThatNoLongerResolves();
    void ancestorFlags();
    void saveDomLeavesNoStaleBytes();
    void deepTreesAreSavedWithoutIndentation();
    void collectsOnlyCompletePoints();
    void substitutionReplacesReferences();
    void substitutionRespectsNameBoundaries();
};

namespace {

QString svg(const QString &body, const QString &rootAttributes = QStringLiteral("viewBox=\"0 0 100 50\""))
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes + QStringLiteral(">")
        + body + QStringLiteral("</svg>");
}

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
    QTest::addColumn<bool>("hasAnimation");
    QTest::addColumn<bool>("hasClipPath");
    QTest::addColumn<int>("duration");

    QTest::newRow("static shape") << svg(QStringLiteral("<rect width=\"10\" height=\"10\"/>")) << false
                                  << false << 0;
    QTest::newRow("renderer-side animation only: duration is the renderer's")
        << svg(QStringLiteral("<rect width=\"10\" height=\"10\"><animateTransform attributeName=\"transform\" "
                              "type=\"rotate\" from=\"0\" to=\"90\" dur=\"3s\"/></rect>"))
        << false << false << 3000;
    QTest::newRow("animateColor alone") << svg(QStringLiteral(
        "<rect width=\"10\" height=\"10\"><animateColor attributeName=\"fill\" from=\"red\" to=\"blue\" "
        "dur=\"2s\"/></rect>")) << false << false << 2000;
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
    SvgDocument document(text);
    QCOMPARE(document.hasAnimation(), hasAnimation);
    QCOMPARE(document.hasClipPath(), hasClipPath);
    QCOMPARE(document.duration(), duration);
    QCOMPARE(document.rect(), QRectF(0, 0, 100, 50));
}

void TestSvgDocument::rejectedSourceYieldsEmptyDocument()
{
    for (const QString &text : {QStringLiteral("not xml at all"), QString(),
                                QStringLiteral("<html><body><animate/></body></html>")}) {
        SvgDocument document(text);
        QVERIFY2(document.rect().isNull(), qPrintable(text));
        QCOMPARE(document.duration(), 0);
        QVERIFY(!document.hasAnimation());
        QVERIFY(!document.hasClipPath());
        QVERIFY(document.attributes().isEmpty());
        QVERIFY(document.adjustablePoints().isEmpty());
    }
}

void TestSvgDocument::elementPathsCountEveryNodeKind()
{
    QDomDocument dom;
    dom.setContent(QStringLiteral("<svg><g/><g><!--note--><rect/></g></svg>"));
    const QDomElement root = dom.documentElement();
    const QDomNode rect = dom.elementsByTagName(QStringLiteral("rect")).item(0);

    const SvgElement element(rect, root);
    QCOMPARE(element.path(), (QVector<int>{1, 1}));
    QCOMPARE(element.pathKey(), QStringLiteral("11"));
    QCOMPARE(element.node(root), rect);
    QCOMPARE(SvgElement(root, root).node(root), QDomNode(root));
    QVERIFY(SvgElement(root, root).path().isEmpty());
}

void TestSvgDocument::elementLocatorSurvivesReparse()
{
    const QString text = QStringLiteral("<svg><defs/><g><rect id=\"r\" x=\"3\"/></g></svg>");
    QDomDocument first;
    first.setContent(text);
    const SvgElement element(first.elementsByTagName(QStringLiteral("rect")).item(0), first.documentElement());
    QCOMPARE(element.id(), QStringLiteral("r"));

    QDomDocument second;
    second.setContent(text);
    const QDomElement root = second.documentElement();
    QCOMPARE(element.attribute(root, QStringLiteral("x")), QStringLiteral("3"));
    element.setAttribute(root, QStringLiteral("y"), QStringLiteral("7"));
    element.removeAttribute(root, QStringLiteral("x"));
    const QDomElement rect = second.elementsByTagName(QStringLiteral("rect")).item(0).toElement();
    QCOMPARE(rect.attribute(QStringLiteral("y")), QStringLiteral("7"));
    QVERIFY(!rect.hasAttribute(QStringLiteral("x")));
}

void TestSvgDocument::elementLocatorThatNoLongerResolves()
{
    QDomDocument dom;
    dom.setContent(QStringLiteral("<svg><g/><g><rect x=\"1\"/></g></svg>"));
    const SvgElement element(dom.elementsByTagName(QStringLiteral("rect")).item(0), dom.documentElement());

    QDomDocument changed;
    changed.setContent(QStringLiteral("<svg><g/></svg>"));
    const QDomElement root = changed.documentElement();
    QVERIFY(element.node(root).isNull());
    QVERIFY(element.attribute(root, QStringLiteral("x")).isEmpty());
    element.setAttribute(root, QStringLiteral("x"), QStringLiteral("5"));
    element.setVisible(root, false);
    element.removeAttribute(root, QStringLiteral("x"));
    QCOMPARE(changed.toString(-1), QStringLiteral("<svg><g/></svg>"));
}

void TestSvgDocument::ancestorFlags()
{
    QDomDocument dom;
    dom.setContent(QStringLiteral(
        "<svg><defs><rect id=\"a\"/></defs><g visibility=\"hidden\"><use id=\"u1\"/></g><use id=\"u2\"/></svg>"));
    const QDomElement root = dom.documentElement();
    const QDomNodeList uses = dom.elementsByTagName(QStringLiteral("use"));

    const SvgElement defined(dom.elementsByTagName(QStringLiteral("rect")).item(0), root);
    const SvgElement hiddenGroupUse(uses.item(0), root);
    const SvgElement plainUse(uses.item(1), root);
    QVERIFY(defined.inDefs());
    QVERIFY(!defined.underVisibility());
    QVERIFY(hiddenGroupUse.underVisibility());
    QVERIFY(!plainUse.inDefs());

    // The group's own visibility governs its content: the use inside stays untouched.
    hiddenGroupUse.setVisible(root, true);
    plainUse.setVisible(root, false);
    QVERIFY(!uses.item(0).toElement().hasAttribute(QStringLiteral("visibility")));
    QCOMPARE(uses.item(1).toElement().attribute(QStringLiteral("visibility")), QStringLiteral("hidden"));
}

void TestSvgDocument::saveDomLeavesNoStaleBytes()
{
    // Long comments and indentation make the saved text much shorter than the source.
    const QString padding(4000, QLatin1Char(' '));
    SvgDocument document(svg(padding + QStringLiteral("<rect width=\"10\" height=\"10\"/>") + padding));
    const int before = document.source().size();
    document.reloadDom();
    document.saveDom();
    QVERIFY(document.source().size() < before);
    QVERIFY(document.source().trimmed().endsWith("</svg>"));
    QCOMPARE(document.source(), document.dom().toByteArray(1));

    // The next step reads exactly the saved document back.
    document.reloadDom();
    QCOMPARE(document.dom().elementsByTagName(QStringLiteral("rect")).size(), 1);
}

void TestSvgDocument::deepTreesAreSavedWithoutIndentation()
{
    // Indented, 3000 nested groups would take about 4.5 million spaces.
    const int depth = 3000;
    SvgDocument document(svg(QStringLiteral("<g>").repeated(depth) + QStringLiteral("<rect width=\"1\" height=\"1\"/>")
                             + QStringLiteral("</g>").repeated(depth)));
    document.reloadDom();
    document.saveDom();
    QVERIFY(document.source().size() < 20 * depth);
    document.reloadDom();
    QCOMPARE(document.dom().elementsByTagName(QStringLiteral("g")).size(), depth);
}

void TestSvgDocument::collectsOnlyCompletePoints()
{
    SvgDocument document(QString::fromUtf8(PointShape));
    QCOMPARE(document.adjustablePoints().size(), 1);
    QCOMPARE(document.adjustablePoints().first()->id(), QStringLiteral("p1"));
}

void TestSvgDocument::substitutionReplacesReferences()
{
    SvgDocument document(QString::fromUtf8(PointShape));
    QByteArray bytes = "points=\"p1.posX p1.posY 90 90\" values=\"p1.posX;5\"";
    document.substituteAdjustablePoints(bytes);
    QCOMPARE(bytes, QByteArray("points=\"10 20 90 90\" values=\"10;5\""));

    // Binding works on a substituted copy: source and DOM keep the references.
    document.bindAdjustablePoints();
    QVERIFY(document.source().contains("p1.posX p1.posY"));
    QVERIFY(document.dom().toString().contains(QStringLiteral("p1.posX p1.posY")));
}

void TestSvgDocument::substitutionRespectsNameBoundaries()
{
    // The id "1" is the tail of the id "p1": p1's references must stay p1's.
    SvgDocument document(svg(QStringLiteral("<adjustablePoint id=\"1\" posX=\"7\" posY=\"8\"/>"
                                            "<adjustablePoint id=\"p1\" posX=\"30\" posY=\"40\"/>")));
    QCOMPARE(document.adjustablePoints().size(), 2);
    QByteArray bytes = "p1.posX,p1.posY 1.posX,1.posY;x1.posX";
    document.substituteAdjustablePoints(bytes);
    QCOMPARE(bytes, QByteArray("30,40 7,8;x1.posX"));
}

QTEST_MAIN(TestSvgDocument)
#include "tst_svgdocument.moc"
