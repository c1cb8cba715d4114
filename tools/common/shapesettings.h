#ifndef TINYSVG_TOOLS_SHAPESETTINGS_H
#define TINYSVG_TOOLS_SHAPESETTINGS_H

#include "common/toolerror.h"

#include <QColor>
#include <QPointF>
#include <QStringList>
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
        int index;       // used when id is empty
        QString id;      // the point's id, as --point head=X,Y names it
        QPointF position;

        //! The point as the option named it, for messages: "0" or "head".
        QString name() const { return id.isEmpty() ? QString::number(index) : id; }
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
        index or id that the shape does not have, or a point without an id
        (which the library cannot move), is refused with ExitCode::Usage.

        A point is moved within its drag rectangle (the one tinysvg-check
        reports, adjustablePointBounds), as the studio's handles keep it; a
        position outside is clamped to it, and \a notes (when given) gets a
        line that says so.
    */
    ToolError applyTo(TinySvgItem &item, QStringList *notes = nullptr) const;
};

#endif // TINYSVG_TOOLS_SHAPESETTINGS_H
