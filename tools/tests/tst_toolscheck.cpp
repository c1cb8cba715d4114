#include "sampleshape.h"
#include "toolprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestToolsCheck : public QObject
{
    Q_OBJECT
private slots:
    void exitStatuses_data();
    void exitStatuses();
    void reportsTimingAndConclusion();
    void reportsPointsAndOverridableStyles();
    void textReportNamesEverySection();
    void warnings_data();
    void warnings();
    void sampleShapesAreClean();
    void exactWarnings_data();
    void exactWarnings();
    void warningsFollowTheTimingModel_data();
    void warningsFollowTheTimingModel();
    void reportNamesTheTimingModel();
    void pointReferenceAfterALetterIsReplaced();
    void rendererAnimationsShowTheBeginTheyReceive();
    void jsonTimesAreNumbers_data();
    void jsonTimesAreNumbers();
    void jsonErrorsOnStandardOutput_data();
    void jsonErrorsOnStandardOutput();
    void positionsAreElementStarts();
    void reportToAFullDevice();
    void reportsTheLowering();
    void browserEffects_data();
    void browserEffects();
    void defaultModelListsNoEffects();
};

namespace {

const QString Check = QStringLiteral(TINYSVG_CHECK_BINARY);
// What the tool calls itself in messages: its own file name (tinysvg-check-qt6 in a Qt 6 build).
const QByteArray CheckName = QFileInfo(Check).fileName().toUtf8();

const char *const Clean = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect width="20" height="20" fill="#ff0000"/>
</svg>)";

// A shape in a 100x100 view box around the given body.
QByteArray wrap(const char *body)
{
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)") + body
        + QByteArray("</svg>");
}

QJsonObject report(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    const ToolRun run = runTool(Check, arguments + QStringList{QStringLiteral("--json")}, input);
    return QJsonDocument::fromJson(run.out).object();
}

QStringList warningCodes(const QJsonObject &report)
{
    QStringList codes;
    const QJsonArray warnings = report.value(QStringLiteral("warnings")).toArray();
    for (const QJsonValue &warning : warnings)
        codes << warning.toObject().value(QStringLiteral("code")).toString();
    return codes;
}

} // namespace

void TestToolsCheck::exitStatuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");

    const QStringList stdinStrict{QStringLiteral("-"), QStringLiteral("--strict")};
    const QByteArray warned = wrap(R"(<rect width="9" height="9"><animateMotion path="M0,0 L9,9" dur="1s"/></rect>)");
    QTest::newRow("clean, strict") << stdinStrict << QByteArray(Clean) << 0;
    QTest::newRow("warnings, not strict") << QStringList{QStringLiteral("-")} << warned << 0;
    QTest::newRow("warnings, strict") << stdinStrict << warned << 1;
    QTest::newRow("no input") << QStringList() << QByteArray() << 2;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("-"), QStringLiteral("--yaml")} << QByteArray(Clean)
                                    << 2;
    QTest::newRow("unreadable") << QStringList{QDir::tempPath() + QStringLiteral("/no-such-shape.svg")}
                                << QByteArray() << 3;
    QTest::newRow("not XML") << QStringList{QStringLiteral("-")} << QByteArray("<svg") << 4;
    QTest::newRow("renderer rejects") << QStringList{QStringLiteral("-")} << QByteArray("<html/>") << 5;
    // Read as the library reads it: a report, whose warnings say what browsers and the renderer make of it.
    QTest::newRow("undeclared prefix")
        << QStringList{QStringLiteral("-")} << wrap(R"(<use xlink:href="#r"/><rect id="r" width="9"/>)") << 0;
    QTest::newRow("viewBox beyond the renderer")
        << QStringList{QStringLiteral("-")}
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e10 1e10"/>)") << 0;
    QTest::newRow("not UTF-8 and no declaration")
        << QStringList{QStringLiteral("-")} << wrap("<title>caf\xe9</title><rect width=\"9\" height=\"9\"/>") << 4;
    QTest::newRow("unknown timing model")
        << QStringList{QStringLiteral("-"), QStringLiteral("--timing"), QStringLiteral("web")} << QByteArray(Clean)
        << 2;
    QTest::newRow("browser timing, never-fires warning, strict")
        << (stdinStrict + QStringList{QStringLiteral("--timing"), QStringLiteral("browser")})
        << wrap(R"(<rect width="9"><animate attributeName="x" from="0" to="9" begin="click" dur="1s"/></rect>)") << 1;
    QTest::newRow("Latin-1, declared")
        << stdinStrict
        << (QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
            + wrap("<title>caf\xe9</title><rect width=\"9\" height=\"9\"/>"))
        << 0;
}

void TestToolsCheck::exitStatuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    const ToolRun run = runTool(Check, arguments, input);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, status);
    if (status >= 2)
        QVERIFY2(run.err.startsWith(CheckName + ": ") && run.err.count('\n') == 1, run.err.constData());
}

void TestToolsCheck::reportsTimingAndConclusion()
{
    // grow 0-1 s, pop at grow.end for 0.5 s, CONCLUSION at pop.end+1s for 1 s.
    const QJsonObject r = report({shape("chained-sequence")});
    QCOMPARE(r.value(QStringLiteral("duration")).toInt(), 3500);
    QCOMPARE(r.value(QStringLiteral("fullViewTime")).toInt(), 2500);
    QCOMPARE(r.value(QStringLiteral("conclusionDuration")).toInt(), 1000);
    QVERIFY(r.value(QStringLiteral("conclusion")).toString().contains(QLatin1String("line 13")));
    const QJsonArray animations = r.value(QStringLiteral("animations")).toArray();
    QCOMPARE(animations.size(), 3);
    const QJsonObject pop = animations.at(1).toObject();
    QCOMPARE(pop.value(QStringLiteral("beginText")).toString(), QStringLiteral("grow.end"));
    QCOMPARE(pop.value(QStringLiteral("begin")).toInt(), 1000);
    QCOMPARE(pop.value(QStringLiteral("end")).toInt(), 1500);
    QCOMPARE(pop.value(QStringLiteral("kind")).toString(), QStringLiteral("number"));
    QCOMPARE(pop.value(QStringLiteral("line")).toInt(), 11);

    // The renderer's own animation is listed apart, and its length counts.
    const QJsonObject spin = report({shape("spinner-sync")});
    QCOMPARE(spin.value(QStringLiteral("rendererAnimations")).toArray().size(), 1);
    QCOMPARE(spin.value(QStringLiteral("rendererDuration")).toInt(), 2000);
    QCOMPARE(spin.value(QStringLiteral("animations")).toArray().at(0).toObject().value(QStringLiteral("kind")).toString(),
             QStringLiteral("colour"));
}

