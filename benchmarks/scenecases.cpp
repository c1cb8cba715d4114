// The scene case: one frame of a whole QGraphicsScene of N animated items, as
// a host ticking a clock paints it, against the same scene of
// QGraphicsSvgItems that draw every frame from the renderer they parsed once
// (cache mode NoCache): the draw-only limit of a scene.
//
//   scene/default/<size>/<N>   TinySvgItems, TimingModel::Default
//   scene/browser/<size>/<N>   TinySvgItems, TimingModel::Browser
//   scene/nocache/<size>/<N>   QGraphicsSvgItems, the baseline
//
// <size> is 32px (icons) or 256px: every item is scaled to fit a square of
// that side, keeping its proportions. The items are a fixed mix of sample
// shapes and real-world spinners, one of each in turn, so that every N draws
// the same mix. N is the last part of the name: benchmarks/report fits the
// growth exponent over 10, 100 and 1000.
//
// A frame: every item gets its time (the host's clock plus the item's own
// start offset, looped over its playback) and update(), as the README's
// hosting example does; then the scene is rendered into an image, tile by
// tile (at most 1024 x 1024 pixels each, whole cells only, each cleared
// first as a view clears its viewport), and the scene's posted update
// processing runs. Only the public API is used.
#include "benchmarks.h"

#include <tinysvg/tinysvgitem.h>

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QVector<int> Counts{10, 100, 1000};
const QVector<int> Sides{32, 256};

// The mix, in the order the items take them: a sample shape, a loader, a
// spinner, and so on. Names missing from the probed subjects (no corpus, a
// file the probe rejected) are left out.
const QStringList MixNames{
    QStringLiteral("shapes/spinner-sync.svg"),
    QStringLiteral("corpus/realworld/SVG-Loaders/oval.svg"),
    QStringLiteral("corpus/realworld/svg-spinners/180-ring.svg"),
    QStringLiteral("shapes/colour-fade.svg"),
    QStringLiteral("corpus/realworld/SVG-Loaders/puff.svg"),
    QStringLiteral("corpus/realworld/svg-spinners/3-dots-bounce.svg"),
    QStringLiteral("shapes/morphing-path.svg"),
    QStringLiteral("corpus/realworld/SVG-Loaders/three-dots.svg"),
    QStringLiteral("corpus/realworld/svg-spinners/pulse-rings-3.svg"),
    QStringLiteral("shapes/clip-reveal.svg"),
};

constexpr int TileSide = 1024;
constexpr int FrameStep = 40; // ms between frames: 25 frames per second
constexpr int StartSpread = 97; // ms between the start offsets of consecutive items

enum class Variant { Default, Browser, NoCache };

QString variantName(Variant variant)
{
    switch (variant) {
    case Variant::Default:
        return QStringLiteral("default");
    case Variant::Browser:
        return QStringLiteral("browser");
    case Variant::NoCache:
        return QStringLiteral("nocache");
    }
    return QString();
}

// One scene of N items in a grid of square cells, and the tiles it is rendered in.
class SceneSubject
{
public:
    SceneSubject(const QVector<Subject> &mix, Variant variant, int count, int side)
        : m_variant(variant)
    {
        const int columns = std::max(1, TileSide / side);
        for (int i = 0; i < count; ++i) {
            const Subject &subject = mix.at(i % mix.size());
            QGraphicsItem *item = variant == Variant::NoCache ? makeSvgItem(subject.text) : makeItem(subject.text);
            const QRectF bounds = item->boundingRect();
            if (bounds.isEmpty()) {
                delete item;
                m_reason = QStringLiteral("an item of %1 has an empty bounding rectangle").arg(subject.name);
                return;
            }
            const double scale = std::min(side / bounds.width(), side / bounds.height());
            if (auto *tinySvg = qgraphicsitem_cast<TinySvgItem *>(item)) {
                tinySvg->setSize(bounds.size() * scale);
                const int period = tinySvg->playbackEndTime();
                m_periods.push_back(period > 0 ? period : 1);
                m_tinySvgItems.push_back(tinySvg);
            } else {
                item->setTransform(QTransform::fromScale(scale, scale));
            }
            item->setPos((i % columns) * side, (i / columns) * side);
            m_scene.addItem(item); // the scene owns it
            m_items.push_back(item);
        }
        // Tiles of whole rows of cells; the last one may hold fewer rows.
        const int rows = (count + columns - 1) / columns;
        const int rowsPerTile = std::max(1, TileSide / side);
        const int width = std::min(count, columns) * side;
        for (int row = 0; row < rows; row += rowsPerTile)
            m_tiles.push_back(QRect(0, row * side, width, std::min(rowsPerTile, rows - row) * side));
        m_image = QImage(width, std::min(rows, rowsPerTile) * side, QImage::Format_ARGB32_Premultiplied);
    }

