// The check case: the report of tinysvg-check (ShapeInspector::inspect: the
// library's reading of the shape and its diagnostics, with the frames drawn
// for the renderer's messages) on documents whose animations form one begin
// chain of N (each begins at the end of the one before), beside loading the
// same text into a document. The diagnostics follow every chain to find
// reference cycles: the report must grow linearly with N, like the load.
// benchmarks/report fits the exponent of time against N.
#include "shapeinspector.h"

#include "document/svgdocument.h"
#include "rendering/documentloader.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

namespace {

const int ChainLengths[] = {1000, 2000, 5000};

QString beginChain(int n)
{
    QString text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n");
    for (int i = 0; i < n; ++i) {
        const QString begin = i == 0 ? QStringLiteral("0s") : QStringLiteral("a%1.end").arg(i - 1);
        text += QStringLiteral("<rect width=\"1\" height=\"1\"><animate id=\"a%1\" attributeName=\"x\" from=\"0\" "
                               "to=\"9\" begin=\"%2\" dur=\"10ms\"/></rect>\n")
                    .arg(i)
                    .arg(begin);
    }
    return text + QStringLiteral("</svg>\n");
}

// Registered when the binary starts, like the cases of the other files.
struct CheckCases
{
    CheckCases()
    {
        for (const int n : ChainLengths) {
            const auto text = std::make_shared<QString>();
            const auto make = [text, n] {
                if (text->isEmpty())
                    *text = beginChain(n);
                return *text;
            };
            const QString subject = QStringLiteral("begin-chain/%1").arg(n);
            benchmark::RegisterBenchmark(QStringLiteral("check/report/%1").arg(subject).toUtf8().constData(),
                                         [make](benchmark::State &state) {
                                             const QString shape = make();
                                             for (auto _ : state) {
                                                 const ShapeReport report =
                                                     ShapeInspector::inspect(QStringLiteral("chain"), shape);
                                                 benchmark::DoNotOptimize(report.warnings.size());
                                             }
                                         })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(QStringLiteral("check/load/%1").arg(subject).toUtf8().constData(),
                                         [make](benchmark::State &state) {
                                             const QString shape = make();
                                             for (auto _ : state) {
                                                 const SvgDocument document = DocumentLoader::load(shape);
                                                 benchmark::DoNotOptimize(document.duration());
                                             }
                                         })
                ->Unit(benchmark::kMillisecond);
        }
    }
} checkCases;

} // namespace
