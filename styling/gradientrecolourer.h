// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_GRADIENTRECOLOURER_H
#define TINYSVG_GRADIENTRECOLOURER_H

class QColor;
class QDomElement;
class StyleState;
class SvgDocument;

/*!
    Makes linear gradients follow the fill colour, keeping the steps between stops.

    A shape filled with a gradient cannot take a single fill colour: its fill
    refers to a paint server, and its colours are the stop colours. When the
    document is prepared, each stop is recorded as its difference from the
    stop before it; a new fill colour then becomes the first stop, and every
    later stop is the fill plus its recorded difference, clamped per channel:
    \code
        stops      #808080  #a0a0a0  #c0c0c0      differences  0  +20  +20
        fill #000000   ->   #000000  #202020  #202020
        fill #f0f0f0   ->   #f0f0f0  #ffffff  #ffffff     (0xf0 + 0x20 clamps)
    \endcode
    The differences are taken once and never updated, so every fill change
    starts from the author's steps. Only \c linearGradient elements take part;
    one whose id contains "retain" (any case) keeps its colours, as do radial
    gradients. Only "stop-color" attributes count, not style properties; a
    stop without one is skipped, and the next is measured from the last stop
    that had one. A colour that does not parse counts as black, and the stop
    after it starts again from zero difference.
*/
class GradientRecolourer
{
public:
    //! Records in \a style the stops of the document's linear gradients, from its current source bytes.
    static void collectGradientStops(SvgDocument &document, StyleState &style);
    //! Rewrites every stop recorded in \a style from \a fill and saves the document when there are any.
    static void recolourGradientStops(SvgDocument &document, const StyleState &style, const QColor &fill);
    //! Browser model: writes the author's colour back on every recorded stop
    //! under \a root, a copy of the document's tree, so that an item loaded
    //! from it measures the author's steps again.
    static void restoreAuthorStops(const QDomElement &root, const StyleState &style);
};

#endif // TINYSVG_GRADIENTRECOLOURER_H
