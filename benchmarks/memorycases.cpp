// The memory case: peak resident memory of a process holding 1, 10, 100 and 1000
// items of one sample shape, each drawn once (so that every drawing cache is
// filled), against the same number of QGraphicsSvgItems with a renderer each;
// and the same for items of mixed shapes (subject "mixed": every sample shape
// in turn, so that each text is placed count / shapes times).
//
// Peak memory is a property of a whole process, so every count runs in a
// child process of its own (this binary, started with --tinysvg-memory). The
// child takes its resident size once the application is up, resets the
// kernel's high-water mark to it (/proc/self/clear_refs, "5"), builds and
// draws the items, and reports the new high-water mark. The benchmark's time
// is that of the child process and means nothing; the counters are the result:
//   peak_kB      VmHWM after the items were built and drawn
//   delta_kB     peak_kB minus the resident size before the first item
//   per_item_kB  delta_kB / count
#include "benchmarks.h"

#include <tinysvg/tinysvgitem.h>

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QImage>
#include <QPainter>
#include <QPair>
#include <QProcess>
#include <QStringList>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QVector<int> Counts{1, 10, 100, 1000};

// A field of /proc/self/status in kB, or -1.
qint64 statusField(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Paths of a mixed case are joined by this.
const QLatin1Char PathSeparator('\n');

QString shapeText(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("-"))
        return Subjects::fallbackShape().text;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void runMemory(benchmark::State &state, const QString &kind, int count, const QString &path)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--tinysvg-memory"), kind, QString::number(count),
                     path.isEmpty() ? QStringLiteral("-") : path});
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            child.kill();
            child.waitForFinished();
            state.SkipWithError("the memory child process failed");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < 3) {
            state.SkipWithError("the memory child process printed no counters");
            return;
        }
        const double base = fields.at(0).toDouble();
        const double peak = fields.at(1).toDouble();
        state.counters["peak_kB"] = peak;
        state.counters["delta_kB"] = peak - base;
        state.counters["per_item_kB"] = (peak - base) / count;
        state.counters["peak_reset"] = fields.at(2).toDouble();
    }
}

} // namespace

namespace Benchmarks {

void registerMemoryCases(const Subject &shape, const QString &shapePath, const QVector<Subject> &mixed)
{
    QStringList mixedPaths;
    for (const Subject &subject : mixed)
        mixedPaths.append(subject.path);
    QVector<QPair<QString, QString>> cases{{shape.name, shapePath}};
    if (mixedPaths.size() > 1)
        cases.append({QStringLiteral("mixed"), mixedPaths.join(PathSeparator)});
    for (const auto &subject : cases) {
        for (const QString &kind : {QStringLiteral("item"), QStringLiteral("floor")}) {
            for (const int count : Counts) {
                const QString name = QStringLiteral("memory/%1/%2/%3").arg(kind, subject.first).arg(count);
                const QString paths = subject.second;
                benchmark::RegisterBenchmark(name.toUtf8().constData(),
                                             [kind, count, paths](benchmark::State &state) {
                                                 runMemory(state, kind, count, paths);
                                             })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

int runMemoryChild(const QString &kind, int count, const QString &shapePath)
{
    QStringList texts;
    QList<QByteArray> bytes;
    for (const QString &path : shapePath.split(PathSeparator)) {
        texts.append(shapeText(path));
        bytes.append(texts.constLast().toUtf8());
        if (texts.constLast().isEmpty())
            return 2;
    }
    if (count < 1)
        return 2;

    QGraphicsScene scene;
    const qint64 base = statusField("VmRSS");
    const bool reset = resetPeak();

    std::vector<QGraphicsItem *> items;
    for (int i = 0; i < count; ++i) {
        QGraphicsItem *item = nullptr;
        const int shape = i % texts.size();
        if (kind == QLatin1String("item")) {
            item = new TinySvgItem(texts.at(shape));
        } else {
            auto *svgItem = new QGraphicsSvgItem;
            auto *renderer = new QSvgRenderer(svgItem); // owned by the item
            renderer->setFramesPerSecond(0);
            renderer->load(bytes.at(shape));
            svgItem->setSharedRenderer(renderer);
            item = svgItem;
        }
        scene.addItem(item); // the scene owns it
        items.push_back(item);
    }

    // Draw every item once, at its own size and apart from the others.
    const QRectF first = items.front()->boundingRect();
    const double stepX = first.width() + 10;
    const double stepY = first.height() + 10;
    for (int i = 0; i < count; ++i)
        items.at(static_cast<size_t>(i))->setPos((i % 10) * stepX, (i / 10) * stepY);
    QImage target(first.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    for (QGraphicsItem *item : items) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        scene.render(&painter, QRectF(QPointF(0, 0), target.size()), item->sceneBoundingRect());
    }

    const qint64 peak = statusField("VmHWM");
    std::printf("%lld %lld %d\n", static_cast<long long>(base), static_cast<long long>(peak), reset ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace Benchmarks
