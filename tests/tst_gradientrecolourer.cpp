#include "attributes/adjustableattribute.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "styling/gradientrecolourer.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestGradientRecolourer : public QObject
{
    Q_OBJECT
private slots:
    void stopsFollowTheFill_data();
    void stopsFollowTheFill();
    void translucentStopsStepByTheirColour();
    void retainedAndRadialGradientsKeepTheirColours();
    void withoutLinearGradientsNothingIsSaved();
};

namespace {

const char *const KeptGradients = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <defs>
    <linearGradient id="BgRetain"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#00ff00"/></linearGradient>
    <radialGradient id="glow"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#00ff00"/></radialGradient>
    <linearGradient id="plain"><stop offset="0" stop-color="#ff0000" stop-opacity="0.25"/><stop offset="1" stop-color="#00ff00"/></linearGradient>
  </defs>
  <rect width="10" height="5" fill="url(#plain)"/>
  <rect y="5" width="10" height="5" fill="url(#glow)"/>
</svg>)svg";

// One linear gradient with the given stops: "-" is a stop without stop-color,
// "style:" a stop whose colour is given only as a style property.
QString gradientDocument(const QStringList &stops)
{
    QString body;
    for (const QString &stop : stops) {
        if (stop == QLatin1String("-"))
            body += QStringLiteral("<stop offset=\"0.5\"/>");
        else if (stop.startsWith(QLatin1String("style:")))
            body += QStringLiteral("<stop offset=\"0.5\" style=\"stop-color:%1\"/>").arg(stop.mid(6));
        else
            body += QStringLiteral("<stop offset=\"0.5\" stop-color=\"%1\"/>").arg(stop);
    }
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                          "<defs><linearGradient id=\"g\">%1</linearGradient></defs>"
                          "<rect width=\"10\" height=\"10\" fill=\"url(#g)\"/></svg>")
        .arg(body);
}

// The stop-color of every stop in the saved source, "-" where there is none, grouped by gradient id.
QStringList savedStopColours(const SvgDocument &document, const QString &gradientId)
{
    QDomDocument saved;
    saved.setContent(document.source());
    QStringList colours;
    const QDomNodeList stops = saved.elementsByTagName(QStringLiteral("stop"));
    for (int i = 0; i < stops.size(); ++i) {
        const QDomElement stop = stops.item(i).toElement();
        if (stop.parentNode().toElement().attribute(QStringLiteral("id")) != gradientId)
            continue;
        colours << (stop.hasAttribute(QStringLiteral("stop-color")) ? stop.attribute(QStringLiteral("stop-color"))
                                                                    : QStringLiteral("-"));
    }
    return colours;
}

void prepare(SvgDocument &document, StyleState &style)
{
    StyleRegistry::registerStyleAttributes(document, style, {"fill", "fill-opacity", "stroke", "stroke-width", "stroke-opacity",
                                      "posX", "posY"});
    GradientRecolourer::collectGradientStops(document, style);
}

} // namespace

void TestGradientRecolourer::stopsFollowTheFill_data()
{
    QTest::addColumn<QStringList>("stops");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first stop takes the fill")
        << QStringList{"#ff0000", "#ff8000"} << "#0000ff" << QStringList{"#0000ff", "#0080ff"};
    QTest::newRow("steps measured from the neighbour")
        << QStringList{"#808080", "#a0a0a0", "#c0c0c0"} << "#000000"
        << QStringList{"#000000", "#202020", "#202020"};
    QTest::newRow("clamped above") << QStringList{"#000000", "#404040"} << "#f0f0f0"
                                   << QStringList{"#f0f0f0", "#ffffff"};
    QTest::newRow("clamped below") << QStringList{"#ffffff", "#000000"} << "#808080"
                                   << QStringList{"#808080", "#000000"};
    QTest::newRow("stop without stop-color skipped")
        << QStringList{"#ff0000", "-", "#ff8000"} << "#0000ff" << QStringList{"#0000ff", "-", "#0080ff"};
    QTest::newRow("style property not recoloured")
        << QStringList{"#ff0000", "style:#00ff00", "#ff8000"} << "#0000ff"
        << QStringList{"#0000ff", "-", "#0080ff"};
    // The unparseable stop reads as black after #102030; the stop after it starts again.
    QTest::newRow("unparseable colour")
        << QStringList{"#102030", "bogus", "#405060"} << "#808080"
        << QStringList{"#808080", "#706050", "#808080"};
}

void TestGradientRecolourer::stopsFollowTheFill()
{
    QFETCH(QStringList, stops);
    QFETCH(QString, fill);
    QFETCH(QStringList, expected);

    SvgDocument document = DocumentLoader::load(gradientDocument(stops));
    StyleState style;
    prepare(document, style);
    // An earlier fill change must not become the basis of the next one.
    GradientRecolourer::recolourGradientStops(document, style, QColor(0x12, 0x34, 0x56));
    GradientRecolourer::recolourGradientStops(document, style, QColor(fill));
    QCOMPARE(savedStopColours(document, "g"), expected);
}

void TestGradientRecolourer::translucentStopsStepByTheirColour()
{
    // The browser model keeps rgba() stops as written: their steps are
    // those of their colours, not of black.
    SvgDocument document = DocumentLoader::load(gradientDocument({"rgba(255,0,0,0.5)", "rgba(255,128,0,0.5)", "#ffa000"}),
                         TimingModel::Browser);
    StyleState style;
    prepare(document, style);
    GradientRecolourer::recolourGradientStops(document, style, QColor(0, 0, 255));
    QCOMPARE(savedStopColours(document, "g"), (QStringList{"#0000ff", "#0080ff", "#0020ff"}));
}

void TestGradientRecolourer::retainedAndRadialGradientsKeepTheirColours()
{
    SvgDocument document = DocumentLoader::load(QString::fromUtf8(KeptGradients));
    StyleState style;
    prepare(document, style);
    QCOMPARE(style.gradientStops.size(), size_t(2));
    GradientRecolourer::recolourGradientStops(document, style, QColor(0, 0, 255));

    QCOMPARE(savedStopColours(document, "BgRetain"), QStringList({"#ff0000", "#00ff00"}));
    QCOMPARE(savedStopColours(document, "glow"), QStringList({"#ff0000", "#00ff00"}));
    QCOMPARE(savedStopColours(document, "plain"), QStringList({"#0000ff", "#00ffff"}));
    QVERIFY(document.source().contains("stop-opacity=\"0.25\""));
    for (const auto &entry : style.gradientStops)
        QCOMPARE(entry.first->id(), QStringLiteral("plain"));
}

void TestGradientRecolourer::withoutLinearGradientsNothingIsSaved()
{
    SvgDocument document = DocumentLoader::load(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"   viewBox=\"0 0 10 10\">"
                                        "<radialGradient id=\"r\"><stop stop-color=\"#ff0000\"/></radialGradient>"
                                        "<rect   width=\"10\" height=\"10\" fill=\"url(#r)\"/></svg>"));
    StyleState style;
    prepare(document, style);
    const QByteArray before = document.source();
    GradientRecolourer::recolourGradientStops(document, style, QColor(0, 0, 255));
    QCOMPARE(document.source(), before);
}

QTEST_MAIN(TestGradientRecolourer)
#include "tst_gradientrecolourer.moc"
