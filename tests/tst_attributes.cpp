/*
 * Builds attributes by hand on a tiny DOM and checks how key texts become values, which text a
 * given time yields, and how a text is written to an element and taken back. Times are integers in
 * milliseconds and numeric results are texts with three decimals, so the expected values are
 * compared as strings. The point proxy is tested in two ways: bound by hand to a second DOM in
 * which the references have been replaced, and through DocumentLoader::load, which does the
 * binding itself. An attribute gets its timing from setTiming after construction, and the tests
 * call it before they ask for values at a time.
 */
#include "attributes/animatableattributeadjustablepoint.h"
#include "attributes/animatableattributecolor.h"
#include "attributes/animatableattributefloat.h"
#include "attributes/animatableattributefloatlist.h"
#include "attributes/animatableattributetext.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtTest>

#include <limits>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestAttributes : public QObject
{
    Q_OBJECT
private slots:
    void baseTextAndRestore();
    void keyJoinsPathAndName();
    void keyTexts();
    void floatListTemplates_data();
    void floatListTemplates();
    void valuesAtTimes_data();
    void valuesAtTimes();
    void pointProxyBindsToSubstitutedTexts_data();
    void pointProxyBindsToSubstitutedTexts();
    void pointProxyInADocument();
};

namespace {

using NumberLists = QVector<QVector<double>>;

// A document with one rect, the element that the attributes under test drive.
struct Fixture
{
    // QDomElement is a handle onto a shared node, so root and rect show whatever is written to the
    // tree through another handle. The tests rely on this to see what setValueOn did.
    QDomDocument dom;
    QDomElement root;
    QDomElement rect;

    explicit Fixture(const QString &rectAttributes = QString())
    {
        // The comment ahead of the rect puts it at index 1 and not 0. A locator that counted
        // elements alone would miss it.
        dom.setContent(QStringLiteral("<svg><!-- c --><rect ") + rectAttributes + QStringLiteral("/></svg>"));
        root = dom.documentElement();
        // Searches by tag name because firstChild() would return the comment.
        rect = root.firstChildElement(QStringLiteral("rect"));
    }

    SvgElement located() const { return SvgElement(rect, root); }
};

// Gives the attribute the name x whatever the kind, as the name plays no part in the values
// computed. A kind that is not float, colour or text ends up as a float list, so a misspelt row
// would test that class.
std::shared_ptr<AnimatableAttribute> make(const QString &kind, const Fixture &fixture, const QStringList &keys)
{
    const QString name = QStringLiteral("x");
    if (kind == QLatin1String("float"))
        return std::make_shared<AnimatableAttributeFloat>(fixture.rect, fixture.located(), name, keys);
    if (kind == QLatin1String("colour"))
        return std::make_shared<AnimatableAttributeColor>(fixture.rect, fixture.located(), name, keys);
    if (kind == QLatin1String("text"))
        return std::make_shared<AnimatableAttributeText>(fixture.rect, fixture.located(), name, keys);
    return std::make_shared<AnimatableAttributeFloatList>(fixture.rect, fixture.located(), name, keys);
}

} // namespace

