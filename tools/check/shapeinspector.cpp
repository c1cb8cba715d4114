#include "shapeinspector.h"

#include "common/framepainter.h"

#include <tinysvg/tinysvgitem.h>

#include <algorithm>

namespace {

// Where the points are and may be dragged, as a host reads them.
void readPoints(ShapeReport &report, const TinySvgItem &item)
{
    QVector<ShapeReport::Point> points;
    for (int i = 0; i < item.adjustablePointCount(); ++i) {
        ShapeReport::Point point = report.points.value(i);
        point.index = i;
        point.id = item.adjustablePointId(i);
        point.position = item.adjustablePointPos(i);
        point.bounds = item.adjustablePointBounds(i);
        points.append(point);
    }
    report.points = points;
}

// The library's diagnostics with the reading's, and the one finding that is the tools' own: a
// frame too large for them to draw at the shape's own size, told just before
// what the renderer said while drawing.
void readWarnings(ShapeReport &report, const TinySvgItem &item)
{
    const QVector<ShapeReport::Warning> read = report.warnings;
    report.warnings.clear();
    const QList<TinySvgDiagnostic> diagnostics = item.diagnostics();
    for (const TinySvgDiagnostic &diagnostic : diagnostics)
        report.warnings.append({diagnostic.line, diagnostic.column, diagnostic.code, diagnostic.message});
    // The reading's findings join the item's in their order: by line, then
    // those about the whole document, then what the renderer said.
    for (const ShapeReport::Warning &warning : read) {
        const auto at = std::find_if(report.warnings.begin(), report.warnings.end(),
                                     [&warning](const ShapeReport::Warning &w) {
                                         if (w.code == QLatin1String("renderer-message"))
                                             return true;
                                         if (warning.line == 0)
                                             return false;
                                         return w.line == 0 || w.line > warning.line
                                             || (w.line == warning.line && w.column > warning.column);
                                     });
        report.warnings.insert(at, warning);
    }
    if (report.rect.isEmpty() || FramePainter::fits(FramePainter::naturalSize(item)))
        return;
    const auto renderer = std::find_if(report.warnings.begin(), report.warnings.end(),
                                       [](const ShapeReport::Warning &w) {
                                           return w.code == QLatin1String("renderer-message");
                                       });
    report.warnings.insert(renderer,
                           {0, 0, QStringLiteral("frame-too-large"),
                            QStringLiteral("the document rectangle is %1 x %2: frames at its own size are too "
                                           "large to draw (at most %3 px a side); give tinysvg-render a --size")
                                .arg(report.rect.width())
                                .arg(report.rect.height())
                                .arg(FramePainter::MaxSide)});
}

} // namespace

ShapeReport ShapeInspector::inspect(const QString &name, const QString &text, TimingModel model)
{
    ShapeReport report = ShapeReading::read(text, model);
    report.name = name;

    // One item, as a host sees the shape, at its own speed: item time is document time.
    const TinySvgItem item(text, model);
    report.fullViewTime = item.fullViewTime();
    readPoints(report, item);
    readWarnings(report, item);
    return report;
}