void TestToolsCheck::reportsPointsAndOverridableStyles()
{
    const QJsonObject arrow = report({shape("arrow-point")});
    const QJsonArray points = arrow.value(QStringLiteral("adjustablePoints")).toArray();
    QCOMPARE(points.size(), 1);
    const QJsonObject head = points.at(0).toObject();
    QCOMPARE(head.value(QStringLiteral("id")).toString(), QStringLiteral("head"));
    QVERIFY(head.value(QStringLiteral("complete")).toBool());
    const QJsonObject bounds = head.value(QStringLiteral("bounds")).toObject();
    QCOMPARE(bounds.value(QStringLiteral("x")).toDouble(), 100.0);
    QCOMPARE(bounds.value(QStringLiteral("width")).toDouble(), 85.0);
    QCOMPARE(bounds.value(QStringLiteral("y")).toDouble(), 30.0);
    QCOMPARE(bounds.value(QStringLiteral("height")).toDouble(), 40.0);
    QCOMPARE(arrow.value(QStringLiteral("animations")).toArray().at(0).toObject().value(QStringLiteral("kind")).toString(),
             QStringLiteral("adjustable point"));

    // The badge's own fill is on the svg element; the gradient reference and
    // the retained star are not overridable.
    const QJsonObject styles = report({shape("gradient-badge")}).value(QStringLiteral("styleAttributes")).toObject();
    const QJsonArray fills = styles.value(QStringLiteral("fill")).toArray();
    QCOMPARE(fills.size(), 1);
    QCOMPARE(fills.at(0).toObject().value(QStringLiteral("element")).toString(), QStringLiteral("svg"));
    QCOMPARE(styles.value(QStringLiteral("stroke-width")).toArray().at(0).toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("4"));
}

void TestToolsCheck::textReportNamesEverySection()
{
    const ToolRun run = runTool(Check, {shape("chained-sequence")});
    QCOMPARE(run.exitCode, 0);
    for (const char *section : {"document rectangle", "duration", "full view at", "conclusion",
                                "animations played by the library (3)", "animations played by Qt's renderer (0)",
                                "adjustable points (0)", "overridable style attributes", "warnings (0)"})
        QVERIFY2(run.out.contains(section), section);
    QVERIFY(run.out.contains("\"grow.end\" = 1000 ms"));
}