void TestAttributes::baseTextAndRestore()
{
    // The rect has a fill but no x, which gives one attribute with a base text and one without.
    Fixture fixture(QStringLiteral("fill=\"red\""));
    AnimatableAttributeFloat without(fixture.rect, fixture.located(), QStringLiteral("x"), {QStringLiteral("1")});
    AnimatableAttributeColor with(fixture.rect, fixture.located(), QStringLiteral("fill"), {QStringLiteral("blue")});
    QVERIFY(without.value().isNull());
    QCOMPARE(with.value(), QStringLiteral("red"));
    QVERIFY(without.id().isEmpty());

    // Written on the node that the locator resolves.
    const QDomNode node = without.element().node(fixture.root);
    // Comparing QDomNode objects asks whether both are the same node, not whether their contents
    // match.
    QCOMPARE(node, QDomNode(fixture.rect));
    without.setValueOn(node, QStringLiteral("5.000"));
    with.setValueOn(node, QStringLiteral("#0000ff"));
    QCOMPARE(fixture.rect.attribute(QStringLiteral("x")), QStringLiteral("5.000"));
    QCOMPARE(fixture.rect.attribute(QStringLiteral("fill")), QStringLiteral("#0000ff"));

    // No base text: the attribute goes away instead of being written empty.
    without.restoreValueOn(node);
    // The base text was taken when the attribute was built. It is still red here, although the
    // element has carried #0000ff since.
    with.restoreValueOn(node);
    QVERIFY(!fixture.rect.hasAttribute(QStringLiteral("x")));
    QCOMPARE(fixture.rect.attribute(QStringLiteral("fill")), QStringLiteral("red"));

    // Nothing to write to, nothing happens.
    without.setValueOn(QDomNode(), QStringLiteral("2"));
    // Neither a null node nor a comment can hold attributes. Nothing is checked afterwards; the
    // test passes this point if both calls return.
    without.restoreValueOn(fixture.root.firstChild()); // the comment

    // Default timing before animation parsing sets it.
    QCOMPARE(without.begin(), 0);
    QCOMPARE(without.end(), 0);
    QCOMPARE(without.repeatCount(), 1);
    QVERIFY(without.freeze());
    QVERIFY(without.interpolate());
    // The arguments are begin, end, repeat count, freeze and interpolate. The checks below show a
    // half-open interval: 1000 is inside and 3000 is outside, and the repeat count of 2 does not
    // stretch it. Without freeze, 3000 is not frozen either.
    without.setTiming(1000, 3000, 2, false, false);
    QVERIFY(!without.isActiveAt(999));
    QVERIFY(without.isActiveAt(1000));
    QVERIFY(without.isActiveAt(2999));
    QVERIFY(!without.isActiveAt(3000));
    QVERIFY(!without.isFrozenAt(3000));
}

void TestAttributes::keyJoinsPathAndName()
{
    // The element at path 0, 3, 12, behind elements, comments and text.
    QString inner;
    // Twelve nodes, rects at even and comments at odd indexes, push the target to index 12. A
    // two-digit index shows that whole numbers are joined, not single digits.
    for (int i = 0; i < 12; ++i)
        inner += i % 2 ? QStringLiteral("<!-- c -->") : QStringLiteral("<rect/>");
    QDomDocument dom;
    dom.setContent(QStringLiteral("<svg><g><g/>text<!-- c --><g>") + inner
                   + QStringLiteral("<rect id=\"target\"/></g></g></svg>"));
    const QDomElement root = dom.documentElement();
    // The root's first child is the outer g, its last child is the inner g at index 3, and the
    // last child of that is the target. The id check below catches a wrong turn.
    const QDomElement target = root.firstChild().lastChild().lastChild().toElement();
    QCOMPARE(target.attribute(QStringLiteral("id")), QStringLiteral("target"));
    const AnimatableAttributeFloat attribute(target, SvgElement(target, root), QStringLiteral("fill"), {QStringLiteral("0")});
    QCOMPARE(attribute.element().path(), (QVector<int>{0, 3, 12}));
    // Path and name are joined without separators: 0, 3, 12 and fill give 0312fill.
    QCOMPARE(attribute.key(), QStringLiteral("0312fill"));
}

void TestAttributes::keyTexts()
{
    const Fixture fixture;
    // Blanks around a colour name are dropped. A text that is no colour keeps its place as an
    // invalid QColor, so the count stays at 3 and later keys do not move up.
    const AnimatableAttributeColor colour(fixture.rect, fixture.located(), QStringLiteral("fill"),
                                          {QStringLiteral(" red "), QStringLiteral("no colour"), QString()});
    QCOMPARE(colour.valueCount(), 3);
    QCOMPARE(colour.values().at(0), QColor(Qt::red));
    QVERIFY(!colour.values().at(1).isValid());
    QVERIFY(!colour.values().at(2).isValid());

    // Texts that are no number, infinities and not-a-number read as 0.
    const AnimatableAttributeFloat number(fixture.rect, fixture.located(), QStringLiteral("x"),
                                          {QStringLiteral(" 1.5 "), QStringLiteral("abc"), QString(),
                                           QStringLiteral("inf"), QStringLiteral("-inf"), QStringLiteral("nan")});
    QCOMPARE(number.values(), (QVector<double>{1.5, 0, 0, 0, 0, 0}));
    QCOMPARE(number.valueCount(), 6);

    const AnimatableAttributeText text(fixture.rect, fixture.located(), QStringLiteral("visibility"),
                                       {QStringLiteral(" visible"), QStringLiteral("hidden "), QString()});
    QCOMPARE(text.values(), (QStringList{QStringLiteral("visible"), QStringLiteral("hidden"), QString()}));
}

