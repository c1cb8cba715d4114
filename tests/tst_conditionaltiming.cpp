/*
 * Checks how begin values that refer to other animations become absolute milliseconds, and how the
 * length of a document's conclusion follows from its timing. Two tests call ConditionalTiming
 * directly with a bare element or a number. The others assemble a small SVG text from svg() and
 * animate(), load it through DocumentLoader and look at the resulting SvgDocument. Resolved begins
 * are read back out of the document's source, so these tests cover the rewriting of the text as
 * well as the arithmetic.
 */
#include "document/conditionaltiming.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestConditionalTiming : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs a slot named X_data with X by name and runs X once for each row, so the two
    // must be renamed together.
    void readNodeTiming_data();
    void readNodeTiming();
    void beginWriteBack();
    void resolution_data();
    void resolution();
    void cyclesTerminateWithDefinedBegins_data();
    void cyclesTerminateWithDefinedBegins();
    void longChainResolvesWithoutRecursion();
    void documentWithoutReferencesKeepsItsBytes();
    void stepRunsOnlyWithAnimate();
    void conclusion_data();
    void conclusion();
};

namespace {

QString svg(const QString &content)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">") + content
        + QStringLiteral("</svg>");
}

// Each animation gets a rect of its own, so a test can join several calls in whatever order it
// needs. The arguments go into the markup unescaped and must be valid attribute text.
QString animate(const QString &id, const QString &begin, const QString &dur = QString(),
                const QString &tag = QStringLiteral("animate"))
{
    // Values that the renderer accepts for each kind, so that it stays quiet.
    const QString values = tag == QLatin1String("animateTransform")
        ? QStringLiteral(" attributeName=\"transform\" type=\"translate\" from=\"0 0\" to=\"1 0\"")
        : tag == QLatin1String("animateColor") ? QStringLiteral(" attributeName=\"fill\" from=\"red\" to=\"blue\"")
        : tag == QLatin1String("animateMotion") ? QStringLiteral(" path=\"M0,0 L1,0\"")
                                                : QStringLiteral(" attributeName=\"x\" from=\"0\" to=\"1\"");
    QString text = QStringLiteral("<rect width=\"1\" height=\"1\"><") + tag + values;
    if (!id.isEmpty())
        text += QStringLiteral(" id=\"") + id + QLatin1Char('"');
    // Tested with isNull(), unlike id and dur: an empty but non-null begin still writes begin="",
    // while a null one leaves the attribute out.
    if (!begin.isNull())
        text += QStringLiteral(" begin=\"") + begin + QLatin1Char('"');
    if (!dur.isEmpty())
        text += QStringLiteral(" dur=\"") + dur + QLatin1Char('"');
    return text + QStringLiteral("/></rect>");
}

// id -> begin text of every element with an id in the document's working source.
QMap<QString, QString> begins(const SvgDocument &document)
{
    QDomDocument dom;
    dom.setContent(document.source());
    QMap<QString, QString> result;
    // The order of the tags matters when an id occurs twice: the first hit stays in the map, so an
    // animate hides an animateColor of the same id wherever they stand in the text. Shapes are not
    // collected, even if they have an id.
    for (const char *tag : {"animate", "animateColor", "animateTransform", "animateMotion"}) {
        const QDomNodeList list = dom.elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < list.size(); ++i) {
            const QDomElement element = list.item(i).toElement();
            const QString key = element.attribute(QStringLiteral("id"));
            if (!key.isEmpty() && !result.contains(key))
                result.insert(key, element.attribute(QStringLiteral("begin")));
        }
    }
    return result;
}

using Begins = QMap<QString, QString>;

} // namespace

