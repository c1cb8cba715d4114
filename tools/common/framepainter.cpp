#include "common/framepainter.h"

#include <tinysvg/tinysvgitem.h>

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace FramePainter {

QSize naturalSize(const TinySvgItem &item)
{
    const QRectF rect = item.boundingRect();
    return QSize(std::max(1, static_cast<int>(std::ceil(rect.width()))),
                 std::max(1, static_cast<int>(std::ceil(rect.height()))));
}

QImage paint(TinySvgItem &item, int itemTime, const QSize &size, const QColor &background)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    const QRectF rect = item.boundingRect();
    if (rect.isEmpty())
        return image;

    const double scale = std::min(size.width() / rect.width(), size.height() / rect.height());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate((size.width() - rect.width() * scale) / 2.0, (size.height() - rect.height() * scale) / 2.0);
    painter.scale(scale, scale);

    // The item keeps its picture while the clock is inside the hold; a tool
    // painting arbitrary moments wants every frame drawn afresh.
    item.setCurrentTime(itemTime);
    item.invalidate();
    const QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    return image;
}

} // namespace FramePainter
