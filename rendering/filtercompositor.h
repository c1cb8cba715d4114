// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FILTERCOMPOSITOR_H
#define TINYSVG_FILTERCOMPOSITOR_H

#include <QByteArray>
#include <QDomElement>
#include <QString>

#include <functional>

class QPainter;
class QRectF;

/*!
    Draws a frame whose elements carry filter effects, which Qt's SVG Tiny
    renderer does not draw (it draws the elements unfiltered).

    A filter site is a drawn element whose \c filter names a \c filter
    element that FilterEffect can draw. The frame is split at its outermost
    sites into layers in paint order, as ClipCompositor splits at clips: the
    content before the first site, the site, the content after it, and so
    on. A site's layer is drawn into an image in device pixels over its
    filter region (and no further beyond the visible frame than the
    primitives can carry content), the filter is applied to it there, and
    the result is laid over what is below, cut to the region and with the
    site's opacity.

    \code
        <rect id="a"/>  <g filter="url(#f)"><circle id="b"/></g>  <rect id="d"/>
    \endcode
    is drawn as three layers: a; b filtered by f; d.

    Filtered elements inside definitions drawn through \c use elements are
    reached by replacing those uses with copies of what they show, within
    CopyBudget element copies.

    Work is bounded: a frame composes at most MaxSites sites, a site's image
    holds at most MaxLayerPixels pixels and its primitives may carry
    content at most MaxReach pixels; a site beyond these is drawn
    unfiltered. A site that refers to a filter with no primitives, or whose
    bounding box is empty where the region is measured in it, draws nothing.
*/
class FilterCompositor
{
public:
    //! Draws one text as the renderer would, with the frame's clock.
    using DrawText = std::function<void(const QByteArray &text, QPainter *painter)>;

    //! Filter sites a frame may compose; the frame is drawn unfiltered beyond.
    static constexpr int MaxSites = 32;
    //! Largest image of a site in pixels.
    static constexpr qint64 MaxLayerPixels = qint64(4096) * 4096;
    //! Farthest, in device pixels, that a site's primitives may carry content.
    static constexpr double MaxReach = 4096;
    //! Element copies that replacing uses of filtered content may add.
    static constexpr int CopyBudget = 20000;

    //! The element of a document with the id given, null when none.
    using Lookup = std::function<QDomElement(const QString &id)>;

    /*!
        Why the \c filter property of \a element (elements of its document
        found by id with \a lookup) is not drawn: a CSS filter function, a
        root element with a transform, a filter FilterEffect cannot draw, or
        one whose blurs or offsets carry content beyond MaxReach at the
        document's own size. Empty where it is drawn, where \a element has
        no filter, and where it names no filter (drawn unfiltered, as
        browsers draw it).
    */
    static QString unsupportedReason(const QDomElement &element, const Lookup &lookup);

    //! Whether \a frame may hold a filter site (a test of its text, no parsing).
    static bool mayFilter(const QByteArray &frame);

    /*!
        Draws \a frame into \a bounds with \a painter, composing its filter
        sites, each layer drawn with \a drawText. False, with nothing drawn,
        when the frame has no site that can be drawn filtered.
    */
    static bool draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText);
};

#endif // TINYSVG_FILTERCOMPOSITOR_H