void TestConditionalTiming::readNodeTiming_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("dur");
    QTest::addColumn<QString>("refId");
    QTest::addColumn<bool>("refToBegin");
    QTest::addColumn<int>("offset");
    // In both columns -1 stands for a time that is not known yet, which is what an element with a
    // reference reports until it is resolved.
    QTest::addColumn<int>("beginMs");
    QTest::addColumn<int>("endMs");

    // The dur of 2s does not show in the result: without a known begin the end stays at -1 too.
    QTest::newRow("end reference") << "intro.end" << "2s" << "intro" << false << 0 << -1 << -1;
    QTest::newRow("begin reference with offset") << "intro.begin+1.5s" << "" << "intro" << true << 1500 << -1 << -1;
    QTest::newRow("negative offset, hyphenated id") << "fade-in.end-1s" << "" << "fade-in" << false << -1000 << -1 << -1;
    QTest::newRow("offset with blanks and unit") << " a.end + 2s " << "" << "a" << false << 2000 << -1 << -1;
    QTest::newRow("offset in ms") << "a.begin-250ms" << "" << "a" << true << -250 << -1 << -1;
    QTest::newRow("beginEvent reads as begin") << "a.beginEvent+1s" << "" << "a" << true << 1000 << -1 << -1;
    // The limit is -2147483647, the negated int maximum, and not the int minimum, which lies one
    // lower.
    QTest::newRow("offset beyond int range saturates") << "a.end-1e20s" << "" << "a" << false
                                                       << std::numeric_limits<int>::max() * -1 << -1 << -1;
    // With no id before the dot there is nothing to refer to, so the begin falls back to 0 and the
    // end is 0 + 1000.
    QTest::newRow("reference without id is absolute") << ".end" << "1s" << "" << false << 0 << 0 << 1000;
    QTest::newRow("event is no reference") << "a.click" << "1s" << "" << false << 0 << 0 << 1000;
    // The end is begin plus dur, 1000 + 3000 = 4000; in the next row, without a dur, it equals the
    // begin.
    QTest::newRow("absolute") << "1s" << "3s" << "" << false << 0 << 1000 << 4000;
    QTest::newRow("absolute, no dur") << "1s" << "" << "" << false << 0 << 1000 << 1000;
    // The value is the same as the marker for an unknown time, so it cannot be told apart from
    // one, although no reference is present.
    QTest::newRow("-1ms counts as unresolved") << "-1ms" << "" << "" << false << 0 << -1 << -1;
}

void TestConditionalTiming::readNodeTiming()
{
    QFETCH(QString, begin);
    QFETCH(QString, dur);
    QFETCH(QString, refId);
    QFETCH(bool, refToBegin);
    QFETCH(int, offset);
    QFETCH(int, beginMs);
    QFETCH(int, endMs);

    QDomDocument dom;
    QDomElement element = dom.createElement(QStringLiteral("animate"));
    dom.appendChild(element);
    element.setAttribute(QStringLiteral("begin"), begin);
    // An empty column leaves the attribute out, so these rows cover a missing dur and not an empty
    // one.
    if (!dur.isEmpty())
        element.setAttribute(QStringLiteral("dur"), dur);

    const auto params = ConditionalTiming::readNodeTiming(element);
    QCOMPARE(params->refId, refId);
    QCOMPARE(params->refToBegin, refToBegin);
    QCOMPARE(params->offset, offset);
    QCOMPARE(params->begin, beginMs);
    QCOMPARE(params->end, endMs);
    // QDomElement compares by node identity: timedElement must be this very element when there is
    // a reference, and null otherwise.
    QCOMPARE(params->timedElement == element, !refId.isEmpty());
    QVERIFY(!refId.isEmpty() || params->timedElement.isNull());

    // A null node yields a resolved timing at 0 and not the -1 marker, so whatever refers to it
    // counts from 0.
    const auto none = ConditionalTiming::readNodeTiming(QDomNode());
    QCOMPARE(none->begin, 0);
    QCOMPARE(none->end, 0);
    QVERIFY(none->refId.isEmpty());
}

void TestConditionalTiming::beginWriteBack()
{
    // Resolved begins are written in whole milliseconds with the unit, keeping the sign; zero gets
    // its unit as well.
    QCOMPARE(ConditionalTiming::beginText(2500), QStringLiteral("2500ms"));
    QCOMPARE(ConditionalTiming::beginText(-300), QStringLiteral("-300ms"));
    QCOMPARE(ConditionalTiming::beginText(0), QStringLiteral("0ms"));
}