void TestToolsCheck::warnings_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says"); // a part of the message, where the row checks it

    // Evenly spaced keyTimes are what the engine does anyway: only uneven ones are a finding.
    QTest::newRow("keyTimes") << wrap(R"svg(
<rect width="9" height="9"><animate attributeName="x" values="0;5;9" keyTimes="0;0.2;1" dur="1s"/></rect>)svg")
                              << "smil-unread-attribute" << 2 << "keyTimes";
    QTest::newRow("by") << wrap(R"svg(<rect width="9" height="9"><animate attributeName="x" by="9" dur="1s"/></rect>)svg")
                        << "smil-unread-attribute" << 1 << QString();
    QTest::newRow("event begin") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="click" dur="1s"/></rect>)svg")
                                 << "event-begin" << 2 << QString();
    QTest::newRow("begin list") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="0s;2s" dur="1s"/></rect>)svg")
                                << "begin-list" << 2 << "begins at 0 ms";
    // The whole text is one reference, to the id "0;x", which no animation
    // has: the begin is the offset alone, as the report's own line says.
    QTest::newRow("begin list with a reference") << wrap(R"svg(
<rect width="9"><animate id="x" attributeName="x" from="0" to="9" begin="0;x.end+0.25s" dur="1s"/></rect>)svg")
                                                 << "begin-list" << 2 << "begins at 250 ms";
    QTest::newRow("negative dur") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" dur="-1s"/></rect>)svg")
                                  << "negative-dur" << 2 << "never plays";
    QTest::newRow("repeatCount of digits in another form") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" dur="1s" repeatCount="1e9" fill="freeze"/></rect>)svg")
                                                           << "repeat-count" << 2 << "read as indefinite: the count is read from digits only";
    QTest::newRow("element over several lines, at its start") << wrap(R"svg(
<rect width="9">
  <animate attributeName="x"
           from="0" to="9"
           dur="1s" keySplines="0 0 1 1"/></rect>)svg")
                                                              << "smil-unread-attribute" << 3 << "keySplines";
    QTest::newRow("too large to draw at its own size")
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100000 100000"><rect width="9"/></svg>)")
        << "frame-too-large" << 0 << "--size";
    QTest::newRow("colon clock value") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" dur="00:00:02"/></rect>)svg")
                                       << "clock-value" << 2 << QString();
    QTest::newRow("animateMotion") << wrap(R"svg(
<rect width="9"><animateMotion path="M0,0 L9,9" dur="1s"/></rect>)svg")
                                   << "animate-motion" << 2 << QString();
    QTest::newRow("reference to nothing") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="ghost.end" dur="1s"/></rect>)svg")
                                          << "unresolved-reference" << 2 << QString();
    QTest::newRow("reference cycle") << wrap(R"svg(
<rect width="9"><animate id="a" attributeName="x" from="0" to="9" begin="b.end" dur="1s"/>
<animate id="b" attributeName="y" from="0" to="9" begin="a.end" dur="1s"/></rect>)svg")
                                     << "reference-cycle" << 2 << QString();
    QTest::newRow("reference in a renderer animation without animate") << wrap(R"svg(
<rect width="9"><animateTransform attributeName="transform" type="rotate" from="0" to="90" begin="x.end" dur="1s"/></rect>)svg")
                                                                       << "unresolved-reference" << 2 << QString();
    QTest::newRow("float lists of different shapes") << wrap(R"svg(
<path d="M0,0 L9,9"><animate attributeName="d" values="M0,0 L9,9;M0,0 L9,9 L5,5" dur="1s"/></path>)svg")
                                                     << "float-list-shape" << 2 << QString();
    QTest::newRow("repeat without freeze") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" dur="1s" repeatCount="indefinite"/></rect>)svg")
                                           << "repeat-without-freeze" << 2 << QString();
    QTest::newRow("no dur") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9"/></rect>)svg")
                            << "no-dur" << 2 << QString();
    QTest::newRow("rgba in a style attribute") << wrap(R"svg(
<rect width="9" style="fill:rgba(0,0,0,0.5)"/>)svg")
                                               << "rgba-not-normalised" << 2 << QString();
    QTest::newRow("rgba alpha dropped") << wrap(R"svg(
<rect width="9" fill="rgba(10, 20, 30, 0.25)"/>)svg")
                                        << "rgba-alpha" << 2 << QString();
    QTest::newRow("style property") << wrap(R"svg(
<rect width="9" style="stroke: blue"/>)svg")
                                    << "style-property" << 2 << QString();
    QTest::newRow("every fill currentColor: the fill colour reaches nothing") << wrap(R"svg(
<rect width="9" fill="currentColor"/><circle r="3" fill="currentColor" fill-opacity="0.5"/>)svg")
        << "override-reaches-nothing" << 0
        << "fill colour changes nothing: no fill attribute may be written (fill is currentColor on 2 elements)";
    QTest::newRow("outline in a style sheet rule") << wrap(R"svg(
<style>rect { fill-opacity: 1; stroke : #00f }</style><rect width="9" fill="#f00"/>)svg")
        << "override-reaches-nothing" << 0
        << "outline colour changes nothing: no stroke attribute may be written (stroke is in 1 style sheet)";
    QTest::newRow("fill only animated") << wrap(R"svg(
<rect width="9"><animate attributeName="fill" values="#f00;#00f" dur="1s"/></rect>)svg")
        << "override-reaches-nothing" << 0 << "(fill is animated by 1 animation)";
    QTest::newRow("outline width in style attributes") << wrap(R"svg(
<rect width="9" stroke="#000" style="stroke-width:2"/><rect width="9" style="opacity:1; stroke-width: 3"/>)svg")
        << "override-reaches-nothing" << 0 << "(stroke-width is in the style attribute of 2 elements)";
    QTest::newRow("animated fill hides the fill colour")
        << wrap("\n<rect width=\"9\"/>\n<circle r=\"3\" fill=\"#f00\">"
                R"svg(<animate attributeName="fill" values="#f00;#00f" begin="1s" dur="2s" fill="freeze"/></circle>)svg")
        << "override-hidden" << 3
        << "fill animated on circle hides the host's fill colour from 1000 to 3000 ms, and frozen after";
    QTest::newRow("the renderer's animateColor hides the outline colour") << wrap(R"svg(
<rect id="r" width="9" stroke="#000"><animateColor attributeName="stroke" from="red" to="blue" begin="0.5s" dur="1s" repeatCount="indefinite"/></rect>)svg")
        << "override-hidden" << 2 << "stroke animated on rect#r hides the host's outline colour from 500 ms on";
    QTest::newRow("no viewBox") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)")
                                << "no-viewbox" << 1 << QString();
    QTest::newRow("viewBox beyond the renderer")
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e10 1e10"/>)") << "unusable-viewbox"
        << 1 << QStringLiteral("1e+10 x 1e+10");
    QTest::newRow("undeclared prefix") << wrap(R"svg(
<use xlink:href="#r"/><rect id="r" width="9"/>)svg")
                                       << "undeclared-prefix" << 2 << QStringLiteral("xmlns:xlink");
    QTest::newRow("clip path") << wrap(R"svg(
<clipPath id="c"><rect width="5" height="5"/></clipPath><rect width="9" clip-path="url(#c)"/>)svg")
                               << "clip-eraser" << 2 << QString();
    QTest::newRow("filter") << wrap(R"svg(
<defs><filter id="f"><feGaussianBlur stdDeviation="2"/></filter></defs><rect width="9" filter="url(#f)"/>)svg")
                            << "not-drawn" << 2 << QStringLiteral("<filter>");
    QTest::newRow("mask") << wrap(R"svg(
<mask id="m"><rect width="5" height="5" fill="#ffffff"/></mask>)svg")
                          << "not-drawn" << 2 << QStringLiteral("<mask>");
    QTest::newRow("reference to an unknown point") << wrap(R"svg(
<path d="M0,0 L q.posX,q.posY"/>)svg")
                                                   << "unknown-point" << 2 << QString();
    QTest::newRow("incomplete point") << wrap(R"svg(
<adjustablePoint id="p" posX="5"/>)svg")
                                      << "incomplete-point" << 2 << QString();
    QTest::newRow("conclusion at 0") << wrap(R"svg(
<rect width="9"><animate id="CONCLUSION" attributeName="x" from="0" to="9" begin="0s" dur="1s"/></rect>)svg")
                                     << "conclusion-begin" << 2 << QString();
    QTest::newRow("renderer complains about a frame") << wrap(R"svg(
<path d="M0,0 L q.posX,q.posY"/>)svg")
                                                      << "renderer-message" << 0 << QString();
}

