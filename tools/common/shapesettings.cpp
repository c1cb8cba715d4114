#include "common/shapesettings.h"

#include "common/iteminspector.h"
#include "document/svgdocument.h"

#include <tinysvg/tinysvgitem.h>

#include <QDomElement>

ToolError ShapeSettings::applyTo(TinySvgItem &item) const
{
    for (const PointMove &move : points) {
        if (move.index >= item.adjustablePointCount())
            return ToolError::usage(QStringLiteral("--point %1: the shape has %2 adjustable point(s)")
                                        .arg(move.index)
                                        .arg(item.adjustablePointCount()));
        const QDomElement point =
            ItemInspector::document(item).elementsByTagName(AdjustablePointTag).item(move.index).toElement();
        if (point.attribute(QStringLiteral("id")).isEmpty())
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
    for (const PointMove &move : points)
        item.setAdjustablePointPos(move.index, move.position);
    if (speed)
        item.setAnimationSpeed(*speed);
    if (playback)
        item.setDuration(*playback);
    return {};
}