void TestAttributes::floatListTemplates_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("startsWithNumber");
    QTest::addColumn<QStringList>("separators");
    // One inner list per key. An empty outer list means that the keys were rejected as a whole,
    // while {{}, {}} means two accepted keys without numbers.
    QTest::addColumn<NumberLists>("values");

    // The first key is the template: its runs of number characters are the values, and the text
    // between them, blanks included, becomes the separators.
    QTest::newRow("path data") << QStringList{"M10,20 L30,40", "M50,60 L70,80"} << false
                               << QStringList{"M", ",", " L", ","}
                               << NumberLists{{10, 20, 30, 40}, {50, 60, 70, 80}};
    QTest::newRow("number first, closing letter") << QStringList{"10 20 Z", "30 40 Z"} << true
                                                  << QStringList{" ", " Z"} << NumberLists{{10, 20}, {30, 40}};
    QTest::newRow("blanks around keys are trimmed") << QStringList{"  1 2  ", " 3 4"} << true << QStringList{" "}
                                                    << NumberLists{{1, 2}, {3, 4}};
    // Three numbers cannot be paired with two, so no key keeps its values. The separators still
    // come from the first key.
    QTest::newRow("different counts") << QStringList{"1 2 3", "4 5"} << true << QStringList{" ", " "}
                                      << NumberLists{};
    // The terminator chosen from the first key ("0") glues onto the last
    // digits of the second key, which then never closes its last run.
    QTest::newRow("second key without the closing letter") << QStringList{"10 20 Z", "30 40"} << true
                                                           << QStringList{" ", " Z"} << NumberLists{};
    // The letter e is a separator and the minus belongs to the number after it, so 1e-5 reads as 1
    // and -5.
    QTest::newRow("exponent splits numbers") << QStringList{"1e-5", "2e-6"} << true << QStringList{"e"}
                                             << NumberLists{{1, -5}, {2, -6}};
    // Unlike the minus, a plus is not part of a number, so both keys begin with a separator.
    QTest::newRow("plus separates") << QStringList{"+1+2", "+3+4"} << false << QStringList{"+", "+"}
                                    << NumberLists{{1, 2}, {3, 4}};
    // A minus does not start a new run, which makes "1-2" a single run that is no number. One such
    // run empties the values of both keys.
    QTest::newRow("run that is no number") << QStringList{"1-2 3", "4 5"} << true << QStringList{" "}
                                           << NumberLists{};
    QTest::newRow("two points") << QStringList{"M1.2.3", "M1"} << false << QStringList{"M"} << NumberLists{};
    // The minus between two blanks is a run of its own and fails to parse. The second key is fine,
    // but it is dropped too.
    QTest::newRow("lone minus") << QStringList{"M - 1", "M 1 1"} << false << QStringList{"M ", " "}
                                << NumberLists{};
    // Without digits the whole key is one separator, and both keys count with an empty list of
    // numbers.
    QTest::newRow("no numbers at all") << QStringList{"a b", "c d"} << false << QStringList{"a b"}
                                       << NumberLists{{}, {}};
    QTest::newRow("empty first key") << QStringList{"", ""} << false << QStringList{} << NumberLists{{}, {}};
}

void TestAttributes::floatListTemplates()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, startsWithNumber);
    QFETCH(QStringList, separators);
    QFETCH(NumberLists, values);

    const Fixture fixture;
    const AnimatableAttributeFloatList list(fixture.rect, fixture.located(), QStringLiteral("d"), keys);
    QCOMPARE(list.startsWithNumber(), startsWithNumber);
    QCOMPARE(list.separators(), separators);
    QCOMPARE(list.values(), values);
    // Follows the parsed values and not the texts passed in, so it is 0 for rejected keys.
    QCOMPARE(list.valueCount(), values.size());
}

