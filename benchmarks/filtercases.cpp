// The filter case: a frame whose elements carry filter effects, drawn in the
// browser model with the effects composed, against the same frames of the
// text without its filter references (what Qt's renderer alone draws).
// Frames advance with the clock, so each one is composed anew.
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

// A blur and a colour matrix on a rotating group (the "gooey" spinners).
const char *const CorpusSubject = "realworld/svg-spinners/gooey-balls-2.svg";

// Drop shadows on three moving shapes, for a build without the corpus.
const char *const Shadows = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
  <defs><filter id="s"><feDropShadow dx="1" dy="1.5" stdDeviation="1" flood-opacity="0.5"/></filter></defs>
  <g filter="url(#s)"><rect x="3" y="3" width="10" height="10" fill="#e50">
    <animate attributeName="x" values="3;19;3" dur="2s" repeatCount="indefinite"/></rect>
    <circle cx="16" cy="24" r="5" fill="#06c"><animate attributeName="r" values="5;3;5" dur="1s" repeatCount="indefinite"/></circle>
  </g></svg>)svg";

constexpr int Side = 128;
constexpr int Step = 17; // ms between frames

void runFilterFrame(benchmark::State &state, const QString &text)
{
    SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    FrameRenderer renderer;
    int time = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(Side / document.rect().width(), Side / document.rect().height());
        renderer.render(document, &painter, time, true);
        painter.end();
        time += Step;
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

namespace Benchmarks {

void registerFilterCases()
{
    QVector<QPair<QString, QString>> subjects = {{QStringLiteral("shadows"), QString::fromUtf8(Shadows)}};
    QFile file(corpusFolder() + QLatin1Char('/') + QLatin1String(CorpusSubject));
    if (file.open(QIODevice::ReadOnly))
        subjects.append({QString::fromLatin1(CorpusSubject).section(QLatin1Char('/'), -1),
                         QString::fromUtf8(file.readAll())});
    static const QRegularExpression reference(QStringLiteral("\\sfilter=\"[^\"]*\""));
    for (const auto &subject : qAsConst(subjects)) {
        const QString filtered = subject.second;
        const QString unfiltered = QString(filtered).remove(reference);
        benchmark::RegisterBenchmark(QStringLiteral("filter/filtered/%1").arg(subject.first).toUtf8().constData(),
                                     [filtered](benchmark::State &state) { runFilterFrame(state, filtered); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(QStringLiteral("filter/unfiltered/%1").arg(subject.first).toUtf8().constData(),
                                     [unfiltered](benchmark::State &state) { runFilterFrame(state, unfiltered); })
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace Benchmarks
