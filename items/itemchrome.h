// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ITEMCHROME_H
#define TINYSVG_ITEMCHROME_H

#include <tinysvg/cachedrawer.h>
#include <tinysvg/cachetype.h>
#include <tinysvg/stylingobject.h>

#include <QPointer>

#include <memory>

class DrawContext;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class QPainter;
class QRectF;
class QStyleOptionGraphicsItem;

/*!
    What both exported items wear around their picture: the drawing cache
    that holds it, the hover frame drawn over it, the highlight flag and the
    styling object that the host hands over, and the end of a drag.

    \code
        paint(painter, option)       mouse over, not selected
          drawer->paint(context)  -> cached picture (drawn again when stale)
          hover frame             -> DrawUtils::paintFrame around the rectangle
    \endcode
    The chrome owns the drawer; the drawer's draw function points at the
    item, so an item lets the drawer go first when it is destroyed
    (resetDrawer()). The styling object is the host's, watched, not owned.
*/
class ItemChrome
{
public:
    ItemChrome();
    ~ItemChrome();
    ItemChrome(const ItemChrome &) = delete;
    ItemChrome &operator=(const ItemChrome &) = delete;

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    //! The host's styling object, null when it was never set or is gone.
    StylingObject *stylingObject() const { return m_stylingObject.data(); }
    void setStylingObject(StylingObject *stylingObject) { m_stylingObject = stylingObject; }

    //! The drawer, or null before the first one was set.
    CachedDrawer *drawer() const { return m_drawer.get(); }
    //! Replaces the drawer; the chrome owns \a drawer.
    void setDrawer(std::unique_ptr<CachedDrawer> drawer);
    void resetDrawer();
    //! The drawer's cache type, CachedDrawer::defaultCacheType without a drawer.
    CacheType cacheType() const;
    //! Sets the drawer's cache type; without a drawer nothing happens.
    void setCacheType(CacheType type);

    /*!
        Paints the drawer's picture with \a context (there must be a drawer),
        then the hover frame around \a rect while \a option has the mouse over
        an item that is not selected.
    */
    void paint(DrawContext *context, QPainter *painter, const QStyleOptionGraphicsItem *option,
               const QRectF &rect) const;

    //! Whether \a event ends a drag that moved the movable \a item.
    static bool endsMove(const QGraphicsItem &item, const QGraphicsSceneMouseEvent &event);

private:
    bool m_highlighted = false;
    QPointer<StylingObject> m_stylingObject;
    std::unique_ptr<CachedDrawer> m_drawer;
};

#endif // TINYSVG_ITEMCHROME_H
