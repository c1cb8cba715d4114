#ifndef TINYSVG_STUDIO_DECLAREDSTYLE_H
#define TINYSVG_STUDIO_DECLAREDSTYLE_H

#include <QColor>

class TinySvgItem;

/*!
    The values a shape declares for the five attributes a host can override,
    which the studio shows until the user overrides them. For each attribute:
    the override the item holds (it applies what the svg element declares),
    else the first usable value written on an element of the shape, else the
    SVG initial value (fill black, no outline, opacities 1, width 1).

    The arrow sample, with \c stroke="#1d4ed8" \c stroke-width="6" on its
    shaft and nothing on its svg element but the opacities, reads as outline
    #1d4ed8, width 6; its item reports no outline width at all (0).
*/
struct DeclaredStyle
{
    QColor fill;    // invalid: the shape has no fill colour (fill="none" only)
    QColor outline; // invalid: no outline
    int fillOpacity = 255;
    int outlineOpacity = 255;
    int outlineWidth = 1;

    //! Reads \a item before the host has changed its style.
    static DeclaredStyle of(const TinySvgItem &item);
};

#endif // TINYSVG_STUDIO_DECLAREDSTYLE_H