    bool isValid() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }
    int pixels() const
    {
        int sum = 0;
        for (const QRect &tile : m_tiles)
            sum += tile.width() * tile.height();
        return sum;
    }

    void drawFrame()
    {
        const int clock = m_frame * FrameStep;
        ++m_frame;
        for (size_t i = 0; i < m_tinySvgItems.size(); ++i) {
            const int offset = static_cast<int>(i) * StartSpread;
            m_tinySvgItems[i]->setCurrentTime((clock + offset) % m_periods[i]);
        }
        for (QGraphicsItem *item : m_items)
            item->update();

        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QRect &tile : m_tiles) {
            const QRect target(QPoint(0, 0), tile.size());
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(target, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_scene.render(&painter, target, tile);
        }
        painter.end();
        // The scene's own handling of the updates, which a host's event loop runs.
        QCoreApplication::sendPostedEvents(&m_scene);
        benchmark::DoNotOptimize(m_image.constBits());
    }

private:
    TinySvgItem *makeItem(const QString &text) const
    {
        return new TinySvgItem(text, m_variant == Variant::Browser ? TimingModel::Browser : TimingModel::Default);
    }

    static QGraphicsSvgItem *makeSvgItem(const QString &text)
    {
        auto *item = new QGraphicsSvgItem;
        auto *renderer = new QSvgRenderer(item); // owned by the item
        renderer->setFramesPerSecond(0);
        renderer->load(text.toUtf8());
        item->setSharedRenderer(renderer);
        // QGraphicsSvgItem caches its picture in device coordinates by default.
        item->setCacheMode(QGraphicsItem::NoCache);
        return item;
    }

    Variant m_variant;
    QGraphicsScene m_scene;
    std::vector<QGraphicsItem *> m_items;
    std::vector<TinySvgItem *> m_tinySvgItems;
    std::vector<int> m_periods; // per TinySvgItem: its playback length, the loop of its clock
    std::vector<QRect> m_tiles;
    QImage m_image;
    int m_frame = 0;
    QString m_reason;
};

// The scene of the benchmark that ran last. Google Benchmark calls a
// benchmark several times (to choose the iteration count, then once per
// repetition), and building 1,000 items costs far more than a frame: the scene
// is kept for as long as the same benchmark runs, and only one scene lives at
// a time.
struct CurrentScene
{
    QString name;
    std::unique_ptr<SceneSubject> subject;
};

CurrentScene &currentScene()
{
    static CurrentScene current;
    return current;
}

// The items must go before the application does.
void dropCurrentScene()
{
    currentScene().subject.reset();
    currentScene().name.clear();
}

void runScene(benchmark::State &state, const QString &name, const QVector<Subject> &mix, Variant variant,
              int count, int side)
{
    CurrentScene &current = currentScene();
    if (current.name != name || !current.subject) {
        current.subject.reset(); // before the next one is built
        current.subject = std::make_unique<SceneSubject>(mix, variant, count, side);
        current.name = name;
        if (current.subject->isValid())
            current.subject->drawFrame(); // fills every item's cache and the renderers' first-draw state
    }
    SceneSubject &subject = *current.subject;
    if (!subject.isValid()) {
        state.SkipWithError(subject.reason().toUtf8().constData());
        return;
    }
    for (auto _ : state)
        subject.drawFrame();
    state.counters["items"] = count;
    state.counters["pixels"] = subject.pixels();
    state.counters["files"] = mix.size();
}

} // namespace

namespace Benchmarks {

void registerSceneCases(const QVector<Subject> &subjects)
{
    QVector<Subject> mix;
    for (const QString &name : MixNames) {
        const auto found = std::find_if(subjects.begin(), subjects.end(),
                                        [&name](const Subject &subject) { return subject.name == name; });
        if (found != subjects.end())
            mix.append(*found);
    }
    if (mix.isEmpty())
        mix.append(Subjects::fallbackShape());

    static bool dropRegistered = false;
    if (!dropRegistered) {
        qAddPostRoutine(dropCurrentScene);
        dropRegistered = true;
    }

    for (const int side : Sides) {
        for (const int count : Counts) {
            for (const Variant variant : {Variant::Default, Variant::Browser, Variant::NoCache}) {
                const QString name = QStringLiteral("scene/%1/%2px/%3").arg(variantName(variant)).arg(side).arg(count);
                benchmark::RegisterBenchmark(name.toUtf8().constData(),
                                             [name, mix, variant, count, side](benchmark::State &state) {
                                                 runScene(state, name, mix, variant, count, side);
                                             })
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

} // namespace Benchmarks
