// Benchmarks of tinysvg: frame, load, growth, editing, scene and memory cases, each
// beside its baseline (see benchmarks.h). Google Benchmark flags apply; the
// binary adds:
//   --tinysvg-include-fuzz  also time the renderer's crash reproducers of the corpus
//   --tinysvg-no-probe      register file subjects without probing them first
//   --tinysvg-verbose       keep Qt's and the library's log messages
// and two child modes used by the binary itself (--tinysvg-probe, --tinysvg-memory).
#include "benchmarks.h"

#include "../tests/corpusfolder.h"

#include <QApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The renderer warns about every unsupported feature of every file it loads,
// on every load: printing that would be timed with the frames.
void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool takeFlag(std::vector<char *> &args, const char *flag)
{
    const auto found = std::find_if(args.begin() + 1, args.end(),
                                    [flag](const char *arg) { return std::strcmp(arg, flag) == 0; });
    if (found == args.end())
        return false;
    args.erase(found);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> args(argv, argv + argc);
    const bool verbose = takeFlag(args, "--tinysvg-verbose");
    const bool includeFuzz = takeFlag(args, "--tinysvg-include-fuzz");
    const bool noProbe = takeFlag(args, "--tinysvg-no-probe");

    if (!verbose) {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.svg*=false\ntinysvg*=false"));
        qInstallMessageHandler(dropMessage);
    }
    // QApplication keeps a reference to its argument count: give it a copy of
    // its own, so that Google Benchmark can edit the list afterwards.
    int appArgc = 1;
    QApplication app(appArgc, argv);

    if (args.size() >= 2 && std::strcmp(args.at(1), "--tinysvg-probe") == 0)
        return Benchmarks::runProbeChild();
    if (args.size() >= 5 && std::strcmp(args.at(1), "--tinysvg-memory") == 0)
        return Benchmarks::runMemoryChild(QString::fromLocal8Bit(args.at(2)), QString::fromLocal8Bit(args.at(3)).toInt(),
                                          QString::fromLocal8Bit(args.at(4)));

    // The first painter of the process loads the font configuration, which
    // costs more than many frames: pay for it before anything is timed.
    {
        QImage warmUp(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&warmUp);
    }

    const QVector<Subject> shapes = Subjects::sampleShapes();
    QVector<Subject> files = shapes;
    const QVector<Subject> corpus = Subjects::corpusFiles(includeFuzz);
    for (const Subject &subject : corpus)
        files.append(subject);
    if (shapes.isEmpty())
        std::fprintf(stderr, "note: no sample shapes in examples/shapes; their cases are skipped\n");
    if (corpus.isEmpty())
        std::fprintf(stderr, "note: no corpus at %s; its cases are skipped\n", qPrintable(corpusFolder()));
    if (!noProbe)
        files = Benchmarks::probe(files, QCoreApplication::applicationFilePath());
    QVector<Subject> probedShapes;
    for (const Subject &subject : files) {
        if (subject.name.startsWith(QLatin1String("shapes/")))
            probedShapes.append(subject);
    }

    Benchmarks::registerFrameCases(files);
    Benchmarks::registerLoadCases(files);
    Benchmarks::registerGrowthCases();
    Benchmarks::registerClipCases();
    Benchmarks::registerMaskCases();
    Benchmarks::registerFilterCases();
    Benchmarks::registerEditCases(probedShapes);
    Benchmarks::registerSceneCases(files);
    const Subject memoryShape = probedShapes.isEmpty() ? Subjects::fallbackShape() : probedShapes.first();
    Benchmarks::registerMemoryCases(memoryShape, memoryShape.path, probedShapes);

    int benchmarkArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchmarkArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, args.data()))
        return 1;
    const size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark matched\n");
        return 1;
    }
    return 0;
}
