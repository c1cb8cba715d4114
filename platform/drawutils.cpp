#include <tinysvg/drawutils.h>

#include <tinysvg/stylingobject.h>

#include <QPainter>
#include <QPen>

void DrawUtils::paintFrame(QPainter *painter, const QRectF &rect, const StylingObject *style, bool hovered)
{
    if (!painter)
        return;
    const StylingObject fallback;
    const StylingObject &s = style ? *style : fallback;

    QPen pen(s.frameColor(), hovered ? s.frameWidth() + 1.0 : s.frameWidth(), s.frameStyle());
    pen.setCosmetic(true);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->restore();
}
