#include "sampleshape.h"
#include "toolprocess.h"

#include <QDir>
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
};

namespace {

const QString Check = QStringLiteral(TINYSVG_CHECK_BINARY);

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
        QVERIFY2(run.err.startsWith("tinysvg-check: ") && run.err.count('\n') == 1, run.err.constData());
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

    QTest::newRow("keyTimes") << wrap(R"svg(
<rect width="9" height="9"><animate attributeName="x" values="0;9" keyTimes="0;1" dur="1s"/></rect>)svg")
                              << "smil-unread-attribute" << 2;
    QTest::newRow("by") << wrap(R"svg(<rect width="9" height="9"><animate attributeName="x" by="9" dur="1s"/></rect>)svg")
                        << "smil-unread-attribute" << 1;
    QTest::newRow("event begin") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="click" dur="1s"/></rect>)svg")
                                 << "event-begin" << 2;
    QTest::newRow("begin list") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="0s;2s" dur="1s"/></rect>)svg")
                                << "begin-list" << 2;
    QTest::newRow("colon clock value") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" dur="00:00:02"/></rect>)svg")
                                       << "clock-value" << 2;
    QTest::newRow("animateMotion") << wrap(R"svg(
<rect width="9"><animateMotion path="M0,0 L9,9" dur="1s"/></rect>)svg")
                                   << "animate-motion" << 2;
    QTest::newRow("reference to nothing") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" begin="ghost.end" dur="1s"/></rect>)svg")
                                          << "unresolved-reference" << 2;
    QTest::newRow("reference cycle") << wrap(R"svg(
<rect width="9"><animate id="a" attributeName="x" from="0" to="9" begin="b.end" dur="1s"/>
<animate id="b" attributeName="y" from="0" to="9" begin="a.end" dur="1s"/></rect>)svg")
                                     << "reference-cycle" << 2;
    QTest::newRow("reference in a renderer animation without animate") << wrap(R"svg(
<rect width="9"><animateTransform attributeName="transform" type="rotate" from="0" to="90" begin="x.end" dur="1s"/></rect>)svg")
                                                                       << "unresolved-reference" << 2;
    QTest::newRow("float lists of different shapes") << wrap(R"svg(
<path d="M0,0 L9,9"><animate attributeName="d" values="M0,0 L9,9;M0,0 L9,9 L5,5" dur="1s"/></path>)svg")
                                                     << "float-list-shape" << 2;
    QTest::newRow("repeat without freeze") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9" dur="1s" repeatCount="indefinite"/></rect>)svg")
                                           << "repeat-without-freeze" << 2;
    QTest::newRow("no dur") << wrap(R"svg(
<rect width="9"><animate attributeName="x" from="0" to="9"/></rect>)svg")
                            << "no-dur" << 2;
    QTest::newRow("rgba in a style attribute") << wrap(R"svg(
<rect width="9" style="fill:rgba(0,0,0,0.5)"/>)svg")
                                               << "rgba-not-normalised" << 2;
    QTest::newRow("rgba alpha dropped") << wrap(R"svg(
<rect width="9" fill="rgba(10, 20, 30, 0.25)"/>)svg")
                                        << "rgba-alpha" << 2;
    QTest::newRow("style property") << wrap(R"svg(
<rect width="9" style="stroke: blue"/>)svg")
                                    << "style-property" << 2;
    QTest::newRow("no viewBox") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)")
                                << "no-viewbox" << 1;
    QTest::newRow("clip path") << wrap(R"svg(
<clipPath id="c"><rect width="5" height="5"/></clipPath><rect width="9" clip-path="url(#c)"/>)svg")
                               << "clip-eraser" << 2;
    QTest::newRow("reference glued to a name") << wrap(R"svg(
<adjustablePoint id="p" posX="5" posY="5"/><path d="M0,0 Lp.posX,p.posY"/>)svg")
                                               << "reference-glued" << 2;
    QTest::newRow("reference to an unknown point") << wrap(R"svg(
<path d="M0,0 L q.posX,q.posY"/>)svg")
                                                   << "unknown-point" << 2;
    QTest::newRow("incomplete point") << wrap(R"svg(
<adjustablePoint id="p" posX="5"/>)svg")
                                      << "incomplete-point" << 2;
    QTest::newRow("conclusion at 0") << wrap(R"svg(
<rect width="9"><animate id="CONCLUSION" attributeName="x" from="0" to="9" begin="0s" dur="1s"/></rect>)svg")
                                     << "conclusion-begin" << 2;
    QTest::newRow("renderer complains about a frame") << wrap(R"svg(
<adjustablePoint id="p" posX="5" posY="5"/><path d="M0,0 Lp.posX,p.posY"/>)svg")
                                                      << "renderer-message" << 0;
}

void TestToolsCheck::warnings()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, code);
    QFETCH(int, line);
    const QJsonObject r = report({QStringLiteral("-")}, input);
    const QJsonArray warnings = r.value(QStringLiteral("warnings")).toArray();
    for (const QJsonValue &value : warnings) {
        const QJsonObject warning = value.toObject();
        if (warning.value(QStringLiteral("code")).toString() == code) {
            QCOMPARE(warning.value(QStringLiteral("line")).toInt(), line);
            QVERIFY(!warning.value(QStringLiteral("message")).toString().isEmpty());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no %1 among: %2").arg(code, warningCodes(r).join(QLatin1String(", ")))));
}

void TestToolsCheck::sampleShapesAreClean()
{
    // The samples show what the library reads; the clip reveal's only warning
    // is that clip paths erase.
    const QStringList shapes = QDir(QStringLiteral(TINYSVG_SHAPES_DIR)).entryList({QStringLiteral("*.svg")});
    QCOMPARE(shapes.size(), 7);
    for (const QString &name : shapes) {
        const QStringList codes = warningCodes(report({QStringLiteral(TINYSVG_SHAPES_DIR "/") + name}));
        const QStringList expected =
            name == QLatin1String("clip-reveal.svg") ? QStringList{QStringLiteral("clip-eraser")} : QStringList();
        QVERIFY2(codes == expected, qPrintable(name + QStringLiteral(": ") + codes.join(QLatin1String(", "))));
    }
}

QTEST_GUILESS_MAIN(TestToolsCheck)
#include "tst_toolscheck.moc"
