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
    explicit LazyFrameSubject(Benchmarks::TextFactory text)
        : m_text(std::move(text))
    {
    }

    const FrameSubject &get()
    {
        if (!m_subject)
            m_subject = std::make_unique<FrameSubject>(m_text());
        return *m_subject;
    }

private:
    Benchmarks::TextFactory m_text;
    std::unique_ptr<FrameSubject> m_subject;
};

enum class Variant { TinySvg, Floor };

void runFrame(benchmark::State &state, const std::shared_ptr<LazyFrameSubject> &lazy, Variant variant)
{
    const FrameSubject &subject = lazy->get();
    if (!subject.isValid()) {
        state.SkipWithError(subject.reason().toUtf8().constData());
        return;
    }
    QImage image = subject.makeImage();
    int index = 0;
    for (auto _ : state) {
        if (variant == Variant::TinySvg)
            subject.drawFrame(image, index);
        else
            subject.drawFloor(image, index);
        benchmark::DoNotOptimize(image.constBits());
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
}

} // namespace Benchmarks
