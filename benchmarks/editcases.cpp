// The editing cases: a fill colour change, and one drag step of an adjustable
// point, each against one frame of the same item.
//
// Variants: "setter" is the call alone (what the host pays on every colour
// pick or mouse move); "step" is a drag step as a host sees it, the setter
// followed by the repaint that its invalidation causes; "frame" is what a
// frame of the shape costs Qt's renderer, loading and drawing its text (the
// frame case's floor). Items draw without cache here, so that every paint
// renders a frame.
#include "benchmarks.h"
#include "framesubject.h"
#include "subjects.h"

#include <tinysvg/tinysvgitem.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionGraphicsItem>

#include <benchmark/benchmark.h>

#include <array>

namespace {

class ItemCanvas
{
public:
    explicit ItemCanvas(TinySvgItem &item)
        : m_item(item)
        , m_image(item.boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied)
    {
        m_item.setCacheType(NoCache);
    }

    bool isValid() const { return !m_image.isNull(); }

    void paint()
    {
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        const QStyleOptionGraphicsItem option;
        m_item.paint(&painter, &option, nullptr);
        painter.end();
        benchmark::DoNotOptimize(m_image.constBits());
    }

private:
    TinySvgItem &m_item;
    QImage m_image;
};

enum class Edit { FillSetter, FillFrame, DragSetter, DragStep, DragFrame };

// Two positions inside the point's drag rectangle, both away from where
// shapes usually put a point, so that every step moves it.
std::array<QPointF, 2> dragPositions(const TinySvgItem &item)
{
    const QRectF bounds = item.adjustablePointBounds(0);
    return {bounds.topLeft() + QPointF(bounds.width() * 0.3, bounds.height() * 0.4),
            bounds.topLeft() + QPointF(bounds.width() * 0.6, bounds.height() * 0.7)};
}

void runFrame(benchmark::State &state, const QString &text, TimingModel model)
{
    const FrameSubject subject(text, 1, model);
    if (!subject.isValid()) {
        state.SkipWithError(subject.reason().toUtf8().constData());
        return;
    }
    QImage image = subject.makeImage();
    for (auto _ : state) {
        subject.drawFloor(image, 0);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void runEdit(benchmark::State &state, const QString &text, Edit edit, TimingModel model)
{
    if (edit == Edit::FillFrame || edit == Edit::DragFrame) {
        runFrame(state, text, model);
        return;
    }
    TinySvgItem item(text, model);
    ItemCanvas canvas(item);
    if (!canvas.isValid()) {
        state.SkipWithError("the item has an empty bounding rectangle");
        return;
    }
    const std::array<QColor, 2> colours{QColor(0xcc, 0x33, 0x33), QColor(0x33, 0x66, 0xcc)};
    const std::array<QPointF, 2> positions = dragPositions(item);
    // The item's first frame prepares what later frames share; the drag
    // steps measured are those that follow it, as in a host.
    canvas.paint();
    int turn = 0;
    for (auto _ : state) {
        switch (edit) {
        case Edit::FillSetter:
            item.setFillColor(colours.at(turn));
            break;
        case Edit::DragSetter:
            item.setAdjustablePointPos(0, positions.at(turn));
            break;
        case Edit::DragStep:
            item.setAdjustablePointPos(0, positions.at(turn));
            canvas.paint();
            break;
        case Edit::FillFrame:
        case Edit::DragFrame:
            break;
        }
        turn ^= 1;
    }
}

void add(const QString &name, const QString &text, Edit edit, TimingModel model = TimingModel::Default)
{
    benchmark::RegisterBenchmark(name.toUtf8().constData(),
                                 [text, edit, model](benchmark::State &state) { runEdit(state, text, edit, model); })
        ->Unit(benchmark::kMicrosecond);
}

void addFill(const QString &subject, const QString &text, TimingModel model = TimingModel::Default)
{
    add(QStringLiteral("edit_fill/setter/") + subject, text, Edit::FillSetter, model);
    add(QStringLiteral("edit_fill/frame/") + subject, text, Edit::FillFrame, model);
}

void addDrag(const QString &subject, const QString &text)
{
    add(QStringLiteral("edit_drag/setter/") + subject, text, Edit::DragSetter);
    add(QStringLiteral("edit_drag/step/") + subject, text, Edit::DragStep);
    add(QStringLiteral("edit_drag/frame/") + subject, text, Edit::DragFrame);
}

} // namespace

namespace Benchmarks {

void registerEditCases(const QVector<Subject> &shapes)
{
    for (const int n : growthSizes()) {
        addFill(QStringLiteral("static/%1").arg(n), Subjects::fills(n, false));
        addFill(QStringLiteral("animated/%1").arg(n), Subjects::fills(n, true));
        addDrag(QStringLiteral("points/%1").arg(n), Subjects::draggable(n));
    }
    const QRegularExpression hasPoints(QStringLiteral("<adjustablePoint\\b"));
    // The browser model's overrides reach the computed style of every
    // painting element: the web files of the corpus, and the samples.
    for (const Subject &file : Subjects::corpusFiles(false)) {
        if (file.name.startsWith(QLatin1String("corpus/realworld/")))
            addFill(QStringLiteral("browser/") + file.name, file.text, TimingModel::Browser);
    }
    for (const Subject &shape : shapes) {
        addFill(QStringLiteral("browser/") + shape.name, shape.text, TimingModel::Browser);
        addFill(shape.name, shape.text);
        if (hasPoints.match(shape.text).hasMatch())
            addDrag(shape.name, shape.text);
    }
}

} // namespace Benchmarks
