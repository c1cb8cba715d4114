#include "pointhandle.h"

#include <QBrush>
#include <QCursor>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

constexpr qreal Radius = 6; // device pixels

} // namespace

PointHandle::PointHandle(int index, const QRectF &bounds, bool movable, std::function<void(int, QPointF)> moved)
    : QGraphicsEllipseItem(-Radius, -Radius, 2 * Radius, 2 * Radius)
    , m_index(index)
    , m_bounds(bounds.normalized())
    , m_moved(std::move(moved))
{
    setFlag(ItemIgnoresTransformations);
    setFlag(ItemIsMovable, movable);
    setFlag(ItemIsSelectable, movable);
    setFlag(ItemSendsGeometryChanges, movable);
    setCursor(movable ? Qt::SizeAllCursor : Qt::ForbiddenCursor);
    setPen(QPen(QColor(0x11, 0x11, 0x11), 1.5));
    setBrush(movable ? QBrush(QColor(0xff, 0xd4, 0x00)) : QBrush(Qt::NoBrush));
    setZValue(1);
    setToolTip(movable ? QObject::tr("Adjustable point %1").arg(index)
                       : QObject::tr("Adjustable point %1 has no id and cannot be moved").arg(index));
}

void PointHandle::placeAt(const QPointF &position)
{
    m_placing = true;
    setPos(position);
    m_placing = false;
}

QVariant PointHandle::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && !m_placing) {
        // The library clamps to the document rectangle only; keeping the point
        // within its own limits is the host's part.
        const QPointF wanted = value.toPointF();
        return QPointF(std::clamp(wanted.x(), m_bounds.left(), m_bounds.right()),
                       std::clamp(wanted.y(), m_bounds.top(), m_bounds.bottom()));
    }
    if (change == ItemPositionHasChanged && m_moved && !m_placing)
        m_moved(m_index, value.toPointF());
    return QGraphicsEllipseItem::itemChange(change, value);
}

// Selection shows as a heavier ring instead of Qt's dashed box around the disc.
void PointHandle::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected;
    if (isSelected()) {
        painter->save();
        painter->setPen(QPen(pen().color(), 3));
        painter->setBrush(brush());
        painter->drawEllipse(rect());
        painter->restore();
        return;
    }
    QGraphicsEllipseItem::paint(painter, &plain, widget);
}