void TestToolsCheck::warnings()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, code);
    QFETCH(int, line);
    QFETCH(QString, says);
    const ToolRun run = runTool(Check, {QStringLiteral("-"), QStringLiteral("--json")}, input);
    QVERIFY2(run.err.isEmpty(), run.err.constData()); // no painter noise, whatever the document
    const QJsonObject r = QJsonDocument::fromJson(run.out).object();
    const QJsonArray warnings = r.value(QStringLiteral("warnings")).toArray();
    for (const QJsonValue &value : warnings) {
        const QJsonObject warning = value.toObject();
        if (warning.value(QStringLiteral("code")).toString() == code) {
            QCOMPARE(warning.value(QStringLiteral("line")).toInt(), line);
            const QString message = warning.value(QStringLiteral("message")).toString();
            QVERIFY(!message.isEmpty());
            QVERIFY2(message.contains(says), qPrintable(message));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no %1 among: %2").arg(code, warningCodes(r).join(QLatin1String(", ")))));
}

void TestToolsCheck::reportsTheLowering()
{
    const QByteArray input(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<symbol id="s" viewBox="0 0 10 10"><rect width="10" height="10"/></symbol>
<symbol id="t" overflow="visible"><use href="#s" width="5" height="5"/></symbol>
<use href="#s" width="50" height="50"/><use href="#t"/><clipPath id="c"/></svg>)");
    const QJsonObject lowering = report({QStringLiteral("-")}, input).value(QStringLiteral("lowering")).toObject();
    QCOMPARE(lowering.value(QStringLiteral("symbols")).toInt(), 2);
    QCOMPARE(lowering.value(QStringLiteral("symbolUses")).toInt(), 3);
    QCOMPARE(lowering.value(QStringLiteral("clippedViewports")).toInt(), 2);
    QCOMPARE(lowering.value(QStringLiteral("hrefs")).toInt(), 3);
    QCOMPARE(lowering.value(QStringLiteral("hiddenDefinitions")).toInt(), 3);
    const ToolRun run = runTool(Check, {QStringLiteral("-")}, input);
    QVERIFY2(run.out.contains("2 symbols drawn through 3 uses (2 viewports drawn uncut)"), run.out.constData());
}

void TestToolsCheck::sampleShapesAreClean()
{
    // The samples show what the library reads; the clip reveal's only warning
    // is that clip paths erase, and the animated fills hide the fill colour.
    const QStringList shapes = QDir(QStringLiteral(TINYSVG_SHAPES_DIR)).entryList({QStringLiteral("*.svg")});
    QCOMPARE(shapes.size(), 7);
    for (const QString &name : shapes) {
        const QStringList codes = warningCodes(report({QStringLiteral(TINYSVG_SHAPES_DIR "/") + name}));
        // The fade and the spinner animate the fill that the host's fill colour writes.
        const QStringList expected = name == QLatin1String("clip-reveal.svg") ? QStringList{QStringLiteral("clip-eraser")}
            : name == QLatin1String("colour-fade.svg") || name == QLatin1String("spinner-sync.svg")
            ? QStringList{QStringLiteral("override-hidden")}
            : QStringList();
        QVERIFY2(codes == expected, qPrintable(name + QStringLiteral(": ") + codes.join(QLatin1String(", "))));
    }
}

void TestToolsCheck::exactWarnings_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("spline pace: one warning") << wrap(R"svg(
<rect width="9"><animate attributeName="x" values="0;9" calcMode="spline" keySplines="0 0 1 1" dur="1s"/></rect>)svg")
                                              << QStringList{QStringLiteral("calc-mode"),
                                                             QStringLiteral("browser-timing-suggested")};
    QTest::newRow("evenly spaced keyTimes") << wrap(R"svg(
<rect width="9"><animate attributeName="x" values="0;5;9" keyTimes="0;0.5;1" dur="1s"/></rect>)svg")
                                            << QStringList();
    QTest::newRow("evenly spaced keyTimes, rounded") << wrap(R"svg(
<rect width="9"><animate attributeName="x" values="0;3;6;9" keyTimes="0; .333; .667; 1" dur="1s"/></rect>)svg")
                                                     << QStringList();
    QTest::newRow("a reference to nothing: one warning") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="ghost.end" dur="1s"/></rect>)svg")
                                                         << QStringList{QStringLiteral("unresolved-reference")};
    // The fill colour reaches one fill: the currentColor beside it is no finding.
    QTest::newRow("one fill reached among currentColor") << wrap(R"svg(
<rect width="9" fill="currentColor"/><rect width="9" fill="#f00"/>)svg")
                                                          << QStringList();
    QTest::newRow("a linear gradient follows the fill colour") << wrap(R"svg(
<linearGradient id="g"><stop offset="0" stop-color="#f00"/></linearGradient><rect width="9" fill="url(#g)"/>)svg")
                                                                << QStringList();
    QTest::newRow("a radial gradient does not") << wrap(R"svg(
<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#f00"/></radialGradient>
<rect width="9" fill="url(#g)"/>)svg")
                                                 << QStringList{QStringLiteral("override-reaches-nothing")};
    // A retain marker and clip content are the author's choice or play no part; none paints nothing.
    QTest::newRow("kept fills, no fill and clip content") << wrap(R"svg(
<rect id="logo_retainfill" width="9" fill="currentColor"/><rect width="9" fill="none"/>
<clipPath id="c"><rect width="9" style="fill:red"/></clipPath>)svg")
                                                           << QStringList{QStringLiteral("clip-eraser")};
    QTest::newRow("an animation of another attribute hides nothing") << wrap(R"svg(
<rect width="9" fill="#f00"><animate attributeName="x" from="0" to="1" dur="1s" fill="freeze"/></rect>)svg")
                                                                     << QStringList();
}

