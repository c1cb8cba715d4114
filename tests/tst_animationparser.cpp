/*
 * Loads short SVG texts through DocumentLoader::load and checks what animate elements turn into:
 * the kind of attribute, the number of keys, the timing, the place in the tree and the share in
 * the document's duration. Qt Test calls a slot ending in _data first and then runs the slot of
 * the same name once per row, so column names and types have to agree with the QFETCH lines. The
 * locator test parses the document's source a second time and pairs animate elements with
 * attributes by index, which relies on both being in document order.
 */
#include "attributes/animatableattributeadjustablepoint.h"
#include "attributes/animatableattributecolor.h"
#include "attributes/animatableattributefloat.h"
#include "attributes/animatableattributefloatlist.h"
#include "attributes/animatableattributetext.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/svgelement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestAnimationParser : public QObject
{
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void timing_data();
    void timing();
    void onlyAnimateElementsWithAnAttributeName();
    void durationCoversTheAnimations();
    void locatorsMatchTheElements();
};

namespace {

QString svg(const QString &content)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">") + content
        + QStringLiteral("</svg>");
}

QString kindOf(const std::shared_ptr<AnimatableAttribute> &attribute)
{
    // There is no default label, so a compiler that checks enum switches can point at a kind added
    // later. A value outside the enum ends at the null string below.
    switch (attribute->kind()) {
    case AnimatableAttribute::Kind::AdjustablePoint:
        return QStringLiteral("point");
    case AnimatableAttribute::Kind::Color:
        return QStringLiteral("colour");
    case AnimatableAttribute::Kind::Float:
        return QStringLiteral("float");
    case AnimatableAttribute::Kind::Text:
        return QStringLiteral("text");
    case AnimatableAttribute::Kind::FloatList:
        return QStringLiteral("list");
    }
    return QString();
}

// The locator that SvgElement builds by counting back from the node itself.
void compareLocators(const SvgElement &actual, const SvgElement &expected)
{
    // A failing QCOMPARE returns from this helper alone. The test is marked as failed, but the
    // caller's loop goes on to the next element.
    QCOMPARE(actual.path(), expected.path());
    QCOMPARE(actual.pathKey(), expected.pathKey());
    QCOMPARE(actual.id(), expected.id());
    QCOMPARE(actual.inDefs(), expected.inDefs());
    QCOMPARE(actual.underVisibility(), expected.underVisibility());
}

} // namespace

void TestAnimationParser::kinds_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<QString>("kind");
    // The count that the attribute reports, which can differ from the number of keys written: the
    // point rows expect 0.
    QTest::addColumn<int>("valueCount");

    QTest::newRow("values of numbers") << "values=\"0;1;0\"" << "float" << 3;
    // Splitting "0;1;" at the semicolons gives "0", "1" and an empty text, hence 3. The empty last
    // key does not change the kind.
    QTest::newRow("trailing semicolon keeps an empty key") << "values=\"0;1;\"" << "float" << 3;
    QTest::newRow("from and to colours") << "from=\"red\" to=\"#00ff00\"" << "colour" << 2;
    QTest::newRow("keywords") << "from=\"visible\" to=\"hidden\"" << "text" << 2;
    QTest::newRow("path data") << "values=\"M10,20 L30,40;M50,60 L70,80\"" << "list" << 2;
    QTest::newRow("point reference wins") << "values=\"p1.posX;100\"" << "point" << 0;
    // The first key alone would be a colour, so the search for a reference has to cover the later
    // keys before the kind is chosen.
    QTest::newRow("point reference in a later key") << "values=\"red;p1.posY\"" << "point" << 0;
    // The match is a plain substring test: posX counts without a dot or a point id in front of it.
    QTest::newRow("posX inside another word") << "from=\"myposXvalue\" to=\"1\"" << "point" << 0;
    // Both sources would give two keys, so the kind is what tells them apart: red and blue would
    // be a colour, 1 and 2 are a float.
    QTest::newRow("values beat from and to") << "from=\"red\" to=\"blue\" values=\"1;2\"" << "float" << 2;
    QTest::newRow("empty values uses from and to") << "values=\"\" from=\"1\" to=\"2\"" << "float" << 2;
    QTest::newRow("nothing at all is text") << "" << "text" << 2;
    // The missing from becomes an empty first key, and the kind follows that key although the
    // second one is a number.
    QTest::newRow("only to") << "to=\"5\"" << "text" << 2;
    QTest::newRow("blanks around a number") << "values=\" 5 ;6\"" << "float" << 2;
    QTest::newRow("letters and digits") << "from=\"a1\" to=\"b2\"" << "list" << 2;
}

