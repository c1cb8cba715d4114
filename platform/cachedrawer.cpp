#include <tinysvg/cachedrawer.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <cmath>
#include <optional>

namespace {

// Beyond this many pixels a cache image is not worth its memory (or cannot be
// allocated at all): such items are drawn straight onto the painter.
constexpr qint64 MaxCachePixels = qint64(8192) * 8192;

constexpr int CommonDotsPerMeter = 3780; // 96 dots per inch

} // namespace

void applyCommonDPI(QImage &image)
{
    image.setDotsPerMeterX(CommonDotsPerMeter);
    image.setDotsPerMeterY(CommonDotsPerMeter);
}

struct CachedDrawer::Private
{
    DrawFunction draw;
    CacheType type = CachedDrawer::defaultCacheType;
    bool valid = false;

    // DeviceCache: the picture in device pixels, and what it was drawn for.
    QImage image;
    QRect deviceRect;
    QRectF itemRect;
    QTransform deviceTransform;

    // PictureCache: the recorded drawing in item coordinates.
    QPicture picture;

    void drawDirectly(DrawContext *context) const { draw(context); }
    void paintDeviceCache(DrawContext *context);
    void paintPictureCache(DrawContext *context);
};

void CachedDrawer::Private::paintDeviceCache(DrawContext *context)
{
    QPainter *painter = context->painter();
    const QTransform transform = painter->deviceTransform();
    const QRect target = transform.mapRect(context->rect()).toAlignedRect();
    if (target.isEmpty())
        return;
    if (qint64(target.width()) * target.height() > MaxCachePixels) {
        drawDirectly(context);
        return;
    }

    if (!valid || target != deviceRect || context->rect() != itemRect || transform != deviceTransform) {
        QImage fresh(target.size(), QImage::Format_ARGB32_Premultiplied);
        if (fresh.isNull()) {
            drawDirectly(context);
            return;
        }
        fresh.fill(Qt::transparent);
        applyCommonDPI(fresh);
        {
            QPainter cachePainter(&fresh);
            cachePainter.setRenderHints(painter->renderHints());
            cachePainter.translate(-target.topLeft());
            cachePainter.setTransform(transform, true);
            const auto cacheContext = context->copyWithPainter(&cachePainter);
            draw(cacheContext.get());
        }
        image = std::move(fresh);
        deviceRect = target;
        itemRect = context->rect();
        deviceTransform = transform;
        valid = true;
    }

    painter->save();
    painter->resetTransform();
    painter->drawImage(deviceRect.topLeft(), image);
    painter->restore();
}

void CachedDrawer::Private::paintPictureCache(DrawContext *context)
{
    if (!valid || context->rect() != itemRect) {
        QPicture fresh;
        {
            QPainter recorder(&fresh);
            const auto recordContext = context->copyWithPainter(&recorder);
            draw(recordContext.get());
        }
        picture = std::move(fresh);
        itemRect = context->rect();
        valid = true;
    }
    context->painter()->drawPicture(0, 0, picture);
}

CachedDrawer::CachedDrawer(DrawFunction draw, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->draw = std::move(draw);
}

CachedDrawer::~CachedDrawer() = default;

void CachedDrawer::paint(DrawContext *context)
{
    if (!context || !context->painter() || !d->draw)
        return;
    switch (d->type) {
    case NoCache:
        d->drawDirectly(context);
        break;
    case PictureCache:
        d->paintPictureCache(context);
        break;
    case DeviceCache:
    default:
        d->paintDeviceCache(context);
        break;
    }
}

void CachedDrawer::invalidate()
{
    d->valid = false;
}

CacheType CachedDrawer::cacheType() const
{
    return d->type;
}

void CachedDrawer::setCacheType(CacheType type)
{
    if (type == d->type)
        return;
    d->type = type;
    d->valid = false;
    d->image = QImage();
    d->picture = QPicture();
    emit paintNeeded();
}
