#ifndef TINYSVG_DRAWUTILS_H
#define TINYSVG_DRAWUTILS_H

#include <tinysvg/tinysvg_export.h>

#include <QRectF>

class QPainter;
class StylingObject;

namespace DrawUtils {

/*!
    Draws the hover frame around \a rect (item coordinates) with \a painter.

    The frame's colour, width and dash pattern come from \a style, or from the
    default style when \a style is null. When \a hovered is true the frame is
    drawn in its emphasised (hover) form. The painter's state is restored
    before returning.
*/
TINYSVG_EXPORT void paintFrame(QPainter *painter, const QRectF &rect, const StylingObject *style,
                               bool hovered);

} // namespace DrawUtils

#endif // TINYSVG_DRAWUTILS_H