void TestConditionalTiming::resolution_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<Begins>("expected");

    const QString a = animate(QStringLiteral("a"), QStringLiteral("1s"), QStringLiteral("2s"));
    const QString b = animate(QStringLiteral("b"), QStringLiteral("a.end"));
    const QString c = animate(QStringLiteral("c"), QStringLiteral("b.begin+500ms"));
    // a ends at 1000 + 2000 = 3000, where b begins; c adds 500 to b's begin. The absolute begin of
    // a keeps its spelling "1s". The three rows below share this map because document order must
    // not change the outcome.
    const Begins chain{{"a", "1s"}, {"b", "3000ms"}, {"c", "3500ms"}};
    QTest::newRow("chain in order") << a + b + c << chain;
    QTest::newRow("chain in reverse order") << c + b + a << chain;
    QTest::newRow("chain shuffled") << b + c + a << chain;

    // a ends at 2000 + 3000 = 5000, less 1000 gives 4000.
    QTest::newRow("end minus offset")
        << animate("a", "2s", "3s") + animate("b", "a.end-1s") << Begins{{"a", "2s"}, {"b", "4000ms"}};
    QTest::newRow("reference without dur ends at its begin")
        << animate("a", "1s") + animate("b", "a.end") << Begins{{"a", "1s"}, {"b", "1000ms"}};
    QTest::newRow("reference to a shape is 0")
        << QStringLiteral("<rect id=\"shape1\" width=\"1\" height=\"1\"/>") + animate("b", "shape1.end+1s")
        << Begins{{"b", "1000ms"}};
    // m would end at 4000, but as a target it counts as 0, so b begins at 1000 and not at 5000.
    QTest::newRow("reference to animateMotion is 0")
        << animate("m", "2s", "2s", "animateMotion") + animate("b", "m.end+1s")
        << Begins{{"m", "2s"}, {"b", "1000ms"}};
    // The first a ends at 2000; the second, ending at 6000, is ignored.
    QTest::newRow("first of two equal ids decides")
        << animate("a", "1s", "1s") + animate("a", "5s", "1s") + animate("b", "a.end")
        << Begins{{"a", "1s"}, {"b", "2000ms"}};
    // The animateColor stands first in the text, yet b takes its begin of 1000 from the animate
    // and not 4000.
    QTest::newRow("animate beats animateColor of the same id")
        << animate("a", "4s", "1s", "animateColor") + animate("a", "1s", "1s") + animate("b", "a.begin")
        << Begins{{"a", "1s"}, {"b", "1000ms"}};
    QTest::newRow("animateTransform is resolved")
        << animate("a", "1s", "1s") + animate("t", "a.end", "", "animateTransform")
        << Begins{{"a", "1s"}, {"t", "2000ms"}};
    // x takes no part in the chain. It is there because references are resolved only in a document
    // that has an animate element.
    QTest::newRow("animateColor refers to an animateTransform")
        << animate("t", "1s", "2s", "animateTransform") + animate("k", "t.end", "", "animateColor")
               + animate("x", "0s", "1s")
        << Begins{{"t", "1s"}, {"k", "3000ms"}, {"x", "0s"}};
    // With no reference to follow, a begin that reads as unresolved ends up at 0.
    QTest::newRow("absolute -1ms is rewritten as 0ms") << animate("a", "-1ms", "1s") << Begins{{"a", "0ms"}};
    // A begin resolved to -1ms reads as unresolved again: the next resolution
    // that reaches it, by reference or in its own turn, rewrites it as 0ms.
    QTest::newRow("resolved -1ms, referenced later, becomes 0ms")
        << animate("a", "zz.end-1ms", "1s") + animate("b", "a.begin")
        << Begins{{"a", "0ms"}, {"b", "0ms"}};
    // Here b comes first and takes -1 from a while the chain is being worked off. Then a has its
    // own turn and becomes 0ms, but b is not visited again and keeps -1ms.
    QTest::newRow("resolved -1ms is read as such within its own chain")
        << animate("b", "a.begin") + animate("a", "zz.end-1ms", "1s")
        << Begins{{"a", "0ms"}, {"b", "-1ms"}};
    // The end is taken after a single run, at 1000, not after three runs at 3000.
    QTest::newRow("repeatCount does not lengthen the referenced end")
        << QStringLiteral("<rect><animate id=\"a\" attributeName=\"x\" from=\"0\" to=\"1\" begin=\"0s\" dur=\"1s\" "
                          "repeatCount=\"3\"/></rect>")
               + animate("b", "a.end")
        << Begins{{"a", "0s"}, {"b", "1000ms"}};
    // The begin of 2000000000 ms still fits an int, but the end of 4000000000 does not, so b is
    // held at 2147483647 instead of wrapping to a negative time.
    QTest::newRow("offsets add up without overflow")
        << animate("a", "2000000s", "2000000s") + animate("b", "a.end+2000000s")
        << Begins{{"a", "2000000s"}, {"b", QString::number(std::numeric_limits<int>::max()) + "ms"}};
}

