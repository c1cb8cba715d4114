// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPCOMPOSITOR_H
#define TINYSVG_CLIPCOMPOSITOR_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

class QPainter;
class QRectF;

/*!
    Draws a frame whose content is clipped, which Qt's SVG Tiny renderer
    cannot do: it draws every element unclipped.

    A clip site is an element drawn only inside a region: a symbol's viewport
    (FrameLowering marks the group around the symbol's content with
    ViewportAttribute, "x y width height" in the group's user space) and an
    element with \c clip-path="url(#id)" naming a \c clipPath.
    The frame is split at its outermost sites into layers, each drawn by the
    renderer from its own text, in paint order: the content before the first
    site, the first site, the content between it and the next, and so on.
    A site's layer is drawn into an image (its own sites composed the same
    way), masked by the coverage of its clip region drawn under the same
    transforms (animated ones included), and laid over what is below.

    When every clip of a frame is geometry (ClipGeometry: viewports and clip
    paths of basic shapes, nothing that shapes them animated), no image is
    drawn: each site's layer is drawn straight into the painter with the
    region intersected into its clip (anti-aliased), and a site whose region
    holds the whole frame is not split off at all. The steps of such a frame
    are kept for the next PlanCacheSize frames drawn on the thread, so a
    frame drawn again only draws its layers. A frame whose text differs from
    one planned before only inside its clip paths (ClipSkeleton) takes that
    frame's steps (ClipPlans) while each site comes out as it did (cut, whole
    or empty), with its regions measured from the new clip paths; the layer
    texts, which leave such clip paths out, are drawn from the renderer
    documents kept for them (LayerSessions) when they have no renderer
    animations, into \a bounds as drawText draws them.

    \code
        <rect id="a"/>  <g clip-path="url(#c)"><circle id="b"/></g>  <rect id="d"/>
    \endcode
    is drawn as three layers: a; b masked by clip path c; d.

    Sites inside definitions drawn through \c use elements are reached by
    replacing those uses with copies of what they show, within a budget of
    element copies. Beyond it and beyond MaxSites sites the frame is drawn
    unclipped: the cost of a frame stays within MaxSites layers of its size.
    Clip paths in bounding-box units clip only where the frame's clips are
    geometry (ClipGeometry measures the clipped content's box); masked, they
    leave their element uncut.
*/
class ClipCompositor
{
public:
    //! Draws one text as the renderer would, with the frame's clock.
    using DrawText = std::function<void(const QByteArray &text, QPainter *painter)>;

    //! Marks a symbol viewport clip: "x y width height" in the element's user space.
    static const QString ViewportAttribute;
    //! Element copies that replacing uses may add.
    static constexpr int CopyBudget = 20000;
    //! Clip sites a frame may compose; a frame with more is drawn unclipped.
    static constexpr int MaxSites = 64;
    //! Largest layer in pixels; a frame drawn larger is drawn unclipped.
    static constexpr qint64 MaxLayerPixels = qint64(4096) * 4096;
    //! Frames drawn with geometry clips whose steps each thread keeps.
    static constexpr std::size_t PlanCacheSize = 8;
    //! Largest frame, with the texts of its layers, whose steps are kept.
    static constexpr qint64 PlanCacheBytes = qint64(4) << 20;

    //! Whether \a frame may need composing (a test of its text, no parsing).
    static bool mayClip(const QByteArray &frame);

    /*!
        Draws \a frame into \a bounds with \a painter, composing its clip
        sites. Every layer is drawn with \a drawText.
    */
    static void draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText);
};

#endif // TINYSVG_CLIPCOMPOSITOR_H