void TestToolsCheck::exactWarnings()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, codes);
    QCOMPARE(warningCodes(report({QStringLiteral("-")}, input)), codes);
}

void TestToolsCheck::warningsFollowTheTimingModel_data()
{
    QTest::addColumn<QString>("timing");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("codes"); // exactly these, in report order

    // What the default model reads differently from browsers, one element a line.
    const QByteArray browserFile = wrap(R"svg(
<clipPath id="c"><rect width="5" height="5"/></clipPath>
<rect width="9" clip-path="url(#c)"><animate id="a" attributeName="x" values="0;9" begin="0s;a.end" dur="1s"/>
<animate attributeName="y" values="0;9" calcMode="spline" keySplines="0 0 1 1" dur="1s"/>
<animate attributeName="width" from="0" to="9" dur="1s" repeatCount="3"/>
<set attributeName="height" to="5" begin="1s"/>
<animateMotion path="M0,0 L9,9" dur="1s"/></rect>)svg");
    QTest::newRow("default: the default model's warnings, and one hint")
        << QStringLiteral("default") << browserFile
        << QStringList{QStringLiteral("clip-eraser"), QStringLiteral("begin-list"), QStringLiteral("calc-mode"),
                       QStringLiteral("repeat-without-freeze"), QStringLiteral("set-element"),
                       QStringLiteral("animate-motion"), QStringLiteral("browser-timing-suggested")};
    QTest::newRow("browser: the default model's limits are left out")
        << QStringLiteral("browser") << browserFile << QStringList();
    QTest::newRow("default: no hint for one syncbase, which the default model resolves")
        << QStringLiteral("default") << wrap(R"svg(
<rect width="9"><animate id="a" attributeName="x" from="0" to="9" dur="1s"/>
<animate attributeName="y" from="0" to="9" begin="a.end+1s" dur="1s"/></rect>)svg")
        << QStringList();
    QTest::newRow("browser: events, keys and wall clock never fire")
        << QStringLiteral("browser") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="click" dur="1s"/>
<animate attributeName="y" from="0" to="9" begin="r.click+1s; beginEvent" dur="1s"/>
<animate attributeName="width" from="0" to="9" begin="accessKey(a)" end="wallclock(2026-12-24T23:00)" dur="1s"/></rect>)svg")
        << QStringList{QStringLiteral("never-fires"), QStringLiteral("never-fires"), QStringLiteral("never-fires"),
                       QStringLiteral("never-fires")};
    QTest::newRow("browser: offsets, syncbases and indefinite fire")
        << QStringLiteral("browser") << wrap(R"svg(
<rect width="9"><animate id="a" attributeName="x" from="0" to="9" begin="0s;a.end+0.5s;b.repeat(2)" dur="1s"/>
<animate id="b" attributeName="y" from="0" to="9" begin="-1.5s; 00:01.2; 2min" end="indefinite; a.begin"
         dur="1s" repeatCount="3"/></rect>)svg")
        << QStringList();
    QTest::newRow("browser: a syncbase to no animation never fires")
        << QStringLiteral("browser") << wrap(R"svg(
<rect id="r" width="9"><animate attributeName="x" from="0" to="9" begin="0s;r.end" dur="1s"/></rect>)svg")
        << QStringList{QStringLiteral("never-fires")};
    QTest::newRow("browser: a list of a hundred thousand events, one warning")
        << QStringLiteral("browser")
        << wrap((QByteArray(R"svg(<rect width="9"><animate attributeName="x" from="0" to="9" dur="1s" begin=")svg")
                 + QByteArray("click;").repeated(100000) + QByteArray(R"svg(1e300s"/></rect>)svg"))
                    .constData())
        << QStringList{QStringLiteral("never-fires")};
    QTest::newRow("browser: the CONCLUSION id is ignored")
        << QStringLiteral("browser") << wrap(R"svg(
<rect width="9"><animate id="CONCLUSION" attributeName="x" from="0" to="9" begin="0s" dur="1s"/></rect>)svg")
        << QStringList{QStringLiteral("conclusion-ignored")};
    // What hides the host's fill follows the animations the model plays.
    QTest::newRow("browser: a set by href hides the fill colour")
        << QStringLiteral("browser") << wrap(R"svg(
<rect id="r" width="9" fill="#f00"/><set href="#r" attributeName="fill" to="#0f0" begin="1s"/>)svg")
        << QStringList{QStringLiteral("override-hidden")};
    QTest::newRow("default: an unplayed set hides nothing")
        << QStringLiteral("default") << wrap(R"svg(
<rect width="9" fill="#f00"><set attributeName="fill" to="#0f0" begin="1s"/></rect>)svg")
        << QStringList{QStringLiteral("set-element"), QStringLiteral("browser-timing-suggested")};
}

void TestToolsCheck::warningsFollowTheTimingModel()
{
    QFETCH(QString, timing);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, codes);
    const QJsonObject r = report({QStringLiteral("-"), QStringLiteral("--timing"), timing}, input);
    QCOMPARE(r.value(QStringLiteral("timing")).toString(), timing);
    QCOMPARE(warningCodes(r), codes);
}

void TestToolsCheck::reportNamesTheTimingModel()
{
    const QByteArray input = wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="click; 1s" dur="1s"/></rect>)svg");
    const ToolRun browser = runTool(Check, {QStringLiteral("-"), QStringLiteral("--timing"), QStringLiteral("browser")}, input);
    QCOMPARE(browser.exitCode, 0);
    QVERIFY2(browser.out.contains("  timing               browser model\n"), browser.out.constData());
    // The event is named, and the other value still begins the animation.
    QVERIFY2(browser.out.contains("begin \"click\" is an event") && browser.out.contains("the other values still count"),
             browser.out.constData());
    const ToolRun standard = runTool(Check, {QStringLiteral("-")}, input);
    QVERIFY2(standard.out.contains("  timing               default model\n"), standard.out.constData());
    QCOMPARE(report({QStringLiteral("-")}, input).value(QStringLiteral("timing")).toString(), QStringLiteral("default"));
}

