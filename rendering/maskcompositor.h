// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_MASKCOMPOSITOR_H
#define TINYSVG_MASKCOMPOSITOR_H

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

class QImage;
struct ClipSiteTree;

/*!
    Masks and group opacity, which Qt's SVG Tiny renderer cannot draw: it
    draws a masked element unmasked and applies a group's opacity to each of
    its children. ClipCompositor splits the frame at these sites as it does
    at clip sites; this class says what is a site and builds what composes
    it.

    An effect site is an element with \c mask="url(#id)", or a group, use or
    shape with an opacity below 1 whose drawn parts overlap (more than one
    shape, or a shape with both fill and stroke). Its layer is drawn without
    the mask and the opacity; the mask's content is drawn into an image of
    its own, where the masked element stands (its ancestors' and its own
    transforms, inherited properties of the mask's own ancestors), clipped to
    the mask region; its luminance (the sRGB values, weighted 0.2126, 0.7152,
    0.0722, times alpha) or with \c mask-type alpha its alpha multiplies the
    layer, which is then laid over what is below at the site's opacity.

    \code
        <mask id="m"><circle r="5" fill="#fff"/></mask>
        <g mask="url(#m)" opacity="0.5"><rect/><rect/></g>
    \endcode
    draws the two rects into a layer, the circle into a mask image, and the
    layer, cut to the circle, at half opacity.

    A reference to no mask (or to another element) leaves the element
    unmasked, as does a mask used while its own content is being drawn (a
    reference cycle). A frame draws at most MaxMasks masks; the rest draw
    their elements unmasked.
*/
class MaskCompositor
{
public:
    //! Masks one frame may draw; beyond, masked elements are drawn unmasked.
    static constexpr int MaxMasks = 64;

    //! Whether \a frame may hold an effect site (a test of its text, no parsing).
    static bool mayMask(const QByteArray &frame);

    //! The mask element that element \a index of \a tree refers to, null when none.
    static QDomElement maskOf(const ClipSiteTree &tree, int index);
    //! The opacity at which element \a index is composited once; 1 when per-part opacity draws the same.
    static double groupOpacity(const ClipSiteTree &tree, int index);
    //! Whether element \a index of \a tree is an effect site.
    static bool isSite(const ClipSiteTree &tree, int index);
    //! The opacity the element \a element sets itself (attribute or style), 1 when none.
    static double opacityOf(const QDomElement &element);
    //! Removes the mask and the opacity from \a element, whose layer then composes them.
    static void detach(QDomElement element);

    //! The mask content of one site, ready to draw.
    struct MaskLayer
    {
        QDomDocument dom; //!< draws the mask's content where the site stands
        bool luminance = true; //!< luminance mask, else alpha
        bool empty = false; //!< the mask shows nothing (an empty region)
        bool regionKnown = false; //!< whether region and toRoot hold
        QRectF region; //!< the mask region in the site's user space
        QTransform toRoot; //!< the site's user space to the root's
    };
    /*!
        The mask layer of site \a site of \a tree, masked by \a mask: built in
        \a siteDom, a copy of the frame that draws only the site and its
        ancestors (\a siteCopy the site's copy in it; what the site holds is
        left out here).
    */
    static MaskLayer maskLayer(QDomDocument siteDom, QDomElement siteCopy, const ClipSiteTree &tree, int site,
                               const QDomElement &mask);

    /*!
        The mask region of \a layer in the pixels of a layer image of \a size,
        the root's user space mapped there by \a rootToPixels; empty where
        it holds the whole image or is not known (nothing is cut).
    */
    static QPainterPath regionClip(const MaskLayer &layer, const QTransform &rootToPixels, const QSize &size);

    /*!
        Removes from \a dom the masks that nothing in it refers to with a
        mask property: a layer's text then changes only with what it draws.
    */
    static void dropUnusedMasks(QDomDocument &dom);

    //! Multiplies \a layer by the coverage of \a mask (same size), by luminance or by alpha.
    static void applyCoverage(const QImage &mask, bool luminance, QImage *layer);
};

#endif // TINYSVG_MASKCOMPOSITOR_H
