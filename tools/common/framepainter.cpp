#include "common/framepainter.h"

#include <tinysvg/tinysvgitem.h>

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace FramePainter {

QSize naturalSize(const TinySvgItem &item)
{
    // Clamped before the conversion: a view box of 1e12 units must not overflow int.
    const QRectF rect = item.boundingRect();
    const auto side = [](double length) {
        if (!(length > 0)) // NaN too
            return 1;
        return static_cast<int>(std::min(std::ceil(length), static_cast<double>(MaxSide) + 1.0));
    };
    return QSize(std::max(1, side(rect.width())), std::max(1, side(rect.height())));
}

bool fits(const QSize &size)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= MaxSide && size.height() <= MaxSide;
}

ToolError checkNaturalSize(const TinySvgItem &item, const QString &name)
{
    const QSize size = naturalSize(item);
    if (fits(size))
        return {};
    const QRectF rect = item.boundingRect();
    // Whole pixels up to ten digits, then with an exponent (1e+12), never a wall of digits.
    const auto pixels = [](double length) { return QString::number(std::ceil(length), 'g', 10); };
    return {ExitCode::Rejected, QStringLiteral("%1 is too large: %2×%3 px, use --size (at most %4 px a side)")
                                    .arg(name, pixels(rect.width()), pixels(rect.height()))
                                    .arg(MaxSide)};
}

QImage paint(TinySvgItem &item, int time, const QSize &size, const QColor &background, Clock clock)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(background);
    const QRectF rect = item.boundingRect();
    if (rect.isEmpty())
        return image;

    const double scale = std::min(size.width() / rect.width(), size.height() / rect.height());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate((size.width() - rect.width() * scale) / 2.0, (size.height() - rect.height() * scale) / 2.0);
    painter.scale(scale, scale);

    if (clock == Clock::Document) {
        item.drawFrame(&painter, time, TinySvgItem::Clock::Document);
        return image;
    }
    // The item keeps its picture while the clock is inside the hold; a tool
    // painting arbitrary moments wants every frame drawn afresh.
    item.setCurrentTime(time);
    item.invalidate();
    const QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    return image;
}

} // namespace FramePainter