void TestToolsCheck::pointReferenceAfterALetterIsReplaced()
{
    // At each .posX / .posY the library replaces the longest point id that
    // ends right before it: "Lp.posX" is point p's x, the usual way to write
    // path data, and nothing to warn about.
    const QStringList codes = warningCodes(report({QStringLiteral("-")}, wrap(R"svg(
<adjustablePoint id="p" posX="5" posY="5"/><path d="M0,0 Lp.posX,p.posY Lp.posX,9"/>)svg")));
    QVERIFY2(!codes.contains(QStringLiteral("reference-glued")) && !codes.contains(QStringLiteral("unknown-point")),
             qPrintable(codes.join(QLatin1String(", "))));
    // A reference that no point id ends is still left as text.
    QVERIFY(warningCodes(report({QStringLiteral("-")}, wrap(R"svg(
<adjustablePoint id="p" posX="5" posY="5"/><path d="M0,0 Lq.posX,p.posY"/>)svg")))
                .contains(QStringLiteral("unknown-point")));
}

void TestToolsCheck::rendererAnimationsShowTheBeginTheyReceive()
{
    const QByteArray input = wrap(R"svg(
<rect width="9"><animate id="a" attributeName="x" from="0" to="9" begin="1s" dur="1s"/>
<animateTransform attributeName="transform" type="rotate" from="0" to="90" begin="a.end" dur="1s"/></rect>)svg");
    const QJsonObject spin =
        report({QStringLiteral("-")}, input).value(QStringLiteral("rendererAnimations")).toArray().at(0).toObject();
    QCOMPARE(spin.value(QStringLiteral("beginText")).toString(), QStringLiteral("a.end"));
    QCOMPARE(spin.value(QStringLiteral("begin")), QJsonValue(2000));
    const ToolRun text = runTool(Check, {QStringLiteral("-")}, input);
    QVERIFY2(text.out.contains("begin \"a.end\" = 2000ms"), text.out.constData());
}

void TestToolsCheck::jsonTimesAreNumbers_data()
{
    // One animation of each list, its fields as JSON: numbers of ms, or null
    // for what is indefinite (a begin that never comes included).
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QJsonObject>("fields");

    const QJsonValue null(QJsonValue::Null);
    QTest::newRow("animate, indefinite repeats")
        << QStringLiteral("default")
        << wrap(R"(<rect width="9"><animate attributeName="x" from="0" to="9" begin="1s" dur="2s" repeatCount="indefinite"/></rect>)")
        << QStringLiteral("animations")
        << QJsonObject{{"begin", 1000}, {"end", 3000}, {"repeatCount", null}};
    QTest::newRow("renderer, clock values in seconds")
        << QStringLiteral("default")
        << wrap(R"(<rect width="9"><animateTransform attributeName="transform" type="rotate" from="0" to="90" begin="0.5s" dur="1.5s" repeatCount="2"/></rect>)")
        << QStringLiteral("rendererAnimations")
        << QJsonObject{{"begin", 500}, {"dur", 1500}, {"repeatCount", 2}, {"beginText", "0.5s"}};
    QTest::newRow("renderer, no begin, indefinite repeats")
        << QStringLiteral("default")
        << wrap(R"(<rect width="9"><animateColor attributeName="fill" from="red" to="blue" dur="3" repeatCount="indefinite"/></rect>)")
        << QStringLiteral("rendererAnimations")
        << QJsonObject{{"begin", 0}, {"dur", 3000}, {"repeatCount", null}};
    QTest::newRow("renderer, a begin list it cannot read: never plays")
        << QStringLiteral("default")
        << wrap(R"(<rect width="9"><animateTransform id="t" attributeName="transform" type="scale" from="1" to="2" begin="0s; t.end+1s" dur="1s"/></rect>)")
        << QStringLiteral("rendererAnimations")
        << QJsonObject{{"begin", null}, {"dur", 1000}, {"repeatCount", 1}};
    QTest::newRow("browser, the first begin of a list, indefinite dur")
        << QStringLiteral("browser")
        << wrap(R"(<rect width="9"><animateTransform attributeName="transform" type="scale" from="1" to="2" begin="2s; 5s" dur="indefinite" repeatCount="0"/></rect>)")
        << QStringLiteral("rendererAnimations")
        << QJsonObject{{"begin", 2000}, {"dur", null}, {"repeatCount", 1}};
    QTest::newRow("browser, a syncbase begin")
        << QStringLiteral("browser")
        << wrap(R"(<rect width="9"><animate id="a" attributeName="x" from="0" to="9" begin="1s" dur="1s"/>
<animateColor attributeName="fill" from="red" to="blue" begin="a.end+250ms" dur="0.5s" repeatCount="1.5"/></rect>)")
        << QStringLiteral("rendererAnimations")
        << QJsonObject{{"begin", 2250}, {"dur", 500}, {"repeatCount", 1.5}};
    QTest::newRow("browser, a begin that never comes")
        << QStringLiteral("browser")
        << wrap(R"(<rect width="9"><animateColor attributeName="fill" from="red" to="blue" begin="indefinite" dur="1s"/></rect>)")
        << QStringLiteral("rendererAnimations")
        << QJsonObject{{"begin", null}, {"dur", 1000}};
}

void TestToolsCheck::jsonTimesAreNumbers()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    QFETCH(QString, list);
    QFETCH(QJsonObject, fields);
    const QJsonObject r = report({QStringLiteral("-"), QStringLiteral("--timing"), model}, input);
    const QJsonObject animation = r.value(list).toArray().at(0).toObject();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        QVERIFY2(animation.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ") + QJsonDocument(animation).toJson(QJsonDocument::Compact)));
}

void TestToolsCheck::jsonErrorsOnStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const QString missing = QDir::tempPath() + QStringLiteral("/no-such-shape.svg");
    QTest::newRow("unreadable") << QStringList{missing} << QByteArray() << 3 << QStringLiteral("unreadable");
    QTest::newRow("not XML") << QStringList{QStringLiteral("-")} << QByteArray("<svg") << 4 << QStringLiteral("not-xml");
    QTest::newRow("not UTF-8 and no declaration")
        << QStringList{QStringLiteral("-")} << wrap("<title>caf\xe9</title>") << 4 << QStringLiteral("not-xml");
    QTest::newRow("renderer rejects") << QStringList{QStringLiteral("-")} << QByteArray("<html/>") << 5
                                      << QStringLiteral("rejected");
}

void TestToolsCheck::jsonErrorsOnStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, code);
    const ToolRun run = runTool(Check, arguments + QStringList{QStringLiteral("--json")}, input);
    QCOMPARE(run.exitCode, status);
    QJsonParseError parsed;
    const QJsonObject out = QJsonDocument::fromJson(run.out, &parsed).object();
    QVERIFY2(parsed.error == QJsonParseError::NoError, run.out.constData());
    const QJsonObject error = out.value(QStringLiteral("error")).toObject();
    QCOMPARE(error.value(QStringLiteral("code")).toString(), code);
    // The message is the one standard error gives.
    QCOMPARE(QString::fromUtf8(CheckName) + QStringLiteral(": ") + error.value(QStringLiteral("message")).toString()
                 + QLatin1Char('\n'),
             QString::fromUtf8(run.err));
    QVERIFY(!out.contains(QStringLiteral("warnings")));
}

void TestToolsCheck::positionsAreElementStarts()
{
    // In a file of one line, the column of the element's "<" tells elements apart.
    const QByteArray oneLine(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9"><rect width="9">)"
                             R"(<animate attributeName="x" by="9" dur="1s"/></rect></svg>)");
    const QJsonObject r = report({QStringLiteral("-")}, oneLine);
    const QJsonObject warning = r.value(QStringLiteral("warnings")).toArray().at(0).toObject();
    const int column = static_cast<int>(oneLine.indexOf("<animate")) + 1;
    QCOMPARE(warning.value(QStringLiteral("line")).toInt(), 1);
    QCOMPARE(warning.value(QStringLiteral("column")).toInt(), column);
    QCOMPARE(r.value(QStringLiteral("animations")).toArray().at(0).toObject().value(QStringLiteral("column")).toInt(),
             column);
    const ToolRun text = runTool(Check, {QStringLiteral("-")}, oneLine);
    QVERIFY2(text.out.contains(QStringLiteral("line 1:%1 ").arg(column).toUtf8()), text.out.constData());

    // The report's lines for animations and points are their start lines too.
    const QJsonObject multi = report({QStringLiteral("-")}, wrap(R"svg(
<rect width="9">
  <animate attributeName="x"
           from="0" to="9" dur="1s"/></rect>
<adjustablePoint
   id="p" posX="1" posY="1"/>)svg"));
    QCOMPARE(multi.value(QStringLiteral("animations")).toArray().at(0).toObject().value(QStringLiteral("line")).toInt(), 3);
    QCOMPARE(multi.value(QStringLiteral("adjustablePoints")).toArray().at(0).toObject().value(QStringLiteral("line")).toInt(),
             5);
}

void TestToolsCheck::reportToAFullDevice()
{
    const ToolRun run = runTool(Check, {QStringLiteral("-")}, QByteArray(Clean), QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 6);
    QVERIFY2(run.err.startsWith(CheckName + ": cannot write standard output: ") && run.err.count('\n') == 1,
             run.err.constData());
}


void TestToolsCheck::browserEffects_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("construct");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason"); // part of why it is not drawn; empty: drawn

    const QByteArray defs = R"svg(
<mask id="m"><rect width="50" height="50" fill="#fff"/></mask>
<filter id="blur"><feGaussianBlur stdDeviation="2"/></filter>
<pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse"><circle cx="5" cy="5" r="3"/></pattern>
<marker id="k"><circle r="2"/></marker>)svg";
    const auto with = [&defs](const char *body) { return wrap((defs + body).constData()); };
    QTest::newRow("mask") << with("\n<g mask=\"url(#m)\"><rect width=\"9\" height=\"9\"/></g>") << "mask" << 6 << QString();
    QTest::newRow("group opacity over overlapping parts")
        << with("\n<g opacity=\"0.5\"><rect width=\"9\" height=\"9\"/><rect width=\"9\" height=\"9\"/></g>")
        << "group opacity" << 6 << QString();
    QTest::newRow("filter") << with("\n<circle r=\"9\" filter=\"url(#blur)\"/>") << "filter" << 6 << QString();
    QTest::newRow("filter with a primitive not drawn")
        << wrap("<filter id=\"t\"><feTurbulence baseFrequency=\"0.1\"/></filter>\n<circle r=\"9\" filter=\"url(#t)\"/>")
        << "filter" << 2 << "the primitive <feTurbulence> is not drawn";
    QTest::newRow("filter reading the background")
        << wrap("<filter id=\"b\"><feBlend in=\"SourceGraphic\" in2=\"BackgroundImage\"/></filter>\n"
                "<circle r=\"9\" filter=\"url(#b)\"/>")
        << "filter" << 2 << "the input BackgroundImage of <feBlend>";
    QTest::newRow("CSS filter function") << with("\n<circle r=\"9\" style=\"filter: blur(2px)\"/>") << "filter" << 6
                                         << "CSS filter functions";
    QTest::newRow("blur of deviation 1e6")
        << wrap("<filter id=\"f\"><feGaussianBlur stdDeviation=\"1e6\"/></filter>\n<circle r=\"9\" filter=\"url(#f)\"/>")
        << "filter" << 2 << "beyond 4096";
    QTest::newRow("pattern fill") << with("\n<rect width=\"20\" height=\"20\" fill=\"url(#p)\"/>") << "pattern" << 6
                                  << QString();
    QTest::newRow("pattern stroke") << with("\n<rect width=\"20\" height=\"20\" fill=\"none\" stroke=\"url(#p)\"/>")
                                    << "pattern" << 6 << QString();
    QTest::newRow("pattern stroke of text")
        << with("\n<text y=\"20\" fill=\"none\" stroke=\"url(#p)\">a</text>") << "pattern" << 6
        << "pattern strokes of text";
    QTest::newRow("pattern fill of text") << with("\n<text y=\"20\" fill=\"url(#p)\">a</text>") << "pattern" << 6
                                          << QString();
    QTest::newRow("pattern fill of stroked text")
        << with("\n<text y=\"20\" fill=\"url(#p)\" stroke=\"#000\">a</text>") << "pattern" << 6
        << "pattern fills of stroked text";
    QTest::newRow("pattern fill of text in box units")
        << wrap("<pattern id=\"b\" width=\"0.5\" height=\"0.5\"><rect width=\"1\" height=\"1\"/></pattern>\n"
                "<text y=\"20\" fill=\"url(#b)\">a</text>")
        << "pattern" << 2 << "only in patternUnits userSpaceOnUse";
    QTest::newRow("marker") << with("\n<path d=\"M0 0L9 9\" stroke=\"#000\" marker-end=\"url(#k)\"/>") << "marker" << 6
                            << QString();
    QTest::newRow("font") << with("\n<text y=\"20\" font-family=\"serif\">a</text>") << "font" << 6 << QString();
    QTest::newRow("letter-spacing in tspans")
        << with("\n<text y=\"20\" letter-spacing=\"3\">a<tspan>b</tspan></text>") << "font" << 6
        << "letter-spacing is not drawn in a text that holds elements (<tspan>)";
    QTest::newRow("opacity on the root over overlapping parts")
        << QByteArray(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9" opacity="0.5">
<rect width="9" height="9"/><rect width="9" height="9"/></svg>)svg")
        << "group opacity" << 1 << QString();
    QTest::newRow("mask on the root")
        << QByteArray(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9" mask="url(#m)">
<mask id="m"><rect width="5" height="5" fill="#fff"/></mask><rect width="9" height="9"/></svg>)svg")
        << "mask" << 1 << "a mask on the root svg element";
    QTest::newRow("filter on the root")
        << QByteArray(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9" filter="url(#f)">
<filter id="f"><feGaussianBlur stdDeviation="1"/></filter><rect width="9" height="9"/></svg>)svg")
        << "filter" << 1 << "a filter on the root svg element";
    QTest::newRow("filter in a document whose root has a transform")
        << QByteArray(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9" transform="scale(2)">
<filter id="f"><feGaussianBlur stdDeviation="1"/></filter><rect width="9" height="9" filter="url(#f)"/></svg>)svg")
        << "filter" << 2 << "root svg element has a transform";
}

void TestToolsCheck::browserEffects()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, construct);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const QJsonObject r = report({QStringLiteral("-"), QStringLiteral("--timing"), QStringLiteral("browser")}, input);
    QJsonObject use;
    for (const QJsonValue &value : r.value(QStringLiteral("effects")).toArray()) {
        if (value.toObject().value(QStringLiteral("construct")).toString() == construct)
            use = value.toObject();
    }
    QVERIFY2(!use.isEmpty(), qPrintable(QJsonDocument(r.value(QStringLiteral("effects")).toArray()).toJson()));
    QCOMPARE(use.value(QStringLiteral("line")).toInt(), line);
    QCOMPARE(use.value(QStringLiteral("drawn")).toBool(), reason.isEmpty());
    QVERIFY2(use.value(QStringLiteral("reason")).toString().contains(reason),
             qPrintable(use.value(QStringLiteral("reason")).toString()));
    // A warning with the line for what is not drawn, none for what is.
    QStringList notDrawn;
    for (const QJsonValue &value : r.value(QStringLiteral("warnings")).toArray()) {
        const QJsonObject warning = value.toObject();
        if (warning.value(QStringLiteral("code")).toString() == QLatin1String("not-drawn")) {
            QCOMPARE(warning.value(QStringLiteral("line")).toInt(), line);
            notDrawn << warning.value(QStringLiteral("message")).toString();
        }
    }
    QCOMPARE(notDrawn.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty())
        QVERIFY2(notDrawn.first().contains(reason), qPrintable(notDrawn.first()));
    // The text report lists the same use.
    const ToolRun text = runTool(Check, {QStringLiteral("-"), QStringLiteral("--timing"), QStringLiteral("browser")}, input);
    QVERIFY(text.out.contains("\nmasks, group opacity, filters, patterns, markers, fonts ("));
    QVERIFY(text.out.contains(QStringLiteral(" %1 on ").arg(construct).toUtf8()));
}

void TestToolsCheck::defaultModelListsNoEffects()
{
    // The default model draws none of these: one warning per definition, as
    // before, and no list of uses.
    const QByteArray input = wrap(R"svg(<mask id="m"><rect width="5" height="5" fill="#fff"/></mask>
<rect width="9" height="9" mask="url(#m)"/>)svg");
    const QJsonObject r = report({QStringLiteral("-")}, input);
    QVERIFY(!r.contains(QStringLiteral("effects")));
    QCOMPARE(warningCodes(r), QStringList{QStringLiteral("not-drawn")});
    const ToolRun text = runTool(Check, {QStringLiteral("-")}, input);
    QVERIFY(!text.out.contains("markers, fonts ("));
}

QTEST_GUILESS_MAIN(TestToolsCheck)
#include "tst_toolscheck.moc"
