#include <tinysvg/svgitem.h>

#include "items/itemchrome.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

#include <cmath>

// Members are destroyed in reverse order of declaration: the renderer's
// guard is released first, then the chrome with the drawer (whose draw
// function points at the item).
struct SvgItem::Private
{
    ItemChrome chrome;
    QPointer<SvgRenderer> svgRenderer;
};

namespace {

// The bounding rectangle of an item drawing \a renderer (which may be null).
QRectF rectOf(const SvgRenderer *renderer)
{
    return QRectF(QPointF(0, 0), QSizeF(renderer ? renderer->defaultSize() : QSize()));
}

} // namespace

SvgItem::SvgItem(SvgRenderer *renderer, QGraphicsItem *parent)
    : QGraphicsObject(nullptr)
    , d(std::make_unique<Private>())
{
    setSvgRenderer(renderer);
    setAcceptHoverEvents(true);
    setParentItem(parent);
}

SvgItem::SvgItem(const QString &svgText, QGraphicsItem *parent)
    : SvgItem(static_cast<SvgRenderer *>(nullptr), parent)
{
    // The item is the renderer's QObject parent: the renderer dies with it.
    setSvgRenderer(new SvgRenderer(svgText, this));
}

SvgItem::~SvgItem() = default;

QRectF SvgItem::boundingRect() const
{
    return rectOf(svgRenderer());
}

void SvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    // Only an item that was never given a live renderer has no drawer; it
    // has no picture and no frame.
    if (!d->chrome.drawer())
        return;

    DrawContext context(painter, boundingRect(), sceneTransform());
    d->chrome.paint(&context, painter, option, boundingRect());
}

void SvgItem::setSvgRenderer(SvgRenderer *renderer)
{
    // This also drops the repaintNeeded connection made below, so a replaced
    // renderer no longer reaches the item.
    if (d->svgRenderer)
        QObject::disconnect(d->svgRenderer, nullptr, this, nullptr);

    // The bounding rectangle is the renderer's size: the scene's index learns
    // of a new one before it takes effect.
    if (rectOf(renderer) != boundingRect())
        prepareGeometryChange();
    d->svgRenderer = renderer;
    if (!renderer)
        return;

    // The draw function captures only the item and asks for the renderer at
    // draw time, so a renderer destroyed later simply draws nothing.
    d->chrome.setDrawer(std::make_unique<CachedDrawer>([this](DrawContext *context) {
        if (SvgRenderer *current = svgRenderer())
            current->render(context->painter(), context->rect());
    }));

    connect(renderer, &SvgRenderer::repaintNeeded, this, [this] {
        prepareGeometryChange();
        d->chrome.drawer()->invalidate();
    });
    connect(d->chrome.drawer(), &CachedDrawer::paintNeeded, this, [this] { update(); });
}

SvgRenderer *SvgItem::svgRenderer()
{
    return d->svgRenderer.data();
}

const SvgRenderer *SvgItem::svgRenderer() const
{
    return d->svgRenderer.data();
}

void SvgItem::setSize(const QSizeF &size)
{
    const QRectF r = boundingRect();
    const double sx = size.width() / r.width();
    const double sy = size.height() / r.height();
    // A size that is not a number or infinite, or too large for a finite
    // scale, would make the transform meaningless: the call is ignored.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height())
        || (r.width() != 0.0 && r.height() != 0.0 && (!std::isfinite(sx) || !std::isfinite(sy))))
        return;
    // Only a true division by zero is avoided. A negative extent (the
    // placeholder renderer's invalid size) is divided by as it is, which
    // mirrors the item.
    if (r.width() != 0.0 && r.height() != 0.0)
        setTransform(transform() * QTransform::fromScale(sx, sy));
    emit geometryChanged();
}

bool SvgItem::highlighted() const
{
    return d->chrome.isHighlighted();
}

void SvgItem::setHighlight(bool highlighted)
{
    d->chrome.setHighlighted(highlighted);
}

StylingObject *SvgItem::stylingObject() const
{
    return d->chrome.stylingObject();
}

void SvgItem::setStylingObject(StylingObject *stylingObject)
{
    d->chrome.setStylingObject(stylingObject);
}

CacheType SvgItem::cacheType() const
{
    return d->chrome.cacheType();
}

void SvgItem::setCacheType(CacheType type)
{
    d->chrome.setCacheType(type);
}

void SvgItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsObject::hoverEnterEvent(event);
    update();
}

void SvgItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    update();
}

void SvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    if (ItemChrome::endsMove(*this, *event))
        emit itemMoved();
}
