#include <tinysvg/cachedrawer.h>

#include "platform/cachebudget.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <cmath>
#include <mutex>

namespace {

// Beyond this many pixels a cache image is not worth its memory (or cannot be
// allocated at all): such items are drawn straight onto the painter.
constexpr qint64 MaxCachePixels = qint64(8192) * 8192;

constexpr int CommonDotsPerMeter = 3780; // 96 dots per inch

bool fitsPixelCoordinates(const QRectF &rect)
{
    constexpr double Limit = 1 << 28;
    const auto inRange = [](double v) { return std::isfinite(v) && std::abs(v) < Limit; };
    return inRange(rect.left()) && inRange(rect.top()) && inRange(rect.right()) && inRange(rect.bottom());
}

} // namespace

void applyCommonDPI(QImage &image)
{
    image.setDotsPerMeterX(CommonDotsPerMeter);
    image.setDotsPerMeterY(CommonDotsPerMeter);
}

struct CachedDrawer::Private : CacheBudget::Entry
{
    ~Private() override { CacheBudget::instance().remove(this); }

    // The budget drops the image of a drawer that has not painted for the
    // longest time; the lock keeps it from doing so while this one paints
    // (recursive, for a draw function that paints another drawer).
    bool tryDrop(QImage *spare) override
    {
        std::unique_lock<std::recursive_mutex> held(lock, std::try_to_lock);
        if (!held.owns_lock())
            return false;
        *spare = std::move(image);
        image = QImage();
        valid = false;
        return true;
    }

    std::recursive_mutex lock;
    DrawFunction draw;
    CacheType type = CachedDrawer::defaultCacheType;
    bool valid = false;
    // Invalidated since the last paint, and so at the paint before: an
    // image drawn anew at every paint goes first when the budget drops one.
    bool invalidatedSincePaint = false;
    bool invalidatedBeforeLastPaint = false;

    // DeviceCache: the picture in device pixels, and what it was drawn for
    // (deviceTransform maps item coordinates to those pixels).
    QImage image;
    QRect deviceRect;
    QRectF itemRect;
    QTransform deviceTransform;

    // PictureCache: the recorded drawing in item coordinates (made only
    // for that type: a picture holds a buffer even when empty).
    std::unique_ptr<QPicture> picture;

    void drawDirectly(DrawContext *context) const { draw(context); }
    void paintDeviceCache(DrawContext *context);
    void paintPictureCache(DrawContext *context);
};

void CachedDrawer::Private::paintDeviceCache(DrawContext *context)
{
    QPainter *painter = context->painter();
    // Item coordinates to device pixels, leaving out what the painter adds
    // after its world and view transforms: the offset of a child widget in
    // its window (a redirection). The painter's full device transform
    // includes that offset, and blitting the image at a rectangle computed
    // with it would add the offset twice. In Qt 5.15 the combined transform
    // already includes the device pixel ratio.
    const QTransform transform = painter->combinedTransform();
    const QRectF mapped = transform.mapRect(context->rect());
    // A rectangle that does not fit pixel coordinates (huge, infinite or NaN
    // extents) has no cache image; it is drawn straight onto the painter.
    if (!fitsPixelCoordinates(mapped)) {
        drawDirectly(context);
        return;
    }
    const QRect target = mapped.toAlignedRect();
    if (target.isEmpty())
        return;
    if (qint64(target.width()) * target.height() > MaxCachePixels) {
        drawDirectly(context);
        return;
    }

    if (!valid || target != deviceRect || context->rect() != itemRect || transform != deviceTransform) {
        // An image of the same size is drawn over (an animated item draws
        // every frame anew: one buffer serves them all), as is one the
        // budget dropped from another drawer; otherwise a new one is made.
        QImage fresh = std::move(image);
        image = QImage();
        valid = false;
        if (fresh.size() != target.size()) {
            fresh = CacheBudget::instance().takeSpare(target.size());
            if (fresh.isNull())
                fresh = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
        }
        if (fresh.isNull()) {
            CacheBudget::instance().remove(this);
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

    // With the world and view transforms reset, the painter still applies
    // the device pixel ratio of the device it really paints on and the
    // redirection offset; undoing that scale puts the image 1:1 onto device
    // pixels. (The ratio is read from the painter, not from device(), which
    // for a redirected widget painter is the widget, not the target.)
    painter->save();
    painter->resetTransform();
    const QTransform remaining = painter->deviceTransform();
    painter->scale(1 / remaining.m11(), 1 / remaining.m22());
    painter->drawImage(deviceRect.topLeft(), image);
    painter->restore();
    const bool redrawing = invalidatedSincePaint && invalidatedBeforeLastPaint;
    invalidatedBeforeLastPaint = invalidatedSincePaint;
    invalidatedSincePaint = false;
    CacheBudget::instance().use(this, image.sizeInBytes(), redrawing);
}

void CachedDrawer::Private::paintPictureCache(DrawContext *context)
{
    if (!valid || context->rect() != itemRect) {
        auto fresh = std::make_unique<QPicture>();
        {
            QPainter recorder(fresh.get());
            const auto recordContext = context->copyWithPainter(&recorder);
            draw(recordContext.get());
        }
        picture = std::move(fresh);
        itemRect = context->rect();
        valid = true;
    }

    // QPicture scales its replay by the target device's resolution over the
    // application's default one (the picture's own), so that physical sizes
    // survive; an item's picture must keep its item coordinates instead, as
    // direct drawing does. This matters on printers, on images with their
    // own resolution and on screens other than the primary one.
    QPainter *painter = context->painter();
    const QPaintDevice *device = painter->device();
    painter->save();
    if (device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter->scale(qreal(picture->logicalDpiX()) / device->logicalDpiX(),
                       qreal(picture->logicalDpiY()) / device->logicalDpiY());
    painter->drawPicture(0, 0, *picture);
    painter->restore();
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
    default: {
        std::lock_guard<std::recursive_mutex> held(d->lock);
        d->paintDeviceCache(context);
        break;
    }
    }
}

void CachedDrawer::invalidate()
{
    std::lock_guard<std::recursive_mutex> held(d->lock);
    d->valid = false;
    d->invalidatedSincePaint = true;
}

CacheType CachedDrawer::cacheType() const
{
    return d->type;
}

void CachedDrawer::setCacheType(CacheType type)
{
    if (type == d->type)
        return;
    {
        std::lock_guard<std::recursive_mutex> held(d->lock);
        d->type = type;
        d->valid = false;
        d->image = QImage();
        d->picture.reset();
    }
    CacheBudget::instance().remove(d.get());
    emit paintNeeded();
}

int CachedDrawer::cacheLimit()
{
    return static_cast<int>(CacheBudget::instance().limit() / 1024);
}

void CachedDrawer::setCacheLimit(int kilobytes)
{
    CacheBudget::instance().setLimit(kilobytes < 0 ? -1 : qint64(kilobytes) * 1024);
}
