// The load case: building a TinySvgItem (the whole load pipeline, style
// registration, the drawer) against QSvgRenderer loading the same text.
#include "benchmarks.h"

#include <tinysvg/tinysvgitem.h>

#include <QByteArray>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LoadText
{
    Benchmarks::TextFactory factory;
    QString text;
    QByteArray bytes;
    bool ready = false;

    void prepare()
    {
        if (ready)
            return;
        text = factory();
        bytes = text.toUtf8();
        ready = true;
    }
};

void runItem(benchmark::State &state, const std::shared_ptr<LoadText> &load)
{
    load->prepare();
    for (auto _ : state) {
        TinySvgItem item(load->text);
        benchmark::DoNotOptimize(&item);
    }
}

void runFloor(benchmark::State &state, const std::shared_ptr<LoadText> &load)
{
    load->prepare();
    bool valid = true;
    for (auto _ : state) {
        QSvgRenderer renderer;
        renderer.setFramesPerSecond(0);
        valid = renderer.load(load->bytes) && valid;
        benchmark::DoNotOptimize(&renderer);
    }
    if (!valid)
        state.SkipWithError("the renderer rejects the text");
}

} // namespace

namespace Benchmarks {

void addLoadPair(const QString &caseName, const QString &subject, const TextFactory &text)
{
    const auto load = std::make_shared<LoadText>();
    load->factory = text;
    const QString stem = caseName + QStringLiteral("/%1/") + subject;
    benchmark::RegisterBenchmark(stem.arg(QStringLiteral("item")).toUtf8().constData(),
                                 [load](benchmark::State &state) { runItem(state, load); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(stem.arg(QStringLiteral("floor")).toUtf8().constData(),
                                 [load](benchmark::State &state) { runFloor(state, load); })
        ->Unit(benchmark::kMicrosecond);
}

void registerLoadCases(const QVector<Subject> &subjects)
{
    for (const Subject &subject : subjects) {
        const QString text = subject.text;
        addLoadPair(QStringLiteral("load"), subject.name, [text] { return text; });
    }
}

} // namespace Benchmarks
