// The host's overrides in the browser model: each route by which a painting
// element comes by its fill, outline, opacities and width is overridden, and
// the picture is that of the same file with the paints written by hand; the
// default model keeps its own rule. The export of an edited browser-model
// item draws the live picture again, over the real-world corpus.

#include "corpusfolder.h"

#include "diagnostics/shapereading.h"

#include <tinysvg/timingmodel.h>
#include <tinysvg/tinysvgitem.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

// Describes what a host sets on an item. An invalid colour and a negative number both mean "leave
// this one alone", so a default-constructed value overrides nothing; the tests pass {} to draw a
// file as its author wrote it. Zero counts as set.
struct Overrides
{
    QColor fill;
    QColor outline;
    int width = -1;
    int fillOpacity = -1;
    int outlineOpacity = -1;
};

// The route tables spell these two out again as #00ff00 and #ff00ff in their hand-written
// pictures, so a change here has to be made there too.
const QColor Green(0x00, 0xff, 0x00);
const QColor Magenta(0xff, 0x00, 0xff);

// Wraps a fragment in a 20 by 20 user-unit root. The xlink prefix is declared so that fragments
// can use xlink:href without declaring it. At the default frame size of 40 by 40 one user unit
// covers two pixels.
QString svg(const char *body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">%1</svg>")
        .arg(QString::fromUtf8(body));
}

// Calls a setter only for a member that is set, so an unset one leaves the item as loading made it
// rather than writing a default over it.
void apply(TinySvgItem &item, const Overrides &o)
{
    if (o.fill.isValid())
        item.setFillColor(o.fill);
    if (o.outline.isValid())
        item.setOutlineColor(o.outline);
    // The test is for zero or more, so a width of 0 is passed on to the item as a real override;
    // the same holds for an opacity of 0 below.
    if (o.width >= 0)
        item.setOutlineWidth(o.width);
    if (o.fillOpacity >= 0)
        item.setFillOpacity(o.fillOpacity);
    if (o.outlineOpacity >= 0)
        item.setOutlineOpacity(o.outlineOpacity);
}

// Builds a new item for each picture, so no override and no animation state carries over from one
// call to the next. The time is in milliseconds.
QImage frame(const QString &text, TimingModel model, const Overrides &o, int time, const QSize &size = {40, 40})
{
    TinySvgItem item(text, model);
    apply(item, o);
    return item.renderFrame(time, size);
}

// Compares exactly, with no tolerance for rounding: one pixel off by one step in one channel
// counts as a difference. Two null images have equal sizes and no pixels, so they compare as 0;
// routes() checks for a blank picture to rule that out.
int differingPixels(const QImage &a, const QImage &b)
{
    // Pictures of unlike size count as differing in every pixel of both, for instance 40 by 40
    // against 64 by 64 gives 1600 + 4096 = 5696. Returning here also keeps the loop from reading b
    // outside its bounds.
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

// Looks at alpha alone, so a picture painted wholly in black is not blank. A null image has no
// rows to visit and comes out as blank.
bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// Lets Overrides travel through the QVariant-based columns of Qt Test. The macro has to stand
// outside the unnamed namespace and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Overrides)

class TestBrowserRecolour : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a table by name: the slot with the _data suffix fills it, then the slot
    // without the suffix runs once for each row. Renaming one of a pair means renaming the other.
    void routes_data();
    void routes();
    void reachByRoute_data();
    void reachByRoute();
    void hiddenWhileAnimated();
    void styleValuesAreComputed();
    void exportDrawsTheLivePicture_data();
    void exportDrawsTheLivePicture();
};

