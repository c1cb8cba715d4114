// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPGEOMETRY_H
#define TINYSVG_CLIPGEOMETRY_H

#include <QDomElement>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <functional>

/*!
    Clip regions as geometry, read from a still frame the way Qt's SVG Tiny
    renderer would draw them as filled shapes: the clip compositor sets them
    on the painter instead of masking a layer image.

    Basic shapes (rect with rx and ry, circle, ellipse, line, polyline,
    polygon, path), uses of them and clip paths of them in user-space units
    are geometry. Lengths must be plain numbers (a unit or a percentage is
    not), and nothing that shapes the region may be animated: for anything
    else the reading fails and the compositor masks.

    \code
        <clipPath id="c" transform="translate(10 0)" clip-path="url(#d)">
          <rect width="20" height="20"/><circle cx="30" cy="10" r="5"/>
        </clipPath>
    \endcode
    gives two regions to intersect: the rectangle and the circle united and
    moved by 10, and the region of clip path d.
*/
class ClipGeometry
{
public:
    //! The element with an id, or a null element.
    using Lookup = std::function<QDomElement(const QString &id)>;

    //! Clip paths a clip path's own clip-path may chain before reading fails.
    static constexpr int MaxChain = 8;

    //! The id that \a element's xlink:href (else href) names with "#id", or an empty string.
    static QString reference(const QDomElement &element);
    //! The id in a "url(#id)" reference (quotes allowed), or an empty string.
    static QString urlReference(const QString &value);
    //! The transform attribute of \a element as the renderer composes it (identity when absent).
    static QTransform transformOf(const QDomElement &element);
    //! Whether \a element has an animation element as a child.
    static bool isAnimated(const QDomElement &element);
    //! Whether \a element's style attribute may set a transform, which transformOf() does not read.
    static bool hasStyledTransform(const QDomElement &element);

    /*!
        The outline of basic shape \a shape in its own user space, its
        transform not applied, filled by \a fillRule. False when \a shape is
        no basic shape or a length is not a plain number.
    */
    static bool shapeOutline(const QDomElement &shape, Qt::FillRule fillRule, QPainterPath *outline);

    /*!
        The bounding box of \a element's geometry in its own user space (its
        transform not applied; strokes do not count), as clipPathUnits
        "objectBoundingBox" measures it. False where it holds what is not
        geometry (text, images, nested documents, animated shapes).
    */
    static bool boundingBox(const QDomElement &element, const Lookup &byId, QRectF *bounds);
    /*!
        The regions of \a clipPath in the user space of the element it clips,
        \a clipped, to be intersected: its own, and those of the clip paths
        its clip-path names. A clip path in bounding-box units is read in
        \a clipped's bounding box. False when geometry cannot express them.
    */
    static bool clipRegions(const QDomElement &clipPath, const Lookup &byId, QVector<QPainterPath> *regions,
                            const QDomElement &clipped = QDomElement());
    //! Whether every edge of \a rect is finite and well inside the int range of device pixels.
    static bool fitsPixelRange(const QRectF &rect);
    /*!
        Appends to \a site (an element of \a mask) what its region covers:
        the \a viewport rectangle ("x y width height") when \a clipPath is
        null, else the clip path's shapes as opaque geometry under the clip
        path's own transform.
    */
    static void appendCoverage(QDomDocument &mask, QDomElement site, const QDomElement &clipPath,
                               const QString &viewport);
    //! How the renderer maps \a root's view box onto \a bounds: scaled to
    //! fill them on both axes. False without a usable view box.
    static bool rootMapping(const QDomElement &root, const QRectF &bounds, QTransform *mapping);
};

#endif // TINYSVG_CLIPGEOMETRY_H