void TestConditionalTiming::resolution()
{
    QFETCH(QString, content);
    QFETCH(Begins, expected);
    const SvgDocument document = DocumentLoader::load(svg(content));
    // Whole maps are compared, so an id that is missing or unexpected fails the row just like a
    // wrong begin.
    QCOMPARE(begins(document), expected);
}

void TestConditionalTiming::cyclesTerminateWithDefinedBegins_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<Begins>("expected");

    // Where the chain comes back to an element still being resolved, the
    // reference reads as one to an unknown id; the rest follows from it.
    QTest::newRow("self reference") << animate("a", "a.end+1s", "2s") << Begins{{"a", "1000ms"}};
    QTest::newRow("self reference to begin") << animate("a", "a.begin", "2s") << Begins{{"a", "0ms"}};
    // a waits for b, whose reference back to a reads as 0: b begins at 0 + 500 and ends at 3500,
    // then a begins at 3500 + 1000 = 4500.
    QTest::newRow("two-element cycle")
        << animate("a", "b.end+1s", "2s") + animate("b", "a.begin+500ms", "3s")
        << Begins{{"a", "4500ms"}, {"b", "500ms"}};
    // a reads c as 0 and ends at 1000; from there b, c and d each begin 1000 later than the one
    // before. Entering the cycle at another element would give different begins.
    QTest::newRow("three-element cycle with a dependent")
        << animate("d", "c.end", "1s") + animate("a", "c.end", "1s") + animate("b", "a.end", "1s")
               + animate("c", "b.end", "1s")
        // d enters first: d -> c -> b -> a -> c closes the cycle at a.
        << Begins{{"a", "0ms"}, {"b", "1000ms"}, {"c", "2000ms"}, {"d", "3000ms"}};
}

void TestConditionalTiming::cyclesTerminateWithDefinedBegins()
{
    QFETCH(QString, content);
    QFETCH(Begins, expected);
    const SvgDocument document = DocumentLoader::load(svg(content));
    QCOMPARE(begins(document), expected);
    // The parsed attributes carry the rewritten begins.
    QCOMPARE(document.attributes().size(), expected.size());
}

void TestConditionalTiming::longChainResolvesWithoutRecursion()
{
    // Each animation begins when the next one in the document ends: resolving
    // the first waits on a chain as long as the document.
    const int count = 5000;
    QString content;
    for (int i = 0; i < count - 1; ++i)
        content += animate(QStringLiteral("a%1").arg(i), QStringLiteral("a%1.end").arg(i + 1), QStringLiteral("1ms"));
    // The last element is the only one with an absolute begin. It ends at 1 ms, and each element
    // before it begins 1 ms later than its successor, so a0 begins at 4999.
    content += animate(QStringLiteral("a%1").arg(count - 1), QStringLiteral("0s"), QStringLiteral("1ms"));
    const SvgDocument document = DocumentLoader::load(svg(content));
    const Begins result = begins(document);
    QCOMPARE(result.value(QStringLiteral("a0")), QStringLiteral("%1ms").arg(count - 1));
    QCOMPARE(result.value(QStringLiteral("a%1").arg(count - 2)), QStringLiteral("1ms"));
    // a0 is the last to run, from 4999 to 5000.
    QCOMPARE(document.duration(), count);
}