// Each row gives a source, the picture the browser model should draw once the host's overrides are
// applied, and whether those overrides change anything under the default model. The expected
// picture is itself SVG drawn by the same renderer, so antialiasing matches on both sides.
void TestBrowserRecolour::routes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rewritten"); // the browser model's picture, written by hand
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("defaultChanges"); // whether the default model's rule reaches it

    Overrides fill;
    fill.fill = Green;
    Overrides outline;
    outline.outline = Magenta;
    Overrides both = fill;
    both.outline = Magenta;
    Overrides width;
    width.width = 4;
    // Opacities run from 0 to 255. The row that uses these writes 0.5 and 0.25 by hand: 0.5 × 255
    // = 127.5 rounds to 128, and 0.25 × 255 = 63.75 rounds to 64.
    Overrides opacities;
    opacities.fillOpacity = 128;
    opacities.outlineOpacity = 64;

    // The values are streamed in the order of the columns above, which is not the order of the
    // parameters: time comes last here so that rows without animation can omit it and be drawn at
    // 0 ms.
    const auto row = [](const char *name, const char *text, const char *rewritten, const Overrides &o,
                        bool defaultChanges, int time = 0) {
        QTest::newRow(name) << svg(text) << svg(rewritten) << o << time << defaultChanges;
    };
    const char *const shape = R"~(<rect x="2" y="2" width="16" height="16" fill="#00ff00"/>)~";

    row("attribute", R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", shape, fill, true);
    row("style attribute", R"~(<rect x="2" y="2" width="16" height="16" style="fill:#c00000"/>)~", shape, fill, false);
    row("sheet, type", R"~(<style>rect { fill: #c00000 }</style><rect x="2" y="2" width="16" height="16"/>)~", shape,
        fill, false);
    // The class attribute lists two names and the selector matches the second, so the list has to
    // be split rather than compared whole.
    row("sheet, class", R"~(<style>.a { fill: #c00000 }</style><rect class="b a" x="2" y="2" width="16" height="16"/>)~",
        shape, fill, false);
    row("sheet, id", R"~(<style>#r { fill: #c00000 }</style><rect id="r" x="2" y="2" width="16" height="16"/>)~", shape,
        fill, false);
    row("sheet, descendant",
        R"~(<style>svg g rect { fill: #c00000 }</style><g><g><rect x="2" y="2" width="16" height="16"/></g></g>)~",
        shape, fill, false);
    row("sheet, child", R"~(<style>g > rect { fill: #c00000 }</style><g><rect x="2" y="2" width="16" height="16"/></g>)~",
        shape, fill, false);
    // The !important rule beats the style attribute's #0000c0. The override has to replace the
    // value that won, not the declaration nearest to the element.
    row("sheet, !important",
        R"~(<style>rect { fill: #c00000 !important }</style><rect x="2" y="2" width="16" height="16" style="fill:#0000c0"/>)~",
        shape, fill, false);
    // The cascade resolves this fill to none, so the browser model has no colour to override and
    // the author's #c00000 stays in the picture. The default model goes by the attribute and
    // recolours it, hence true.
    row("sheet none wins over the attribute",
        R"~(<style>.n { fill: none }</style><rect class="n" x="2" y="2" width="16" height="16" fill="#c00000"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", fill, true); // Qt's renderer lets the attribute win
    row("inherited", R"~(<g fill="#c00000"><rect x="2" y="2" width="16" height="16"/></g>)~", shape, fill, true);
    row("initial black", R"~(<rect x="2" y="2" width="16" height="16"/>)~", shape, fill, false);
    row("currentColor", R"~(<g color="#c00000"><rect x="2" y="2" width="16" height="16" fill="currentColor"/></g>)~",
        shape, fill, false);
    // At 500 ms the colour animation is a quarter of its way through, yet the expected picture is
    // plain green: the override replaces whatever currentColor resolves to at that moment.
    row("animated currentColor",
        R"~(<rect x="2" y="2" width="16" height="16" fill="currentColor"><animate attributeName="color" values="#c00000;#0000c0" dur="2s"/></rect>)~",
        shape, fill, false, 500);
    // Only the currentColor entry takes the override; the literal #0000ff keeps its own value. At
    // 500 of 2000 ms the fill is a quarter of the way from green to blue, which tells this apart
    // from a fill that is simply green.
    row("currentColor in an animation's values",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"><animate attributeName="fill" values="currentColor;#0000ff" dur="2s"/></rect>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"><animate attributeName="fill" values="#00ff00;#0000ff" dur="2s"/></rect>)~",
        fill, false, 500);
    // The override applies to the base value, and the set element then writes its literal #0000c0
    // over it, so no green is left to see.
    row("an animation plays its own values",
        R"~(<rect x="2" y="2" width="16" height="16" style="fill:#c00000"><set attributeName="fill" to="#0000c0"/></rect>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#0000c0"/>)~", fill, false, 500);
    row("inherit", R"~(<g style="fill:#c00000"><rect x="2" y="2" width="16" height="16" fill="inherit"/></g>)~", shape,
        fill, false);
    // The override becomes the first stop and later stops keep their distance from it. Here
    // #404040 lies 0x20 above #202020 in each channel, so the second stop becomes #20ff20: red and
    // blue rise to 0x20 and green is held at 0xff. The stops come from the gradient named by
    // xlink:href, while the direction comes from the one that refers to it.
    row("gradient through href",
        R"~(<linearGradient id="a"><stop offset="0" stop-color="#202020"/><stop offset="1" style="stop-color:#404040"/></linearGradient>
           <linearGradient id="b" xlink:href="#a" x2="0" y2="1"/><rect x="2" y="2" width="16" height="16" style="fill:url(#b)"/>)~",
        R"~(<linearGradient id="a" x2="0" y2="1"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#20ff20"/></linearGradient>
           <rect x="2" y="2" width="16" height="16" fill="url(#a)"/>)~",
        fill, true);
    // An override changes a paint that is there and does not create one: fill none stays none in
    // both models.
    row("none", R"~(<rect x="2" y="2" width="16" height="16" fill="none" stroke="#c00000" stroke-width="2"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="none" stroke="#c00000" stroke-width="2"/>)~", fill, false);

    row("transparent shows nothing still",
        R"~(<rect x="2" y="2" width="16" height="16" fill="transparent" stroke="#c00000" stroke-width="2"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="none" stroke="#c00000" stroke-width="2"/>)~", fill, true);

    // Retain markers on each route keep the author's colour.
    row("retained, attribute", R"~(<rect id="a_retainfill" x="2" y="2" width="16" height="16" fill="#c00000"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", fill, false);
    // The retained rows vary the marker's case and what precedes it (a_, x-, or nothing), so the
    // match has to ignore case and accept a prefix.
    row("retained, style attribute", R"~(<rect id="retainFill" x="2" y="2" width="16" height="16" style="fill:#c00000"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", fill, false);
    row("retained, sheet", R"~(<style>rect { fill: #c00000 }</style><rect id="x-retainfill" x="2" y="2" width="16" height="16"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", fill, false);
    // The marker sits on the group, not on the rectangle, and still protects the fill that the
    // rectangle inherits from that group.
    row("retained, inherited", R"~(<g id="g_retainFill" fill="#c00000"><rect x="2" y="2" width="16" height="16"/></g>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", fill, false);
    row("retained, initial", R"~(<rect id="retainfill" x="2" y="2" width="16" height="16"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16"/>)~", fill, false);
    row("retained, currentColor",
        R"~(<rect id="retainfill" x="2" y="2" width="16" height="16" color="#c00000" fill="currentColor"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~", fill, false);
    // Here the marker is in the gradient's own id and reads only "retain"; the rectangle that uses
    // the gradient has none. The stops keep their colours all the same.
    row("retained, gradient",
        R"~(<linearGradient id="g_retain"><stop offset="0" stop-color="#202020"/><stop offset="1" stop-color="#404040"/></linearGradient>
           <rect x="2" y="2" width="16" height="16" fill="url(#g_retain)"/>)~",
        R"~(<linearGradient id="g"><stop offset="0" stop-color="#202020"/><stop offset="1" stop-color="#404040"/></linearGradient>
           <rect x="2" y="2" width="16" height="16" fill="url(#g)"/>)~",
        fill, false);

    // Outlines, opacities and width, by the same routes.
    row("outline, sheet class",
        R"~(<style>.s { stroke: #c00000 }</style><path class="s" d="M2 10H18" stroke-width="3"/>)~",
        R"~(<path d="M2 10H18" stroke-width="3" stroke="#ff00ff"/>)~", outline, false);
    row("outline, inherited currentColor",
        R"~(<g fill="none" stroke="currentColor" stroke-width="3" color="#c00000"><path d="M2 10H18"/></g>)~",
        R"~(<path d="M2 10H18" fill="none" stroke="#ff00ff" stroke-width="3"/>)~", outline, false);
    // Both colours are set, but the rectangle has no stroke. Its fill turns green and no magenta
    // outline appears.
    row("outline, initial none stays none", R"~(<rect x="2" y="2" width="16" height="16" fill="#c00000"/>)~",
        R"~(<rect x="2" y="2" width="16" height="16" fill="#00ff00"/>)~", both, true);
    row("width, style attribute",
        R"~(<path d="M2 10H18" stroke="#c00000" style="stroke-width:1"/>)~",
        R"~(<path d="M2 10H18" stroke="#c00000" stroke-width="4"/>)~", width, false);
    // The opacities are declared on the group by a sheet and reach the rectangle by inheritance.
    // The stroke is wide and straddles the fill's edge, so a mix-up of the two opacities would
    // show in the pixels.
    row("opacities, sheet and inherited",
        R"~(<style>g { fill-opacity: 1; stroke-opacity: 1 }</style><g><rect x="4" y="4" width="12" height="12" fill="#c00000" stroke="#0000c0" stroke-width="4"/></g>)~",
        R"~(<rect x="4" y="4" width="12" height="12" fill="#c00000" stroke="#0000c0" stroke-width="4" fill-opacity="0.5" stroke-opacity="0.25"/>)~",
        opacities, false);
}

void TestBrowserRecolour::routes()
{
    QFETCH(QString, text);
    QFETCH(QString, rewritten);
    QFETCH(Overrides, overrides);
    QFETCH(int, time);
    QFETCH(bool, defaultChanges);

    const QImage overridden = frame(text, TimingModel::Browser, overrides, time);
    const QImage byHand = frame(rewritten, TimingModel::Browser, {}, time);
    // Two empty pictures would match, so a row whose expected picture failed to draw must fail
    // here instead of passing the comparison below.
    QVERIFY(!isBlank(byHand));
    QCOMPARE(differingPixels(overridden, byHand), 0);

    // The default model reaches presentation attributes only.
    const QImage defaultPlain = frame(text, TimingModel::Default, {}, time);
    // The column is checked in both directions: a row marked false fails as soon as the default
    // model starts to reach that route, just as a row marked true fails when it stops.
    const QImage defaultOverridden = frame(text, TimingModel::Default, overrides, time);
    QCOMPARE(differingPixels(defaultPlain, defaultOverridden) != 0, defaultChanges);
}

void TestBrowserRecolour::reachByRoute_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("routes"); // "count route" in route order; empty: reaches no painted element

    // For fill, the circle counts as currentColor, #r as sheet, and the two rectangles after the
    // group as initial and attribute. The path has fill none and k_retainfill is retained, so
    // neither counts, nor do the shapes inside clipPath, mask and defs.
    const QString web = svg(R"~(<style>.s { stroke: #c00000 } #r { fill: #00c000 }</style>
        <g color="#123456" fill="currentColor" stroke-width="2">
          <circle cx="5" cy="5" r="3"/><rect id="r" width="4" height="4"/>
          <path class="s" d="M2 10H18" style="stroke-width:3" fill="none"/>
          <rect id="k_retainfill" width="2" height="2"/>
        </g>
        <rect x="10" width="2" height="2"/><rect x="12" width="2" height="2" fill="#0000c0"/>
        <clipPath id="c"><rect width="5" height="5"/></clipPath>
        <mask id="m"><rect width="5" height="5" fill="#fff"/></mask>
        <defs><rect id="d" width="3" height="3"/></defs><use xlink:href="#d" x="15"/>)~");
    QTest::newRow("fill") << web << QStringLiteral("fill")
                          << QStringLiteral("1 attribute, 1 sheet, 1 initial, 1 currentColor");
    QTest::newRow("stroke") << web << QStringLiteral("stroke") << QStringLiteral("1 sheet");
    // The group's stroke-width of 2 is inherited by shapes that have no stroke and so adds
    // nothing; only the stroked path counts, by way of its style attribute.
    QTest::newRow("stroke-width") << web << QStringLiteral("stroke-width") << QStringLiteral("1 style");
    // Five where fill has four: the marker on k_retainfill keeps its colour but does not shield
    // its opacity. The path is still left out, having no fill to make translucent.
    QTest::newRow("fill-opacity") << web << QStringLiteral("fill-opacity") << QStringLiteral("5 initial");
    // The report must still hold an entry for fill, with no routes and a painted count of 0.
    QTest::newRow("nothing painted") << svg(R"~(<rect width="2" height="2" fill="none"/>)~") << QStringLiteral("fill")
                                     << QString();
}

void TestBrowserRecolour::reachByRoute()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, routes);
    const QVector<ShapeReport::Override> overrides = ShapeReading::overrides(text, TimingModel::Browser);
    const auto found = std::find_if(overrides.cbegin(), overrides.cend(),
                                    [&](const ShapeReport::Override &o) { return o.name == name; });
    // Stops the test before found is dereferenced below when no entry bears the name.
    QVERIFY(found != overrides.cend());
    QStringList counted;
    int painted = 0;
    for (const auto &[route, count] : found->routes) {
        counted << QStringLiteral("%1 %2").arg(count).arg(route);
        painted += count;
    }
    // Comparing the joined text checks the order of the routes along with their counts.
    QCOMPARE(counted.join(QLatin1String(", ")), routes);
    // The routes have to share out the painted elements exactly, so an element counted under two
    // routes, or under none, fails here.
    QCOMPARE(found->painted, painted);
    // The default model's report has no routes.
    for (const ShapeReport::Override &o : ShapeReading::overrides(text, TimingModel::Default))
        QVERIFY(o.routes.isEmpty());
}

void TestBrowserRecolour::hiddenWhileAnimated()
{
    // An override that an animation writes over while it plays is named;
    // one that the animation leaves alone is not.
    const QString text = svg(R"~(<path d="M2 10H18" stroke="#c00000" style="stroke-width:3">
        <animate attributeName="stroke-width" values="1;4" dur="1s"/></path>)~");
    const ShapeReport report = ShapeReading::read(text, TimingModel::Browser);
    QStringList hidden;
    for (const ShapeReport::Warning &w : report.warnings) {
        // A width in a style attribute is within reach of the browser model, so it must not bring
        // up the style-property warning.
        QVERIFY(w.code != QLatin1String("style-property"));
        if (w.code == QLatin1String("override-hidden"))
            hidden << w.message;
    }
    // The whole list is compared, so a second warning of this kind fails the test as well, for
    // example one about the stroke colour, which is not animated here.
    QCOMPARE(hidden, QStringList{QStringLiteral("stroke-width animated on path hides the host's outline width while it plays")});
}

// The values are listed in document order as the cascade computes them: currentColor becomes the
// group's #123456, and the rectangle without a fill gives the initial value, black.
void TestBrowserRecolour::styleValuesAreComputed()
{
    const QString text = svg(R"~(<g color="#123456"><rect width="2" height="2" fill="currentColor"/>
        <rect style="fill:#00c000" width="2" height="2"/><rect width="2" height="2"/></g>)~");
    TinySvgItem item(text, TimingModel::Browser);
    const QStringList expected = {QStringLiteral("#123456"), QStringLiteral("#00c000"), QStringLiteral("black")};
    QCOMPARE(item.styleValues(QStringLiteral("fill")), expected);
    // The same list is expected after the override: styleValues reports the author's colours, not
    // the host's.
    item.setFillColor(Green);
    QCOMPARE(item.styleValues(QStringLiteral("fill")), expected);
    // No element here has a stroke, so the list is empty rather than holding an entry of none for
    // each shape.
    QCOMPARE(item.styleValues(QStringLiteral("stroke")), QStringList());
}

void TestBrowserRecolour::exportDrawsTheLivePicture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Overrides>("overrides");
    Overrides colours;
    colours.fill = Green;
    colours.outline = Magenta;
    Overrides all = colours;
    all.width = 3;
    all.fillOpacity = 160;
    all.outlineOpacity = 200;

    // Structures where the svg element's own values reach painting elements.
    const QVector<QPair<const char *, const char *>> fixtures = {
        {"three gradient stops", R"~(<linearGradient id="g"><stop offset="0" stop-color="#204060"/>
            <stop offset=".5" style="stop-color:#406080"/><stop offset="1" stop-color="#103050"/></linearGradient>
            <rect width="20" height="20" fill="url(#g)"/>)~"},
        {"currentColor from a sheet, root none", R"~(<style>g { color: #c00000 }</style>
            <g><path d="M2 10H18" stroke="currentColor" stroke-width="2"/><rect width="5" height="5" fill="currentColor"/>
            <path d="M2 15H18" style="stroke:none"/></g>)~"},
        {"shown through use", R"~(<defs><g id="t"><rect width="6" height="6" stroke="#000080"/><circle cx="3" cy="3" r="2"/></g></defs>
            <use xlink:href="#t"/><use xlink:href="#t" x="8" stroke="#008000"/><use xlink:href="#t" y="8" fill="none"/>)~"},
    };
    for (const auto &[name, body] : fixtures) {
        QTest::addRow("%s, colours", name) << svg(body) << colours;
        QTest::addRow("%s, all five", name) << svg(body) << all;
    }
    // A fill away from the channels' ends: no step clamps.
    Overrides midFill;
    // By the shift that the gradient row in routes_data expects, the stops #204060, #406080 and
    // #103050 become #806040, #a08060 and #705030, each channel within range. With Green, channels
    // run into 0x00 and 0xff, which can hide a wrong shift.
    midFill.fill = QColor(0x80, 0x60, 0x40);
    QTest::newRow("three gradient stops, a fill that does not clamp") << svg(fixtures.at(0).second) << midFill;
    // Written out in full instead of through svg(), because the marker and the inherited paints
    // have to sit on the svg element itself. Two stops share offset 1, so the export also has to
    // keep coincident stops in order.
    const QString retained = QStringLiteral(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20" id="b_retainfill"
        fill="#c08000" stroke="#004000"><rect width="8" height="8"/><rect x="10" width="8" height="8" fill="#2040c0"/>
        <linearGradient id="g"><stop offset="0" stop-color="#204060"/><stop offset="1" stop-color="#406080"/>
        <stop offset="1" stop-color="#103050"/></linearGradient><rect y="10" width="8" height="8" fill="url(#g)"/></svg>)~");
    QTest::newRow("retain marker on the svg element, colours") << retained << colours;
    QTest::newRow("retain marker on the svg element, all five") << retained << all;

    // A skip inside a data function keeps Qt Test from running the test at all, so without the
    // corpus the fixture rows above do not run either.
    const QDir corpus(corpusFolder());
    // tests/CMakeLists.txt reports the test as skipped on this message.
    if (!corpus.exists(QStringLiteral("realworld")))
        QSKIP(qPrintable(QStringLiteral("no corpus at %1 (set TINYSVG_CORPUS_DIR)").arg(corpus.path())));
    QStringList files;
    QDirIterator it(corpus.filePath(QStringLiteral("realworld")), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order; sorting gives the rows the same sequence on each machine.
    files.sort();
    for (const QString &path : qAsConst(files)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QString name = corpus.relativeFilePath(path);
        // addRow takes a printf-style format, so the path goes in as an argument and a percent
        // sign in a file name does no harm. The formatted name is copied, which lets the
        // qPrintable temporary end with the statement.
        QTest::addRow("%s, colours", qPrintable(name)) << text << colours;
        QTest::addRow("%s, all five", qPrintable(name)) << text << all;
    }
}

// The export has to carry the overrides within its text: the reloaded item is given none, so an
// override missing from toSvgText() shows up as differing pixels. The text is taken before either
// item draws a frame.
void TestBrowserRecolour::exportDrawsTheLivePicture()
{
    QFETCH(QString, text);
    QFETCH(Overrides, overrides);
    TinySvgItem live(text, TimingModel::Browser);
    apply(live, overrides);
    TinySvgItem reloaded(live.toSvgText(), TimingModel::Browser);
    // Unlike frame(), this draws all three times from the same two items, in ascending order, so
    // both go through the same sequence of frames before each comparison.
    for (int time : {300, 900, 1500}) {
        const QImage expected = live.renderFrame(time, {64, 64});
        QVERIFY2(differingPixels(reloaded.renderFrame(time, {64, 64}), expected) == 0,
                 qPrintable(QStringLiteral("at %1 ms").arg(time)));
    }
}

// The class is declared in this source file, so the moc output has to be included at the end for
// its meta-object to be compiled in.
QTEST_MAIN(TestBrowserRecolour)
#include "tst_browserrecolour.moc"
