#ifndef TINYSVG_TOOLS_FRAMEPAINTER_H
#define TINYSVG_TOOLS_FRAMEPAINTER_H

#include "common/toolerror.h"

#include <QColor>
#include <QImage>
#include <QSize>

class TinySvgItem;

/*!
    Paints an item at one moment into an image. On the item clock (the
    default) it paints as a scene would: through TinySvgItem::paint, so the
    item's time mapping (hold and conclusion), style overrides and point moves
    all apply. On the document clock it draws the document at exactly that
    moment, with the overrides and point moves but without the item's time
    mapping and cache.
*/
namespace FramePainter {

enum class Clock {
    Item,     // item time: the item maps it to document time (hold, conclusion, speed)
    Document, // document time, drawn as it is
};

//! The largest side of an image the tools paint (an image of that size and
//! 32-bit pixels is 1 GiB).
constexpr int MaxSide = 16384;

//! The document rectangle's size rounded up, at least 1x1.
QSize naturalSize(const TinySvgItem &item);

//! Whether an image of \a size can be painted (both sides up to MaxSide).
bool fits(const QSize &size);

//! ExitCode::Rejected with "NAME is too large: W×H px, use --size" when the
//! item's natural size does not fit.
ToolError checkNaturalSize(const TinySvgItem &item, const QString &name);

//! The item at \a time of \a clock, scaled uniformly to fit \a size and
//! centred, over \a background (transparent by default). A null image when
//! the image cannot be allocated (check fits() first).
QImage paint(TinySvgItem &item, int time, const QSize &size, const QColor &background = Qt::transparent,
             Clock clock = Clock::Item);

} // namespace FramePainter

#endif // TINYSVG_TOOLS_FRAMEPAINTER_H
