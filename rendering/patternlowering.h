// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PATTERNLOWERING_H
#define TINYSVG_PATTERNLOWERING_H

#include <QByteArray>
#include <QDomElement>
#include <QString>

#include <functional>

/*!
    Pattern fills, which Qt's SVG Tiny renderer does not draw, written out as
    tiles it draws: a basic shape whose fill names a \c pattern gets, just
    before it, a group clipped to the shape (a clip path of its geometry)
    that holds copies of the pattern's content, one per tile over the
    shape's bounding box; the shape itself keeps only its stroke.

    \code
        <pattern id="p" width="4" height="4" patternUnits="userSpaceOnUse"><circle cx="2" cy="2" r="1"/></pattern>
        <rect width="8" height="4" fill="url(#p)"/>
    \endcode
    becomes two copies of the circle, at x 0 and 4, clipped to the rectangle.

    The tile is x, y, width and height in patternUnits (the bounding box by
    default); the content is in patternContentUnits or mapped by the view
    box, and the tiles lie in the space of patternTransform. Attributes and
    content the pattern does not give itself come through href, as in SVG.
    A tile whose content reaches past it is cut to it while the frame's
    clips stay within MaxClips. A pattern stroke is drawn alike, just after
    the shape: its tiles cover the stroke's own bounds and are clipped to
    the stroke's outline (width, caps, joins, miter limit and dashes made
    into a path); the tile units still measure the shape's geometry. A shape
    whose tiles would number more than MaxTiles, beyond the frame's budgets,
    or whose bounding box cannot be measured, is left as it was.

    A \c text element whose fill names a pattern in patternUnits
    userSpaceOnUse gets its tiles over the view box, masked by a copy of
    the text in white (up to MaxTextMasks a frame); a text cannot be measured
    here, so a pattern in bounding box units leaves it as it was, as do a
    stroke on the text (Qt's renderer fills stroked text in black when its
    fill is none), a pattern stroke of text and a pattern fill named by a
    tspan.
*/
class PatternLowering
{
public:
    //! Tiles one shape may get.
    static constexpr int MaxTiles = 1024;
    //! Tiles one frame may get.
    static constexpr int MaxFrameTiles = 8192;
    //! Clips (one a shape, one a cut tile) one frame may get: each is a clip site the frame composes.
    static constexpr int MaxClips = 24;
    //! Texts one frame may fill with patterns: each is a mask the frame composes.
    static constexpr int MaxTextMasks = 8;

    /*!
        Why a pattern that \a element's own \a paint (fill or stroke)
        names (elements of its document found by id with \a lookup) is not
        drawn: a pattern stroke, or a pattern fill of text. Empty where the
        paint names no pattern or its pattern is drawn; tile budgets are
        judged per frame.
    */
    static QString unsupportedReason(const QDomElement &element, const QString &paint,
                                     const std::function<QDomElement(const QString &id)> &lookup);

    //! Whether \a frame may fill with patterns (a test of its text, no parsing).
    static bool mayLower(const QByteArray &frame);

    //! \a frame with its pattern fills written out; \a frame itself when it has none.
    static QByteArray lower(const QByteArray &frame);
};

#endif // TINYSVG_PATTERNLOWERING_H