void TestAnimationParser::kinds()
{
    QFETCH(QString, animation);
    QFETCH(QString, kind);
    QFETCH(int, valueCount);
    // The row is pasted into a tag that already has an attributeName, so a row must not bring its
    // own: a repeated attribute is not well-formed XML.
    const SvgDocument document = DocumentLoader::load(
        svg(QStringLiteral("<rect><animate attributeName=\"x\" ") + animation + QStringLiteral("/></rect>")));
    // This has to come before the calls to first(), which need a list that is not empty; a failing
    // QCOMPARE leaves the test here.
    QCOMPARE(document.attributes().size(), 1);
    QCOMPARE(kindOf(document.attributes().first()), kind);
    QCOMPARE(document.attributes().first()->valueCount(), valueCount);
    QCOMPARE(document.attributes().first()->name(), QStringLiteral("x"));
}

void TestAnimationParser::timing_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("repeatCount");
    QTest::addColumn<bool>("freeze");
    QTest::addColumn<bool>("interpolate");

    // The end is stored as a time, not a length: 1000 + 2000 = 3000. Without a dur, as in the next
    // row, it equals begin.
    QTest::newRow("begin and dur") << "begin=\"1s\" dur=\"2s\"" << 1000 << 3000 << 1 << false << true;
    QTest::newRow("no dur") << "begin=\"1s\"" << 1000 << 1000 << 1 << false << true;
    QTest::newRow("nothing") << "" << 0 << 0 << 1 << false << true;
    QTest::newRow("repeatCount indefinite") << "dur=\"1s\" repeatCount=\"indefinite\"" << 0 << 1000 << -1 << false
                                            << true;
    QTest::newRow("repeatCount 3") << "repeatCount=\"3\"" << 0 << 0 << 3 << false << true;
    // A count that is no whole number gives -1, the same value as indefinite, while 0 in the next
    // row is kept as 0 and an empty text counts as absent.
    QTest::newRow("repeatCount 2.5") << "repeatCount=\"2.5\"" << 0 << 0 << -1 << false << true;
    QTest::newRow("repeatCount 0") << "repeatCount=\"0\"" << 0 << 0 << 0 << false << true;
    QTest::newRow("repeatCount empty") << "repeatCount=\"\"" << 0 << 0 << 1 << false << true;
    QTest::newRow("repeatCount beyond int") << "repeatCount=\"99999999999\"" << 0 << 0 << -1 << false << true;
    QTest::newRow("fill freeze") << "fill=\"freeze\"" << 0 << 0 << 1 << true << true;
    QTest::newRow("fill remove") << "fill=\"remove\"" << 0 << 0 << 1 << false << true;
    QTest::newRow("fill Freeze is case-sensitive") << "fill=\"Freeze\"" << 0 << 0 << 1 << false << true;
    QTest::newRow("calcMode discrete") << "calcMode=\"discrete\"" << 0 << 0 << 1 << false << false;
    QTest::newRow("calcMode paced") << "calcMode=\"paced\"" << 0 << 0 << 1 << false << true;
    QTest::newRow("calcMode spline") << "calcMode=\"spline\"" << 0 << 0 << 1 << false << true;
    // 2000000 s is 2000000000 ms, which still fits an int. The sum of 4000000000 does not, so end
    // stops at the largest int instead of wrapping to a negative time.
    QTest::newRow("end saturates") << "begin=\"2000000s\" dur=\"2000000s\"" << 2000000000
                                   << std::numeric_limits<int>::max() << 1 << false << true;
}

void TestAnimationParser::timing()
{
    QFETCH(QString, animation);
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(int, repeatCount);
    QFETCH(bool, freeze);
    QFETCH(bool, interpolate);
    // The keys are fixed to two numbers so that the rows vary nothing but timing; a row must not
    // repeat attributeName or values.
    const SvgDocument document = DocumentLoader::load(svg(QStringLiteral("<rect><animate attributeName=\"x\" values=\"0;1\" ") + animation
                                   + QStringLiteral("/></rect>")));
    QCOMPARE(document.attributes().size(), 1);
    const auto &attribute = document.attributes().first();
    QCOMPARE(attribute->begin(), begin);
    QCOMPARE(attribute->end(), end);
    QCOMPARE(attribute->repeatCount(), repeatCount);
    QCOMPARE(attribute->freeze(), freeze);
    QCOMPARE(attribute->interpolate(), interpolate);
}

void TestAnimationParser::onlyAnimateElementsWithAnAttributeName()
{
    const SvgDocument document = DocumentLoader::load(svg(QStringLiteral(
        "<rect>"
        "<animate values=\"0;1\" begin=\"0s\" dur=\"9s\"/>"
        "<animate attributeName=\"\" values=\"0;1\" dur=\"1s\"/>"
        "<animateColor attributeName=\"fill\" from=\"red\" to=\"blue\" dur=\"1s\"/>"
        "<animateTransform attributeName=\"transform\" type=\"translate\" from=\"0 0\" to=\"1 0\" dur=\"1s\"/>"
        "<animateMotion path=\"M0,0 L1,1\" dur=\"1s\"/>"
        "<animate attributeName=\"width\" values=\"0;1\" dur=\"2s\"/>"
        "</rect>")));
    // The first has no attributeName and does not count towards the duration;
    // an empty attributeName is present, so that animation is kept.
    QCOMPARE(document.attributes().size(), 2);
    // QCOMPARE treats a null and an empty QString as equal, so this accepts either form of the
    // empty name.
    QCOMPARE(document.attributes().at(0)->name(), QString());
    QCOMPARE(document.attributes().at(1)->name(), QStringLiteral("width"));
    // The 2 s of the width animation win. Had the 9 s of the nameless one counted, this would be
    // 9000.
    QCOMPARE(document.duration(), 2000);
}

