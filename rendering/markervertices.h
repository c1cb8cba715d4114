// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_MARKERVERTICES_H
#define TINYSVG_MARKERVERTICES_H

#include <QPointF>
#include <QString>
#include <QVector>

/*!
    The vertices of a shape where markers stand, with the directions of the
    path into and out of each, read as SVG places markers: every end point
    of a path command (a moveto's too) is a vertex; the direction into a
    vertex is the tangent at the end of the segment that ends there, the
    direction out of it the tangent at the start of the next segment. In a
    closed subpath the first vertex is entered by the closing segment and
    the closing vertex left by the first segment.

    \code
        M 0 0 L 10 0 L 10 10
    \endcode
    has three vertices: (0,0) left towards +x; (10,0) entered along +x and
    left along +y (a mid marker with orient="auto" bisects them: 45°);
    (10,10) entered along +y.
*/
class MarkerVertices
{
public:
    struct Vertex
    {
        QPointF point;
        double in = 0; //!< direction into the vertex, in degrees
        double out = 0; //!< direction out of it, in degrees
        bool hasIn = false;
        bool hasOut = false;

        //! The direction orient="auto" gives a marker here, in degrees.
        double angle() const;
    };

    //! Vertices a shape may have before it gets no markers.
    static constexpr int MaxVertices = 100000;

    //! The vertices of path data \a d; empty when it does not read.
    static QVector<Vertex> ofPath(const QString &d);
    //! The vertices of the points of a polyline (\a closed: a polygon).
    static QVector<Vertex> ofPoints(const QString &points, bool closed);
};

#endif // TINYSVG_MARKERVERTICES_H
