#ifndef TINYSVG_STUDIO_POINTHANDLE_H
#define TINYSVG_STUDIO_POINTHANDLE_H

#include <QGraphicsEllipseItem>

#include <functional>

/*!
    The handle of one adjustable point: a small disc that the user drags.

    The handle lives in the scene's coordinates, which are the shape's
    document coordinates (the shape item sits untransformed at the origin).
    It keeps its size on screen at any zoom, and it cannot leave the point's
    drag rectangle. A point without an id cannot be moved by the library; its
    handle is drawn hollow and does not move. Clicking a movable handle
    selects it; the studio then shows its drag rectangle.
*/
class PointHandle : public QGraphicsEllipseItem
{
public:
    //! \a moved is called with the index and the new position after each move.
    PointHandle(int index, const QRectF &bounds, bool movable, std::function<void(int, QPointF)> moved);

    int index() const { return m_index; }
    //! The point's drag rectangle in document coordinates.
    QRectF bounds() const { return m_bounds; }
    //! Moves the handle to where the point is, without reporting a move.
    void placeAt(const QPointF &position);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    int m_index;
    QRectF m_bounds;
    std::function<void(int, QPointF)> m_moved;
    bool m_placing = false;
};

#endif // TINYSVG_STUDIO_POINTHANDLE_H
