#include "items/itemchrome.h"

#include <tinysvg/drawcontext.h>
#include <tinysvg/drawutils.h>

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

ItemChrome::ItemChrome() = default;
ItemChrome::~ItemChrome() = default;

void ItemChrome::setDrawer(std::unique_ptr<CachedDrawer> drawer)
{
    m_drawer = std::move(drawer);
}

void ItemChrome::resetDrawer()
{
    m_drawer.reset();
}

CacheType ItemChrome::cacheType() const
{
    return m_drawer ? m_drawer->cacheType() : CachedDrawer::defaultCacheType;
}

void ItemChrome::setCacheType(CacheType type)
{
    if (m_drawer)
        m_drawer->setCacheType(type);
}

void ItemChrome::paint(DrawContext *context, QPainter *painter, const QStyleOptionGraphicsItem *option,
                       const QRectF &rect) const
{
    Q_ASSERT(m_drawer);
    m_drawer->paint(context);
    if (option && option->state.testFlag(QStyle::State_MouseOver) && !option->state.testFlag(QStyle::State_Selected))
        DrawUtils::paintFrame(painter, rect, m_stylingObject.data(), true);
}

bool ItemChrome::endsMove(const QGraphicsItem &item, const QGraphicsSceneMouseEvent &event)
{
    return event.button() == Qt::LeftButton && item.flags().testFlag(QGraphicsItem::ItemIsMovable)
        && event.buttonDownScenePos(Qt::LeftButton) != event.scenePos();
}
