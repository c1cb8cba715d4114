#include <tinysvg/tinysvgitem.h>
#include "rendering.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <QtTest>

// An edited item and the item loaded from its export must draw the same
// picture: the export stores the host's overrides on the svg element, and a
// loaded item applies the styles declared there as overrides again.
class TestExportRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void reloadDrawsTheLivePicture_data();
    void reloadDrawsTheLivePicture();
    void opacityTextReloadsToTheSameDrawing();
    void widthAboveTheMaximumIsNotStored();
};

namespace {

// The host's edits of one row; an invalid colour or -1 leaves that style alone.
struct Overrides
{
    QColor fill;
    QColor outline;
    int fillOpacity = -1;
    int outlineOpacity = -1;
    int width = -1;
};

void apply(TinySvgItem &item, const Overrides &overrides)
{
    if (overrides.fill.isValid())
        item.setFillColor(overrides.fill);
    if (overrides.outline.isValid())
        item.setOutlineColor(overrides.outline);
    if (overrides.fillOpacity != -1)
        item.setFillOpacity(overrides.fillOpacity);
    if (overrides.outlineOpacity != -1)
        item.setOutlineOpacity(overrides.outlineOpacity);
    if (overrides.width != -1)
        item.setOutlineWidth(overrides.width);
}

QString sampleShape(const QString &name)
{
    QFile file(QStringLiteral(TINYSVG_SOURCE_DIR "/examples/shapes/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Small shapes for the cases that the samples do not show: what an element
// without the attribute inherits from the svg element, and retain markers.
const char *const Plain = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     viewBox="0 0 60 40">
  <defs><rect id="cell" width="6" height="6"/></defs>
  <rect x="4" y="4" width="24" height="24" fill="#208040" stroke="#000080" stroke-width="2"
        fill-opacity="1" stroke-opacity="1"/>
  <g><rect x="34" y="4" width="20" height="20"/></g>
  <rect x="8" y="30" width="40" height="6" stroke="#800000"/>
  <use xlink:href="#cell" x="52" y="30"/>
</svg>)";

// Linear gradients follow the fill colour, except one whose id is marked.
const char *const Gradients = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 40">
  <linearGradient id="follows"><stop offset="0" stop-color="#204060"/><stop offset="1" stop-color="#406080"/></linearGradient>
  <linearGradient id="keep_retain"><stop offset="0" stop-color="#ff8000"/><stop offset="1" stop-color="#008000"/></linearGradient>
  <rect x="2" y="2" width="26" height="36" fill="url(#follows)" stroke="#000000" stroke-width="1"/>
  <rect x="32" y="2" width="26" height="36" fill="url(#keep_retain)"/>
</svg>)svg";

// Every element declares both opacities: only the stored text decides.
const char *const Opacities = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"
     fill-opacity="1" stroke-opacity="1">
  <rect x="4" y="4" width="12" height="12" fill="#2040c0" stroke="#c04020" stroke-width="4"
        fill-opacity="1" stroke-opacity="1"/>
</svg>)";

const char *const RetainedRoot = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 40" id="badge_retainfill"
     fill="#c08000" stroke="#004000" stroke-width="3">
  <rect x="4" y="4" width="24" height="24"/>
  <rect x="34" y="4" width="20" height="20" fill="#2040c0" stroke="#400040"/>
</svg>)";

// Structures through which the svg element's style reaches drawn shapes:
// a link, a switch, a nested viewport, shared definitions shown by use, and
// a definition that a clip path and a visible use both show.
const char *const Link = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     viewBox="0 0 64 64">
  <a xlink:href="#far">
    <rect x="4" y="4" width="26" height="26" fill="#208040" stroke="#000080"/>
    <a xlink:href="#near"><circle cx="46" cy="18" r="12" stroke="#800000"/></a>
  </a>
  <a xlink:href="#other"><g><rect x="4" y="36" width="56" height="22" stroke="#004040" fill="#a0a000"/></g></a>
</svg>)svg";

const char *const Switch = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <switch>
    <rect x="4" y="4" width="56" height="26" fill="#208040" stroke="#000080"/>
    <rect x="4" y="4" width="10" height="10" fill="#ff0000"/>
  </switch>
  <switch><g><circle cx="32" cy="46" r="14" stroke="#800000"/></g></switch>
</svg>)svg";

