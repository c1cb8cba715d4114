// The frame case: one frame through SvgDocument::renderFrame (composition,
// serialisation, renderer load, draw) against the floor, QSvgRenderer loading
// and drawing the identical static bytes at the same size.
#include "benchmarks.h"
#include "framesubject.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The subject is built on first use and shared by the pair, so that both
// variants draw the same document and only the cases that run pay for setup.
class LazyFrameSubject
{
public:
    explicit LazyFrameSubject(Benchmarks::TextFactory text, TimingModel model = TimingModel::Default)
        : m_text(std::move(text))
        , m_model(model)
    {
    }

    const FrameSubject &get()
    {
        if (!m_subject)
            m_subject = std::make_unique<FrameSubject>(m_text(), 8, m_model);
        return *m_subject;
    }

private:
    Benchmarks::TextFactory m_text;
    TimingModel m_model;
    std::unique_ptr<FrameSubject> m_subject;
};

enum class Variant { TinySvg, Floor, Still, Loaded };

void runFrame(benchmark::State &state, const std::shared_ptr<LazyFrameSubject> &lazy, Variant variant)
{
    const FrameSubject &subject = lazy->get();
    if (!subject.isValid()) {
        state.SkipWithError(subject.reason().toUtf8().constData());
        return;
    }
    QImage image = subject.makeImage();
    // Still variants draw one moment over and over: the frame text does not
    // change from one frame to the next.
    const bool still = variant == Variant::Still || variant == Variant::Loaded;
    int index = 0;
    for (auto _ : state) {
        switch (variant) {
        case Variant::TinySvg:
        case Variant::Still:
            subject.drawFrame(image, index);
            break;
        case Variant::Floor:
            subject.drawFloor(image, index);
            break;
        case Variant::Loaded:
            subject.drawLoaded(image, index);
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
        if (!still)
            index = (index + 1) % subject.timeCount();
    }
    state.counters["pixels"] = image.width() * image.height();
}

} // namespace

namespace Benchmarks {

void addFramePair(const QString &caseName, const QString &subject, const TextFactory &text)
{
    const auto lazy = std::make_shared<LazyFrameSubject>(text);
    const QString stem = caseName + QStringLiteral("/%1/") + subject;
    benchmark::RegisterBenchmark(stem.arg(QStringLiteral("tinysvg")).toUtf8().constData(),
                                 [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::TinySvg); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(stem.arg(QStringLiteral("floor")).toUtf8().constData(),
                                 [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::Floor); })
        ->Unit(benchmark::kMicrosecond);
}

void registerFrameCases(const QVector<Subject> &subjects)
{
    for (const Subject &subject : subjects) {
        const QString text = subject.text;
        addFramePair(QStringLiteral("frame"), subject.name, [text] { return text; });
    }
    // A frame whose text did not change since the last one (the same moment
    // drawn again: still shapes, renderer-played spinners, frozen ends),
    // "still/tinysvg/<subject>", against Qt drawing a document it loaded
    // before, "still/draw/<subject>".
    for (const Subject &subject : subjects) {
        const QString text = subject.text;
        const auto lazy = std::make_shared<LazyFrameSubject>([text] { return text; });
        const QString stem = QStringLiteral("still/%1/") + subject.name;
        benchmark::RegisterBenchmark(stem.arg(QStringLiteral("tinysvg")).toUtf8().constData(),
                                     [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::Still); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(stem.arg(QStringLiteral("draw")).toUtf8().constData(),
                                     [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::Loaded); })
            ->Unit(benchmark::kMicrosecond);
    }
    // The browser timing model against the default one on the real-world
    // files: "timing/default/<subject>" and "timing/browser/<subject>", each
    // a frame as an item draws it (the same times, spread over the default
    // model's duration would differ: each subject samples its own).
    for (const Subject &subject : subjects) {
        if (!subject.name.startsWith(QLatin1String("corpus/realworld/")))
            continue;
        const QString text = subject.text;
        for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
            const auto lazy = std::make_shared<LazyFrameSubject>([text] { return text; }, model);
            const QString name = QStringLiteral("timing/%1/%2")
                                     .arg(model == TimingModel::Browser ? QStringLiteral("browser")
                                                                        : QStringLiteral("default"),
                                          subject.name);
            benchmark::RegisterBenchmark(name.toUtf8().constData(), [lazy](benchmark::State &state) {
                runFrame(state, lazy, Variant::TinySvg);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace Benchmarks
