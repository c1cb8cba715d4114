#include "common/shapesettings.h"

#include <tinysvg/tinysvgitem.h>

#include <algorithm>

ToolError ShapeSettings::applyTo(TinySvgItem &item, QStringList *notes) const
{
    for (const PointMove &move : points) {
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
    for (const PointMove &move : points) {
        const QRectF bounds = item.adjustablePointBounds(move.index);
        const QPointF clamped(std::clamp(move.position.x(), bounds.left(), std::max(bounds.left(), bounds.right())),
                              std::clamp(move.position.y(), bounds.top(), std::max(bounds.top(), bounds.bottom())));
        if (clamped != move.position && notes)
            notes->append(QStringLiteral("--point %1=%2,%3: clamped to %4,%5, inside the point's drag rectangle "
                                         "x %6..%7, y %8..%9")
                              .arg(move.index)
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
