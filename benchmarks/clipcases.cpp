// The clip case: a frame of an icon whose content is clipped, drawn uncut
// and with its clips composed, against the same frame drawn uncut by Qt's
// renderer from the identical lowered bytes (the floor). In the default
// timing model the renderer animates the clip paths, so they are masked; in
// the browser model the frame is a still picture and its clips are geometry.
#include "benchmarks.h"

#include "../tests/corpusfolder.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"
#include "rendering/framesanitizer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace {

// Icons with symbol viewports and two clip paths each.
const char *const ClipSubjects[] = {"realworld/meteocons-line/overcast-day.svg",
                                    "realworld/meteocons-line/extreme-day-snow.svg"};
constexpr int FrameTime = 1200;

enum class Variant { Uncut, Composed, Floor, BrowserUncut, BrowserComposed };

void runClipFrame(benchmark::State &state, const QString &text, Variant variant)
{
    const bool browser = variant == Variant::BrowserUncut || variant == Variant::BrowserComposed;
    SvgDocument document = DocumentLoader::load(text, browser ? TimingModel::Browser : TimingModel::Default);
    QImage image(document.rect().size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const QByteArray lowered = FrameSanitizer::sanitize(document.substituted(document.source()), FrameTime);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (variant == Variant::Floor) {
            QSvgRenderer renderer;
            renderer.setFramesPerSecond(0);
            renderer.load(lowered);
            renderer.render(&painter, document.rect());
        } else {
            FrameRenderer::renderFrame(document, &painter, FrameTime,
                                       variant == Variant::Composed || variant == Variant::BrowserComposed);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

namespace Benchmarks {

void registerClipCases()
{
    for (const char *path : ClipSubjects) {
        QFile file(corpusFolder() + QLatin1Char('/') + QLatin1String(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString name = QString::fromLatin1(path).section(QLatin1Char('/'), -1);
        const struct {
            const char *label;
            Variant variant;
        } variants[] = {{"uncut", Variant::Uncut}, {"composed", Variant::Composed}, {"floor", Variant::Floor},
                       {"browser-uncut", Variant::BrowserUncut}, {"browser-composed", Variant::BrowserComposed}};
        for (const auto &v : variants) {
            const Variant variant = v.variant;
            benchmark::RegisterBenchmark(QStringLiteral("clip/%1/%2").arg(QLatin1String(v.label), name).toUtf8().constData(),
                                         [text, variant](benchmark::State &state) { runClipFrame(state, text, variant); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace Benchmarks