void TestAttributes::valuesAtTimes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("repeatCount");
    QTest::addColumn<bool>("interpolate");
    QTest::addColumn<int>("t");
    QTest::addColumn<QString>("expected");

    const QStringList twoKeys{"0", "10"};
    const QStringList threeKeys{"0", "10", "20"};
    QTest::newRow("float at begin") << "float" << twoKeys << 1000 << 3000 << 1 << true << 1000 << "0.000";
    QTest::newRow("float halfway") << "float" << twoKeys << 1000 << 3000 << 1 << true << 2000 << "5.000";
    // (2999 - 1000) / 2000 is 0.9995, and 0.9995 * 10 gives 9.995. The last key itself is not
    // reached before end.
    QTest::newRow("float just before end") << "float" << twoKeys << 1000 << 3000 << 1 << true << 2999 << "9.995";
    QTest::newRow("three keys, midpoint") << "float" << threeKeys << 1000 << 3000 << 1 << true << 2000 << "10.000";
    // Three keys make two spans: a progress of 0.25 times 2 is 0.5, halfway from 0 to 10.
    QTest::newRow("three keys, quarter") << "float" << threeKeys << 1000 << 3000 << 1 << true << 1500 << "5.000";
    QTest::newRow("three keys, three quarters") << "float" << threeKeys << 1000 << 3000 << 1 << true << 2500
                                                << "15.000";
    // Without interpolation the nearest key is shown: 0.3 * 2 = 0.6 goes up to key 1, and in the
    // next row 0.2 * 2 = 0.4 goes down to key 0.
    QTest::newRow("discrete, 30 %") << "float" << threeKeys << 1000 << 3000 << 1 << false << 1600 << "10.000";
    QTest::newRow("discrete, 20 %") << "float" << threeKeys << 1000 << 3000 << 1 << false << 1400 << "0.000";
    QTest::newRow("frozen, one repeat") << "float" << twoKeys << 1000 << 3000 << 1 << true << 50000 << "10.000";
    // 3000 ms after begin is 1.5 cycles of 2000 ms, so the second cycle is half done. Although
    // 4000 is past end, the repeats go on in the frozen state.
    QTest::newRow("frozen, second repeat") << "float" << twoKeys << 1000 << 3000 << 2 << true << 4000 << "5.000";
    // Both cycles are over after 4000 ms. The expected text is the first key here, whereas a
    // single repeat holds the last one.
    QTest::newRow("frozen, after the repeats") << "float" << twoKeys << 1000 << 3000 << 2 << true << 9000 << "0.000";
    // 9000 ms after begin is 4.5 cycles, and what is left of them is one half.
    QTest::newRow("indefinite keeps cycling") << "float" << twoKeys << 1000 << 3000 << -1 << true << 10000
                                              << "5.000";
    // A progress of 0.75 would give 7.500; a repeat count of 0 pins the result to the first key,
    // inside the interval and after it.
    QTest::newRow("repeat count 0, active") << "float" << twoKeys << 1000 << 3000 << 0 << true << 2500 << "0.000";
    QTest::newRow("repeat count 0, after") << "float" << twoKeys << 1000 << 3000 << 0 << true << 9000 << "0.000";
    // One key leaves no span to divide by, so the time must not matter.
    QTest::newRow("single key") << "float" << QStringList{"7"} << 1000 << 3000 << -1 << true << 2345 << "7.000";
    // The length is 4294967295, twice what an int can hold, so both differences have to be taken
    // in a wider type. Time 0 is then practically the middle.
    QTest::newRow("interval beyond int range")
        << "float" << twoKeys << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << 1 << true
        << 0 << "5.000";
    QTest::newRow("infinite key reads 0") << "float" << QStringList{"inf", "10"} << 0 << 1000 << 1 << true << 500
                                          << "5.000";
    // The difference of the keys, 3.4e308, is beyond the range of double. Weighting the keys first
    // and then adding gives -0.85e308 + 0.85e308 = 0, without an infinity on the way.
    QTest::newRow("keys near the limits of double") << "float" << QStringList{"-1.7e308", "1.7e308"} << 0 << 1000
                                                    << 1 << true << 500 << "0.000";

    // Half of 255 is 127.5, which is cut to 127, or 7f in hexadecimal, and not rounded up to 80.
    QTest::newRow("colour halfway, truncated") << "colour" << QStringList{"#000000", "#ffffff"} << 0 << 1000 << 1
                                               << true << 500 << "#7f7f7f";
    // QColor reads eight digits with the alpha first, so 80 is the alpha; the text written has
    // red, green and blue alone.
    QTest::newRow("colour alpha plays no part") << "colour" << QStringList{"#80ff0000", "blue"} << 0 << 1000 << 1
                                                << true << 0 << "#ff0000";
    // Hexadecimal 64 is 100, and halfway from 0 to 100 is 50, or 32 in hexadecimal.
    QTest::newRow("invalid colour counts as black") << "colour" << QStringList{"nonsense", "#646464"} << 0 << 1000
                                                    << 1 << true << 500 << "#323232";

    const QStringList visibility{"visible", "hidden"};
    // Texts cannot be blended, so with two keys the switch comes at the middle of the interval,
    // exactly at 2000.
    QTest::newRow("text, first half") << "text" << visibility << 1000 << 3000 << 1 << true << 1999 << "visible";
    QTest::newRow("text, midpoint") << "text" << visibility << 1000 << 3000 << 1 << true << 2000 << "hidden";
    QTest::newRow("text, frozen") << "text" << visibility << 1000 << 3000 << 1 << true << 3000 << "hidden";
    QTest::newRow("text ignores calcMode") << "text" << QStringList{"a", "b", "c"} << 0 << 3000 << 1 << false << 1100
                                           << "b";

    // Numbers are blended position by position, 10 and 50 to 30, 20 and 60 to 40, and then set
    // between the separators of the first key.
    QTest::newRow("path halfway") << "list" << QStringList{"M10,20 L30,40", "M50,60 L70,80"} << 0 << 1000 << 1
                                  << true << 500 << "M30.000,40.000 L50.000,60.000";
    QTest::newRow("list starting with a number") << "list" << QStringList{"10 20 Z", "30 40 Z"} << 0 << 1000 << 1
                                                 << true << 500 << "20.000 30.000 Z";
    // The counts differ, so there are no values to blend and the result is an empty text.
    QTest::newRow("list without key values") << "list" << QStringList{"1 2 3", "4 5"} << 0 << 1000 << 1 << true
                                             << 500 << "";
    // The whole key is one separator, which is written back as it stands.
    QTest::newRow("list without numbers passes the text") << "list" << QStringList{"a b", "c d"} << 0 << 1000 << 1
                                                          << true << 500 << "a b";

    // An interval of length 0 has no progress to compute: a frozen
    // attribute shows its last key (the first with repeat count 0).
    QTest::newRow("zero length, at begin") << "float" << twoKeys << 1000 << 1000 << 1 << true << 1000 << "10.000";
    QTest::newRow("zero length, later") << "float" << twoKeys << 1000 << 1000 << 1 << true << 9000 << "10.000";
    QTest::newRow("zero length, indefinite") << "float" << twoKeys << 1000 << 1000 << -1 << true << 9000
                                             << "10.000";
    QTest::newRow("zero length, repeat count 0") << "float" << twoKeys << 1000 << 1000 << 0 << true << 9000
                                                 << "0.000";
    // A negative length (a negative dur) divides like any other: frozen from
    // end on, the keys run backwards until begin; after begin the first key.
    QTest::newRow("negative length, at end") << "float" << threeKeys << 1000 << 0 << 1 << true << 0 << "20.000";
    // (500 - 1000) / (0 - 1000) is 0.5, which falls on the middle of three keys.
    QTest::newRow("negative length, between end and begin") << "float" << threeKeys << 1000 << 0 << 1 << true
                                                            << 500 << "10.000";
    // Here the quotient is 500 / -1000 = -0.5; a progress below 0 is held at the first key.
    QTest::newRow("negative length, after begin") << "float" << threeKeys << 1000 << 0 << 1 << true << 1500
                                                  << "0.000";
    QTest::newRow("zero length colour") << "colour" << QStringList{"red", "blue"} << 0 << 0 << -1 << true << 0
                                        << "#0000ff";
    QTest::newRow("zero length text") << "text" << visibility << 0 << 0 << 1 << true << 0 << "hidden";
    QTest::newRow("zero length list") << "list" << QStringList{"1 2", "3 4"} << 0 << 0 << 1 << true << 0
                                      << "3.000 4.000";
    // A time before begin still yields a text. Whether the attribute applies at that time is a
    // separate question, answered by isActiveAt and isFrozenAt.
    QTest::newRow("before begin reads the first key") << "float" << twoKeys << 1000 << 3000 << 1 << true << 0
                                                      << "0.000";
}

