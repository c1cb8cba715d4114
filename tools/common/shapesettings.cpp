#include "common/shapesettings.h"

#include <tinysvg/tinysvgitem.h>

#include <algorithm>

namespace {

// The index of the point with \a id, or -1.
int pointIndex(const TinySvgItem &item, const QString &id)
{
    for (int i = 0; i < item.adjustablePointCount(); ++i) {
        if (item.adjustablePointId(i) == id)
            return i;
    }
    return -1;
}

} // namespace

ToolError ShapeSettings::applyTo(TinySvgItem &item, QStringList *notes) const
{
    // The moves with every point named by its index.
    QVector<PointMove> moves = points;
    for (PointMove &move : moves) {
        if (!move.id.isEmpty()) {
            move.index = pointIndex(item, move.id);
            if (move.index < 0)
                return ToolError::usage(
                    QStringLiteral("--point %1: the shape has no adjustable point with that id").arg(move.id));
            continue;
        }
        if (move.index >= item.adjustablePointCount())
            return ToolError::usage(QStringLiteral("--point %1: the shape has %2 adjustable point(s)")
                                        .arg(move.index)
                                        .arg(item.adjustablePointCount()));
        if (item.adjustablePointId(move.index).isEmpty())
            return ToolError::usage(
                QStringLiteral("--point %1: the point has no id, so the library cannot move it").arg(move.index));
    }

    if (fill)
        item.setFillColor(*fill);
    if (stroke)
        item.setOutlineColor(*stroke);
    if (strokeWidth)
        item.setOutlineWidth(*strokeWidth);
    if (fillOpacity)
        item.setFillOpacity(*fillOpacity);
    if (strokeOpacity)
        item.setOutlineOpacity(*strokeOpacity);
    for (const PointMove &move : qAsConst(moves)) {
        const QRectF bounds = item.adjustablePointBounds(move.index);
        const QPointF clamped(std::clamp(move.position.x(), bounds.left(), std::max(bounds.left(), bounds.right())),
                              std::clamp(move.position.y(), bounds.top(), std::max(bounds.top(), bounds.bottom())));
        if (clamped != move.position && notes)
            notes->append(QStringLiteral("--point %1=%2,%3: clamped to %4,%5, inside the point's drag rectangle "
                                         "x %6..%7, y %8..%9")
                              .arg(move.name())
                              .arg(move.position.x())
                              .arg(move.position.y())
                              .arg(clamped.x())
                              .arg(clamped.y())
                              .arg(bounds.left())
                              .arg(bounds.right())
                              .arg(bounds.top())
                              .arg(bounds.bottom()));
        item.setAdjustablePointPos(move.index, clamped);
    }
    if (speed)
        item.setAnimationSpeed(*speed);
    if (playback)
        item.setDuration(*playback);
    return {};
}
