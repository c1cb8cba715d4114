// The mask and group opacity cases, in the browser model: a frame of a
// masked icon against the same frame with its mask references removed, and
// a frame of a group at an opacity below 1 (its overlapping children
// composited once) against the same frame with the group's opacity removed.
#include "benchmarks.h"

#include "../tests/corpusfolder.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Icons whose whole picture is a rect masked by animated strokes.
const char *const MaskSubjects[] = {"realworld/line-md/cellphone-off.svg", "realworld/line-md/folder-plus.svg"};
constexpr int MaskFrameTime = 1200;
constexpr int GroupFrameTime = 1000;

// A spinner of eight overlapping dots in a group whose opacity is animated;
// its frames differ only in that opacity.
const char GroupSubject[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
  <g opacity="0.6">
    <animate attributeName="opacity" values="0.3;0.9;0.3" dur="1s" repeatCount="indefinite"/>
    <circle cx="12" cy="4" r="3" fill="#2050c0"/><circle cx="17.7" cy="6.3" r="3" fill="#2050c0"/>
    <circle cx="20" cy="12" r="3" fill="#2050c0"/><circle cx="17.7" cy="17.7" r="3" fill="#2050c0"/>
    <circle cx="12" cy="20" r="3" fill="#2050c0"/><circle cx="6.3" cy="17.7" r="3" fill="#2050c0"/>
    <circle cx="4" cy="12" r="3" fill="#2050c0"/><circle cx="6.3" cy="6.3" r="3" fill="#2050c0"/>
  </g>
</svg>)svg";

// Icon frames are drawn at 4x the 24 px view box, as a toolbar at a high density would.
constexpr int FrameSide = 96;

// Frames at times 7 ms apart over the first \a time ms, in turn: an animation's
// frames differ, and what one frame keeps for the next helps only where they
// agree (more times than layers are kept, so no frame finds itself kept).
void runFrame(benchmark::State &state, const QString &text, int time)
{
    SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    QImage image(FrameSide, FrameSide, QImage::Format_ARGB32_Premultiplied);
    const QRectF rect = document.rect();
    int step = 0;
    for (auto _ : state) {
        const int at = (step++ * 7) % time;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(FrameSide / rect.width(), FrameSide / rect.height());
        FrameRenderer::renderFrame(document, &painter, at, true);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void addPair(const QString &caseName, const QString &subject, const QString &with, const QString &without, int time,
             const QString &drawnOnce = QString())
{
    if (!drawnOnce.isEmpty())
        benchmark::RegisterBenchmark(QStringLiteral("%1/content-drawn/%2").arg(caseName, subject).toUtf8().constData(),
                                     [drawnOnce, time](benchmark::State &state) { runFrame(state, drawnOnce, time); })
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(QStringLiteral("%1/composed/%2").arg(caseName, subject).toUtf8().constData(),
                                 [with, time](benchmark::State &state) { runFrame(state, with, time); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(QStringLiteral("%1/without/%2").arg(caseName, subject).toUtf8().constData(),
                                 [without, time](benchmark::State &state) { runFrame(state, without, time); })
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

namespace Benchmarks {

void registerMaskCases()
{
    for (const char *path : MaskSubjects) {
        QFile file(corpusFolder() + QLatin1Char('/') + QLatin1String(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        QString unmasked = text;
        unmasked.remove(QRegularExpression(QStringLiteral(" mask=\"url\\(#[^)]*\\)\"")));
        // The mask's content drawn as a group beside the element: what drawing both costs without composing.
        QString contentDrawn = unmasked;
        contentDrawn.replace(QStringLiteral("<mask "), QStringLiteral("<g ")).replace(QStringLiteral("</mask>"), QStringLiteral("</g>"));
        addPair(QStringLiteral("mask"), QString::fromLatin1(path).section(QLatin1Char('/'), -1), text, unmasked,
                MaskFrameTime, contentDrawn);
    }
    const QString group = QString::fromUtf8(GroupSubject);
    QString perChild = group;
    // The same animation as each dot's own fill opacity: no group to composite.
    perChild.remove(QStringLiteral(R"x( opacity="0.6")x"));
    perChild.replace(QStringLiteral(R"x(attributeName="opacity")x"), QStringLiteral(R"x(attributeName="fill-opacity")x"));
    addPair(QStringLiteral("group-opacity"), QStringLiteral("dots"), group, perChild, GroupFrameTime);

    // Twelve spokes of two overlapping dots, each group fading in turn.
    QString ring = QStringLiteral(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)x");
    for (int i = 0; i < 12; ++i)
        ring += QStringLiteral(R"x(<g transform="rotate(%1 12 12)" opacity="0.5"><animate attributeName="opacity" )x"
                               R"x(values="1;0.2;1" begin="%2s" dur="1.2s" repeatCount="indefinite"/>)x"
                               R"x(<circle cx="12" cy="3" r="2" fill="#333"/><circle cx="12" cy="5" r="2" fill="#333"/></g>)x")
                    .arg(i * 30)
                    .arg(i * 0.1);
    ring += QStringLiteral("</svg>");
    QString ringPerChild = ring;
    ringPerChild.remove(QStringLiteral(R"x( opacity="0.5")x"));
    ringPerChild.replace(QStringLiteral(R"x(attributeName="opacity")x"), QStringLiteral(R"x(attributeName="fill-opacity")x"));
    addPair(QStringLiteral("group-opacity"), QStringLiteral("ring"), ring, ringPerChild, GroupFrameTime);
}

} // namespace Benchmarks