void TestAttributes::valuesAtTimes()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, keys);
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(int, repeatCount);
    QFETCH(bool, interpolate);
    QFETCH(int, t);
    QFETCH(QString, expected);

    const Fixture fixture;
    const auto attribute = make(kind, fixture, keys);
    // Freeze is on for every row, so times at or after end have a value to read.
    attribute->setTiming(begin, end, repeatCount, true, interpolate);
    QCOMPARE(attribute->valueAt(t), expected);
}

void TestAttributes::pointProxyBindsToSubstitutedTexts_data()
{
    // The attributes of the animate element in the substituted copy; the proxy itself is built
    // from a different, fixed text.
    QTest::addColumn<QString>("animation");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("valueAtBegin");
    QTest::addColumn<QString>("valueAtEnd");

    QTest::newRow("values of numbers") << "values=\"20;50;20\"" << "float" << "20.000" << "20.000";
    QTest::newRow("number list from and to") << "from=\"10 20\" to=\"0 0\"" << "list" << "10.000 20.000"
                                             << "0.000 0.000";
    QTest::newRow("values beat from and to") << "from=\"1\" to=\"2\" values=\"5;6\"" << "float" << "5.000"
                                             << "6.000";
    // The first key picks the kind, here a float, and a later key that is no number then counts as
    // 0.
    QTest::newRow("unsubstituted later key reads 0") << "values=\"3;p9.posX\"" << "float" << "3.000" << "0.000";
    // Now the reference comes first and makes the delegate a list, which has no text to offer at
    // either time.
    QTest::newRow("unsubstituted first key makes a list") << "values=\"p9.posX;3\"" << "list" << "" << "";
    // Two empty texts make a list here, while the parser picks the text kind for an animation
    // without keys.
    QTest::newRow("no texts at all") << "" << "list" << "" << "";
}