const char *const NestedViewport = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <svg x="4" y="4" width="40" height="40" viewBox="0 0 20 20">
    <rect x="2" y="2" width="16" height="16" fill="#208040" stroke="#000080"/>
  </svg>
  <rect x="40" y="40" width="20" height="20" stroke="#800000"/>
</svg>)svg";

const char *const SharedDefinitions = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     viewBox="0 0 64 64">
  <defs>
    <g id="tile"><rect width="24" height="24" stroke="#000080"/><circle cx="12" cy="12" r="6" fill="#c0c000"/></g>
    <rect id="bar" width="56" height="8" stroke="#800000" stroke-width="2" fill-opacity="0.8"/>
  </defs>
  <use xlink:href="#tile" x="4" y="4"/>
  <use xlink:href="#tile" x="36" y="4" stroke="#008000"/>
  <g><use xlink:href="#bar" x="4" y="40"/></g>
  <circle id="dot" cx="12" cy="56" r="4" stroke="#400040"/>
  <use xlink:href="#dot" x="30"/>
</svg>)svg";

const char *const ClipUsers = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     viewBox="0 0 64 64">
  <defs>
    <path id="notch" d="M 8 8 L 40 8 L 24 40 Z" stroke="#000080" stroke-width="1" fill-opacity="0.9"/>
  </defs>
  <clipPath id="cut"><use xlink:href="#notch"/></clipPath>
  <rect x="2" y="2" width="60" height="60" fill="#208040" stroke="#800000" clip-path="url(#cut)"/>
  <use xlink:href="#notch" x="20" y="20"/>
</svg>)svg";

const char *const StyledRoot = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 40"
     style="fill:#c08000;stroke-width:3">
  <rect x="4" y="4" width="24" height="24" stroke="#004000"/>
  <rect x="34" y="4" width="20" height="20" fill="#2040c0" stroke="#400040" style="stroke:#a0a0a0"/>
</svg>)";

// Pixels that differ between two pictures of the same size.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Overrides)
Q_DECLARE_METATYPE(TimingModel)

void TestExportRoundTrip::reloadDrawsTheLivePicture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<int>("time");
    QTest::addColumn<TimingModel>("model");

    const QColor teal(0x10, 0x90, 0x90);
    const QColor plum(0x70, 0x20, 0x60);
    const auto fill = [&](const QColor &c) { Overrides o; o.fill = c; return o; };
    const auto outline = [&](const QColor &c) { Overrides o; o.outline = c; return o; };
    const auto fillOpacity = [](int v) { Overrides o; o.fillOpacity = v; return o; };
    const auto outlineOpacity = [](int v) { Overrides o; o.outlineOpacity = v; return o; };
    const auto width = [](int v) { Overrides o; o.width = v; return o; };
    Overrides all;
    all.fill = teal;
    all.outline = plum;
    all.fillOpacity = 100;
    all.outlineOpacity = 180;
    all.width = 3;

    struct Sample
    {
        const char *name;
        QVector<int> times;
        QVector<int> browserTimes; // where the browser model draws other moments; empty: the same
    };
    const QVector<Sample> samples = {
        {"arrow-point.svg", {750, 5000}, {}},     {"chained-sequence.svg", {1200, 3000}, {}},
        {"clip-reveal.svg", {1000, 4000}, {500, 1000}}, {"colour-fade.svg", {1000, 4000}, {}},
        {"gradient-badge.svg", {0}, {}},          {"morphing-path.svg", {1500, 5000}, {}},
        {"spinner-sync.svg", {500, 1700}, {}},
    };
    const QVector<QPair<const char *, Overrides>> edits = {
        {"fill", fill(teal)},
        {"outline", outline(plum)},
        {"fill opacity 50 %", fillOpacity(128)},
        {"fill opacity 12", fillOpacity(12)},
        {"outline opacity", outlineOpacity(90)},
        {"outline opacity 0", outlineOpacity(0)},
        {"outline width", width(2)},
        {"outline width 0", width(0)},
        {"all five", all},
    };
    const QVector<QPair<const char *, const char *>> structures = {
        {"no attributes", Plain},
        {"retain marker on the svg element", RetainedRoot},
        {"style on the svg element", StyledRoot},
        {"gradients", Gradients},
        {"links", Link},
        {"switches", Switch},
        {"nested svg", NestedViewport},
        {"shared definitions", SharedDefinitions},
        {"definition shown by a clip path and a use", ClipUsers},
    };
    const QString arrow = sampleShape(QStringLiteral("arrow-point.svg"));
    for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
        const char *modelName = model == TimingModel::Default ? "default" : "browser";
        for (const Sample &sample : samples) {
            const QString text = sampleShape(QString::fromLatin1(sample.name));
            for (const auto &edit : edits) {
                // The browser model clips as SVG says: the finished curtain hides the whole card.
                const bool browser = model == TimingModel::Browser && !sample.browserTimes.isEmpty();
                for (int time : browser ? sample.browserTimes : sample.times) {
                    QTest::addRow("%s, %s, %s, %d ms", modelName, sample.name, edit.first, time)
                        << text << edit.second << QVector<QPointF>() << time << model;
                }
            }
        }

        QTest::addRow("%s, arrow-point.svg, point moved, mid-draw", modelName)
            << arrow << Overrides() << QVector<QPointF>{{120, 35}} << 900 << model;
        QTest::addRow("%s, arrow-point.svg, point moved, drawn", modelName)
            << arrow << Overrides() << QVector<QPointF>{{184.5, 68.25}} << 5000 << model;
        QTest::addRow("%s, arrow-point.svg, point moved, all five", modelName)
            << arrow << all << QVector<QPointF>{{110, 40}} << 5000 << model;

        for (const auto &structure : structures) {
            for (const auto &edit : edits) {
                QTest::addRow("%s, %s, %s", modelName, structure.first, edit.first)
                    << QString::fromUtf8(structure.second) << edit.second << QVector<QPointF>() << 0 << model;
            }
        }
    }
}

