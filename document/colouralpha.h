// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_COLOURALPHA_H
#define TINYSVG_COLOURALPHA_H

#include <QString>

class QDomDocument;

/*!
    Colours with an alpha channel in the browser timing model. Browsers draw
    rgba(), hsla(), #rrggbbaa and #rgba translucent; Qt's SVG Tiny renderer
    reads none of them, but it multiplies a paint by its opacity property.
    So a frame carries such a colour as the opaque colour and the alpha
    multiplied into the opacity that goes with the property:

    \code
        <g fill="rgba(255, 0, 0, 0.5)" fill-opacity="0.8">   ->  <g fill="#ff0000" fill-opacity="0.4">
          <rect/>                                                 <rect/>           (inherits both)
          <rect fill="blue"/>                                     <rect fill="blue" fill-opacity="0.8">
        </g>                                                    </g>
    \endcode

    fill and stroke inherit, together with their opacities, so an element
    whose own paint is opaque gets back the opacity it would inherit from
    the author's text. stop-color and flood-color do not inherit.
*/
class ColourAlpha
{
public:
    //! The opacity property that goes with colour \a property (fill -> fill-opacity), or a null string.
    static QString opacityOf(const QString &property);
    //! The colour property that \a opacity goes with (fill-opacity -> fill), or a null string.
    static QString colourOf(const QString &opacity);

    //! A colour written with an alpha channel, split: the opaque colour (#rrggbb) and the alpha, 0 .. 1.
    struct Split
    {
        QString colour;
        double alpha = 1;
    };
    //! Whether \a text is a colour written with an alpha channel (even an opaque one); then \a split holds it.
    static bool split(const QString &text, Split *split);

    //! \a opacity (a number, or a percentage) as 0 .. 1; \a fallback for a text that is none.
    static double opacity(const QString &opacity, double fallback);

    //! Rewrites every colour with an alpha channel in \a dom's presentation attributes and styles.
    static void lower(QDomDocument &dom);
};

#endif // TINYSVG_COLOURALPHA_H
