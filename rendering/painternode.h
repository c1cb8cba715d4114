// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PAINTERNODE_H
#define TINYSVG_PAINTERNODE_H

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <cmath>

/*!
    One element of a frame that PainterFrame draws: its kind, the
    presentation attributes it sets (each unset, and then inherited, or a
    value read as Qt's SVG Tiny renderer reads it) and its geometry.
    \code
        <circle cx="12" cy="12" r="3" fill="#f00"/>
        node.apply(Attribute::R, "3.5");     geometry[2] = 3.5
        node.apply(Attribute::Fill, "none"); fill.kind = None
    \endcode
    apply() refuses a value it does not read exactly as the renderer does;
    the frame is then drawn through the renderer.
*/
struct PainterNode
{
    enum class Kind : quint8 { Root, Group, Rect, Circle, Ellipse, Line, Polyline, Polygon, Path };

    //! The attributes a node reads (geometry from X on); Ignored draws nothing.
    enum class Attribute : quint8 {
        Ignored, Color, Fill, FillOpacity, FillRule, Stroke, StrokeOpacity, StrokeWidth, StrokeLinecap, StrokeLinejoin,
        StrokeMiterlimit, StrokeDasharray, StrokeDashoffset, Opacity, DisplayMode, Visibility, Transform,
        X, Y, Width, Height, Rx, Ry, Cx, Cy, R, X1, Y1, X2, Y2, Points, D,
    };

    //! A paint as a frame gives it: unset (inherited), none, a colour, or currentColor.
    struct Paint
    {
        enum : quint8 { Unset, None, Colour, CurrentColour } kind = Unset;
        QColor colour;
    };

    //! The attribute named \a name; false for a name the node does not model.
    static bool attributeNamed(const QString &name, Attribute &attribute);
    static bool isGeometry(Attribute attribute) { return attribute >= Attribute::X; }
    //! The kind of element \a tag; false for an element the frame does not draw.
    static bool kindOf(const QString &tag, Kind &kind);

    //! Applies \a value (a null string: absent) of \a attribute; false when outside what is drawn directly.
    bool apply(Attribute attribute, const QString &value);
    //! Whether the renderer's picture of the node's sizes is known (see apply()).
    bool sizesKnown() const;

    Kind kind = Kind::Group;
    int end = 0; //!< the index after the node's subtree
    Paint color; //!< what currentColor stands for here and below (unset: inherited)
    Paint fill;
    Paint stroke;
    double fillOpacity = -1; //!< -1: inherited
    double strokeOpacity = -1;
    double strokeWidth = -1;
    double miterLimit = -1;
    double dashOffset = std::nan("");
    double opacity = 1;
    qint8 fillRule = -1; //!< -1 inherited, else a Qt::FillRule
    int cap = -1; //!< -1 inherited, else a Qt::PenCapStyle
    int join = -1; //!< -1 inherited, else a Qt::PenJoinStyle
    qint8 dashes = -1; //!< -1 inherited, 0 none, 1 dashArray
    bool displayed = true;
    qint8 visible = -1; //!< -1 inherited, 0 hidden, 1 visible
    bool transformed = false;
    QTransform transform;
    QVector<double> dashArray; //!< in user units, an even count
    //! rect: x y width height rx ry; circle: cx cy r; ellipse: cx cy rx ry; line: x1 y1 x2 y2
    double geometry[6] = {0, 0, 0, 0, 0, 0};
    bool rxSet = false;
    bool rySet = false;
    bool shapeRead = false; //!< points or path data read
    QPolygonF points;
    mutable QPainterPath path; //!< its fill rule is set when drawn
    //! The renderer animations that transform the node, in document order (indices into its frame's list).
    QVector<int> rendererTransforms;
};

#endif // TINYSVG_PAINTERNODE_H