void TestExportRoundTrip::reloadDrawsTheLivePicture()
{
    QFETCH(QString, text);
    QFETCH(Overrides, overrides);
    QFETCH(QVector<QPointF>, points);
    QFETCH(int, time);
    QFETCH(TimingModel, model);
    QVERIFY(!text.isEmpty());

    TinySvgItem live(text, model);
    apply(live, overrides);
    for (int i = 0; i < points.size(); ++i)
        live.setAdjustablePointPos(i, points.at(i));
    live.setCurrentTime(time);
    const QImage expected = TestRendering::paintItem(live);

    TinySvgItem reloaded(live.toSvgText(), model);
    reloaded.setCurrentTime(time);
    QVERIFY(!TestRendering::isTransparent(expected));

    // Qt's renderer seeks its own animations (the spinner's turn) from the
    // wall clock, which may move on by a millisecond between the seek and the
    // drawing: a drawing that differs is drawn again, a real difference stays.
    int differing = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        live.invalidate();
        reloaded.invalidate();
        differing = differingPixels(TestRendering::paintItem(reloaded), TestRendering::paintItem(live));
        if (differing == 0)
            break;
    }
    QCOMPARE(differing, 0);
}

void TestExportRoundTrip::opacityTextReloadsToTheSameDrawing()
{
    // Every opacity the setters take, exported and reloaded, draws as the
    // edited item does: two decimals lose opacities below 0.1.
    const QString text = QString::fromUtf8(Opacities);
    for (int opacity = 0; opacity <= 255; ++opacity) {
        TinySvgItem live(text);
        live.setFillOpacity(opacity);
        live.setOutlineOpacity(255 - opacity);
        TinySvgItem reloaded(live.toSvgText());
        QCOMPARE(differingPixels(TestRendering::paintItem(reloaded), TestRendering::paintItem(live)), 0);
    }
}

void TestExportRoundTrip::widthAboveTheMaximumIsNotStored()
{
    // The stored file never carries a width above OUTLINE_WIDTH_MAX: the
    // loaded item draws the author's widths where the edited one drew wider.
    TinySvgItem live(QString::fromUtf8(Plain));
    live.setOutlineWidth(TinySvgItem::OUTLINE_WIDTH_MAX + 3);
    TinySvgItem reloaded(live.toSvgText());
    QCOMPARE(reloaded.outlineWidth(), 0);
    QVERIFY(differingPixels(TestRendering::paintItem(reloaded), TestRendering::paintItem(live)) > 0);
    TinySvgItem unedited(QString::fromUtf8(Plain));
    QCOMPARE(differingPixels(TestRendering::paintItem(reloaded), TestRendering::paintItem(unedited)), 0);
}

QTEST_MAIN(TestExportRoundTrip)
#include "tst_exportroundtrip.moc"
