// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PAINTERPATHDATA_H
#define TINYSVG_PAINTERPATHDATA_H

#include <QPainterPath>
#include <QPolygonF>
#include <QString>

/*!
    Path data and point lists read into painter geometry as Qt's SVG Tiny
    renderer reads them, for frames drawn without it (PainterFrame): its
    number grammar (RendererReading), implicit repeats of a command, smooth
    curves reflecting the previous control point, and elliptical arcs as
    cubic segments of at most a quarter turn each.
    \code
        "M2 2h8v8z"          ->  moveTo(2,2) lineTo(10,2) lineTo(10,10) close
        "M0 5a5 5 0 0 1 10 0" ->  two cubics through (5,0)
    \endcode
    Text the reader is not sure to read as the renderer does (a command
    without its numbers, anything after an error) is refused: the caller
    then draws the frame through the renderer.
*/
namespace PainterPathData {

//! Reads path data \a d into \a path (cleared first); false when refused.
bool readPath(const QString &d, QPainterPath &path);
//! Reads a points list (pairs of numbers) into \a points; false when refused.
bool readPoints(const QString &text, QPolygonF &points);
/*!
    Appends to \a path, whose current point is (\a x0, \a y0), the arc of
    radii \a rx, \a ry, rotated by \a angle degrees, to (\a x, \a y) with
    the given flags, as cubic segments.
*/
void appendArc(QPainterPath &path, double x0, double y0, double rx, double ry, double angle, bool largeArc,
               bool sweep, double x, double y);

} // namespace PainterPathData

#endif // TINYSVG_PAINTERPATHDATA_H