void TestConditionalTiming::documentWithoutReferencesKeepsItsBytes()
{
    // The run of blanks inside the comment and the spelling of the attributes have to come back
    // byte for byte, so the text may not be normalised when there is nothing to resolve.
    const QString text = svg(animate("a", "1s", "2s") + QStringLiteral("<!-- keep   this -->"));
    const SvgDocument document = DocumentLoader::load(text);
    QCOMPARE(document.source(), text.toUtf8());
}

void TestConditionalTiming::stepRunsOnlyWithAnimate()
{
    // Without an animate element the step does not run and references stay as written.
    const SvgDocument document = DocumentLoader::load(svg(animate("t", "1s", "1s", "animateTransform")
                                   + animate("u", "t.end", "1s", "animateTransform")));
    // animateTransform alone does not count as animation here, and this is the condition under
    // which the references are left alone.
    QVERIFY(!document.hasAnimation());
    QCOMPARE(begins(document).value(QStringLiteral("u")), QStringLiteral("t.end"));
}

void TestConditionalTiming::conclusion_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("conclusionDuration");

    // Fixes the document's duration at 10000 in the rows below; the conclusion length is that
    // duration minus the begin of the deciding CONCLUSION element.
    const QString tenSeconds = animate("main", "0s", "10s");
    QTest::newRow("none") << tenSeconds << 10000 << 0;
    QTest::newRow("animate") << tenSeconds + animate("CONCLUSION", "8s", "2s") << 10000 << 2000;
    QTest::newRow("begin 0 is passed over") << tenSeconds + animate("CONCLUSION", "0s", "2s") << 10000 << 0;
    // 10000 - 7000 = 3000: the length runs to the end of the document and does not depend on the
    // element's own dur of 1s.
    QTest::newRow("passed over, the next one decides")
        << tenSeconds + animate("CONCLUSION", "0s", "2s") + animate("CONCLUSION", "7s", "1s") << 10000 << 3000;
    QTest::newRow("id is case-sensitive") << tenSeconds + animate("conclusion", "8s", "2s") << 10000 << 0;
    // The animate gives 10000 - 8000 = 2000, though the animateMotion stands first and would give
    // 5000.
    QTest::newRow("animate decides before animateMotion")
        << tenSeconds + animate("CONCLUSION", "5s", "1s", "animateMotion") + animate("CONCLUSION", "8s", "1s")
        << 10000 << 2000;
    QTest::newRow("animateMotion decides before animateColor")
        << tenSeconds + animate("CONCLUSION", "6s", "1s", "animateColor")
               + animate("CONCLUSION", "5s", "1s", "animateMotion")
        << 10000 << 5000;
    // The first animate begins at 10000 and leaves a length of 0. The second, at 4s, is not tried
    // and would give 6000; the search moves on to animateColor, which gives 10000 - 9000 = 1000.
    QTest::newRow("begin at the end lets the next kind decide")
        << tenSeconds + animate("CONCLUSION", "10s", "0s") + animate("CONCLUSION", "4s", "0s")
               + animate("CONCLUSION", "9s", "1s", "animateColor")
        << 10000 << 1000;
    // intro ends at 1000 + 6000 = 7000, so the length of 3000 comes out only if references are
    // resolved before the conclusion is looked up.
    QTest::newRow("relative begin, resolved first")
        << tenSeconds + animate("intro", "1s", "6s") + animate("CONCLUSION", "intro.end", "3s") << 10000 << 3000;
    // The animateMotion runs until 13s without lengthening the document, so the result is 10000 -
    // 12000 and is not clamped at 0.
    QTest::newRow("beginning after the end is negative")
        << tenSeconds + animate("CONCLUSION", "12s", "1s", "animateMotion") << 10000 << -2000;
}

void TestConditionalTiming::conclusion()
{
    QFETCH(QString, content);
    QFETCH(int, duration);
    QFETCH(int, conclusionDuration);
    const SvgDocument document = DocumentLoader::load(svg(content));
    QCOMPARE(document.duration(), duration);
    QCOMPARE(document.conclusionDuration(), conclusionDuration);
}

QTEST_MAIN(TestConditionalTiming)
#include "tst_conditionaltiming.moc"
