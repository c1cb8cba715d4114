#ifndef TINYSVG_TOOLS_FRAMEPAINTER_H
#define TINYSVG_TOOLS_FRAMEPAINTER_H

#include <QColor>
#include <QImage>
#include <QSize>

class TinySvgItem;

/*!
    Paints an item at one moment of its clock into an image, as a scene would:
    through TinySvgItem::paint, so the item's time mapping (hold and
    conclusion), style overrides and point moves all apply.
*/
namespace FramePainter {

//! The document rectangle's size rounded up, at least 1x1.
QSize naturalSize(const TinySvgItem &item);

//! The item at item time \a itemTime, scaled uniformly to fit \a size and
//! centred, over \a background (transparent by default).
QImage paint(TinySvgItem &item, int itemTime, const QSize &size, const QColor &background = Qt::transparent);

} // namespace FramePainter

#endif // TINYSVG_TOOLS_FRAMEPAINTER_H