void TestAttributes::pointProxyBindsToSubstitutedTexts()
{
    QFETCH(QString, animation);
    QFETCH(QString, kind);
    QFETCH(QString, valueAtBegin);
    QFETCH(QString, valueAtEnd);

    // The proxy is built on the working DOM and bound on a substituted copy of it.
    const QString working = QStringLiteral("<svg><rect><animate attributeName=\"x\" values=\"p1.posX;0\"/></rect></svg>");
    QDomDocument dom;
    dom.setContent(working);
    const QDomElement rect = dom.documentElement().firstChildElement();
    // The proxy gets two locators, one for the rect and one for its animate element. The second is
    // resolved again in the DOM passed to bindToPoints, so that copy must keep the same structure.
    AnimatableAttributeAdjustablePoint proxy(rect, SvgElement(rect, dom.documentElement()), QStringLiteral("x"),
                                             SvgElement(rect.firstChild(), dom.documentElement()));
    // Set before binding, because the delegate takes its timing from the proxy. Begin, end and
    // interpolate differ from the defaults, so the checks below would notice if they were not
    // handed on.
    proxy.setTiming(1000, 3000, 1, true, false);
    QVERIFY(!proxy.delegate());
    // Until it is bound, the proxy answers with an empty text and a count of 0 instead of failing.
    QCOMPARE(proxy.valueAt(1000), QString());
    QCOMPARE(proxy.valueCount(), 0);

    QDomDocument substituted;
    substituted.setContent(QStringLiteral("<svg><rect><animate ") + animation + QStringLiteral("/></rect></svg>"));
    proxy.bindToPoints(substituted.documentElement());
    // Holding the old delegate keeps its memory in use, so the next one cannot get the same
    // address and the pointer comparison further down is reliable.
    const auto delegate = proxy.delegate();
    QVERIFY(delegate);
    QCOMPARE(delegate->kind(), kind == QLatin1String("float") ? AnimatableAttribute::Kind::Float
                                                              : AnimatableAttribute::Kind::FloatList);
    QCOMPARE(delegate->begin(), 1000);
    QCOMPARE(delegate->end(), 3000);
    QCOMPARE(delegate->repeatCount(), 1);
    QVERIFY(delegate->freeze());
    QVERIFY(!delegate->interpolate());
    QCOMPARE(proxy.valueAt(1000), valueAtBegin);
    // 5000 lies after end, so this reads the frozen last key.
    QCOMPARE(proxy.valueAt(5000), valueAtEnd);

    // A binding against a DOM where the animation no longer resolves: two empty texts.
    QDomDocument empty;
    empty.setContent(QStringLiteral("<svg/>"));
    proxy.bindToPoints(empty.documentElement());
    // Binding again replaces the delegate rather than changing the existing one.
    QVERIFY(proxy.delegate() != delegate);
    QCOMPARE(proxy.delegate()->kind(), AnimatableAttribute::Kind::FloatList);
    QCOMPARE(proxy.delegate()->valueCount(), 2);
    QCOMPARE(proxy.valueAt(2000), QString());
}

