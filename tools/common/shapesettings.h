#ifndef TINYSVG_TOOLS_SHAPESETTINGS_H
#define TINYSVG_TOOLS_SHAPESETTINGS_H

#include "common/toolerror.h"

#include <QColor>
#include <QPointF>
#include <QVector>

#include <optional>

class TinySvgItem;

/*!
    What a host may change on a shape, as a tool collects it from its options:
    style overrides, point moves and the clock settings. Values left unset keep
    what the shape itself declares.
*/
struct ShapeSettings
{
    struct PointMove {
        int index;
        QPointF position;
    };

    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    std::optional<int> fillOpacity;   // 0..255
    std::optional<int> strokeOpacity; // 0..255
    std::optional<int> strokeWidth;
    QVector<PointMove> points;
    std::optional<double> speed;
    std::optional<int> playback; // ms

    /*!
        Applies the settings through the item's public setters, in the order
        in which the item applies the styles of its svg element. A point
        index that the shape does not have, or a point without an id (which
        the library cannot move), is refused with ExitCode::Usage.
    */
    ToolError applyTo(TinySvgItem &item) const;
};

#endif // TINYSVG_TOOLS_SHAPESETTINGS_H