void TestAnimationParser::durationCoversTheAnimations()
{
    const SvgDocument document = DocumentLoader::load(svg(QStringLiteral(
        "<rect><animate attributeName=\"x\" values=\"0;1\" begin=\"1s\" dur=\"3s\"/></rect>"
        "<rect><animate attributeName=\"x\" values=\"0;1\" begin=\"2s\" dur=\"4s\"/></rect>"
        "<rect><animate attributeName=\"y\" values=\"0;1\" begin=\"0s\" dur=\"5s\"/></rect>")));
    // The ends are 4000, 6000 and 5000. The result is the latest end, so it is neither the longest
    // dur, the last element nor the sum.
    QCOMPARE(document.duration(), 6000);

    // The renderer's own animations can be the longer ones.
    const SvgDocument longer = DocumentLoader::load(svg(QStringLiteral(
        "<rect><animate attributeName=\"x\" values=\"0;1\" dur=\"1s\"/>"
        "<animateTransform attributeName=\"transform\" type=\"translate\" from=\"0 0\" to=\"1 0\" dur=\"7s\"/>"
        "</rect>")));
    // The animateTransform yields no attribute, yet its 7 s set the duration over the 1 s of the
    // animate element.
    QCOMPARE(longer.duration(), 7000);
}

void TestAnimationParser::locatorsMatchTheElements()
{
    // Elements behind comments and text, inside defs and under visibility,
    // animate elements as siblings and nested at several depths.
    const QString text = svg(QStringLiteral(
        "<!-- c -->\n"
        "<defs><g visibility=\"hidden\">text<rect id=\"d\" x=\"1\"><animate attributeName=\"x\" values=\"0;1\"/>"
        "<animate attributeName=\"visibility\" values=\"visible;hidden\"/></rect></g></defs>\n"
        "<g id=\"g\" visibility=\"visible\"><animate attributeName=\"opacity\" values=\"0;1\"/>"
        "<g><!-- c --><rect y=\"2\"><animate attributeName=\"y\" values=\"p1.posY;1\"/></rect></g></g>\n"
        "<rect id=\"top\"><animate attributeName=\"width\" values=\"0;1\"/></rect>"
        "<animate attributeName=\"height\" values=\"0;1\"/>"));
    const SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(document.attributes().size(), 6);

    QDomDocument dom;
    // Uses the source that the document holds rather than the input text, since that is the tree
    // in which its locators are expected to resolve.
    dom.setContent(document.source());
    const QDomElement root = dom.documentElement();
    const QDomNodeList animations = dom.elementsByTagName(QStringLiteral("animate"));
    // Guards the loop below, which uses one index for both lists.
    QCOMPARE(animations.size(), 6);
    for (int i = 0; i < animations.size(); ++i) {
        const auto &attribute = document.attributes().at(i);
        const QDomNode animation = animations.item(i);
        // The element of an attribute is the one being animated, so the counterpart in the DOM is
        // the parent of the animate element.
        compareLocators(attribute->element(), SvgElement(animation.parentNode(), root));
        // The base text is what the element itself carries: "1" for the first x, and an empty text
        // for opacity, which its g does not have.
        QCOMPARE(attribute->value(), animation.parentNode().toElement().attribute(attribute->name()));
        // The cast below is valid for this kind alone. Here that is index 3, the y animation,
        // whose locator for the animate element is compared as well.
        if (attribute->kind() == AnimatableAttribute::Kind::AdjustablePoint)
            compareLocators(static_cast<const AnimatableAttributeAdjustablePoint &>(*attribute).animationElement(),
                            SvgElement(animation, root));
    }
    QVERIFY(document.attributes().at(0)->element().inDefs());
    QVERIFY(document.attributes().at(0)->element().underVisibility());
    QCOMPARE(document.attributes().at(0)->value(), QStringLiteral("1"));
    // The rect with id top is a child of the root, so one index is enough to reach it. The last
    // animate element sits in the root itself, whose path is empty.
    QVERIFY(document.attributes().at(4)->element().path().size() == 1);
    QVERIFY(document.attributes().at(5)->element().path().isEmpty());
}

// Provides main() and runs the private slots in the order of their declaration. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestAnimationParser)
#include "tst_animationparser.moc"