void TestAttributes::pointProxyInADocument()
{
    const SvgDocument document = DocumentLoader::load(QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
        "<adjustablePoint id=\"p1\" posX=\"20.00\" posY=\"40\"/>"
        "<rect width=\"10\" height=\"10\"><animate attributeName=\"x\" values=\"p1.posX;50;p1.posX\" "
        "begin=\"0s\" dur=\"2s\"/></rect>"
        "<rect width=\"10\" height=\"10\"><animate attributeName=\"points\" from=\"p1.posX p1.posY\" to=\"0 0\" "
        "begin=\"0s\" dur=\"2s\"/></rect>"
        "</svg>"));
    // Loading alone has to produce bound proxies; this test does not call bindToPoints itself.
    QCOMPARE(document.attributes().size(), 2);
    QCOMPARE(document.attributes().at(0)->kind(), AnimatableAttribute::Kind::AdjustablePoint);
    QCOMPARE(document.attributes().at(1)->kind(), AnimatableAttribute::Kind::AdjustablePoint);
    // static_pointer_cast does no check at run time. The kinds compared just above are what make
    // these two casts valid, and the same goes for the delegates further down.
    const auto x = std::static_pointer_cast<AnimatableAttributeAdjustablePoint>(document.attributes().at(0));
    const auto points = std::static_pointer_cast<AnimatableAttributeAdjustablePoint>(document.attributes().at(1));
    QVERIFY(x->delegate() && points->delegate());
    QCOMPARE(x->delegate()->kind(), AnimatableAttribute::Kind::Float);
    const auto xValues = std::static_pointer_cast<AnimatableAttributeFloat>(x->delegate());
    // The text 20.00 of the point is read as the number 20, in both places where the animation
    // refers to it.
    QCOMPARE(xValues->values(), (QVector<double>{20, 50, 20}));
    // 500 of 2000 ms is 0.25; over two spans that is 0.5, halfway from 20 to 50.
    QCOMPARE(x->valueAt(500), QStringLiteral("35.000"));
    QCOMPARE(points->delegate()->kind(), AnimatableAttribute::Kind::FloatList);
    const auto pointValues = std::static_pointer_cast<AnimatableAttributeFloatList>(points->delegate());
    // Two references inside one key are both replaced, which gives as many numbers as the other
    // key has and makes the pair usable.
    QCOMPARE(pointValues->values(), (NumberLists{{20, 40}, {0, 0}}));
    QCOMPARE(points->valueAt(0), QStringLiteral("20.000 40.000"));
    // The working source keeps the references for the next binding.
    QVERIFY(document.source().contains("p1.posX;50;p1.posX"));
}

// Supplies main(). The moc include has to follow the class, since the code that moc writes needs
// its full definition.
QTEST_MAIN(TestAttributes)
#include "tst_attributes.moc"
