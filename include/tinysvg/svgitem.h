#ifndef TINYSVG_SVGITEM_H
#define TINYSVG_SVGITEM_H

#include <tinysvg/cachedrawer.h>
#include <tinysvg/cachetype.h>
#include <tinysvg/drawcontext.h>
#include <tinysvg/drawutils.h>
#include <tinysvg/stylingobject.h>
#include <tinysvg/svgrenderer.h>
#include <tinysvg/tinysvg_export.h>

#include <QGraphicsObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

/*!
    A plain, non-animated vector item that draws through an SvgRenderer.

    The item takes its size from the renderer's defaultSize() and draws by
    handing the renderer's render() to a CachedDrawer, so the picture is
    redrawn only when the cache is stale or the renderer emits
    SvgRenderer::repaintNeeded(). Like TinySvgItem it draws a hover frame
    (not while selected), emits itemMoved() after a drag and forwards its
    cacheType property to the drawer.

    Ownership: a renderer passed in by the host stays the host's and is only
    observed through a guarded pointer (it reads as null once destroyed); a
    renderer built from text is the item's QObject child and dies with it.
    The styling object is never owned either. The drawer belongs to the item
    and is replaced, with a fresh cache type, by every setSvgRenderer() call
    with a live renderer.
*/
class TINYSVG_EXPORT SvgItem : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(CacheType cacheType READ cacheType WRITE setCacheType)
public:
    //! The value type() returns: the item keeps QGraphicsItem's own (UserType).
    //! qgraphicsitem_cast<SvgItem *>() thus tells the item from Qt's standard
    //! items, but not from other items that keep that type.
    enum { Type = UserType };

    //! An item drawing \a renderer (not owned; may be null, leaving the item without picture),
    //! child of \a parent when given, which then owns the item.
    explicit SvgItem(SvgRenderer *renderer, QGraphicsItem *parent = nullptr);
    //! An item drawing a new renderer of \a svgText, which the item owns; child of \a parent when given.
    explicit SvgItem(const QString &svgText, QGraphicsItem *parent = nullptr);
    //! Deletes the drawer and, through QObject parenthood, a renderer built from text.
    ~SvgItem() override;

    //! (0, 0) with the renderer's defaultSize(); the invalid size (-1 x -1) without a renderer.
    QRectF boundingRect() const override;
    //! Draws the renderer's picture through the cache, then the hover frame when hovered and not selected.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    /*!
        Makes \a renderer (not owned) the item's renderer. Connections from
        the previous renderer to the item are dropped. For a live renderer
        the item gets a fresh drawer in the default cache type and follows
        the renderer's repaintNeeded(); for null the old drawer stays and
        draws nothing.
    */
    void setSvgRenderer(SvgRenderer *renderer);
    //! The renderer; null when unset or destroyed.
    SvgRenderer *svgRenderer();
    //! The renderer; null when unset or destroyed.
    const SvgRenderer *svgRenderer() const;

    //! Stored by setHighlight(); drawing does not use it.
    bool highlighted() const;

    //! The hover frame's style; null when unset or destroyed. Not owned.
    StylingObject *stylingObject() const;
    //! Stores \a stylingObject as a guarded pointer; does not repaint.
    void setStylingObject(StylingObject *stylingObject);

    //! The drawer's cache type; CachedDrawer::defaultCacheType while the item has no drawer.
    CacheType cacheType() const;
    //! Sets the drawer's cache type; ignored while the item has no drawer.
    void setCacheType(CacheType type);

signals:
    //! Emitted by setSize().
    void geometryChanged();
    //! Emitted when the user has dragged a movable item and let go.
    void itemMoved();

public slots:
    /*!
        Scales the item so that its bounding rectangle takes \a size: the
        scale is multiplied after the current transform, so repeated calls
        compound. A bounding rectangle of zero width or height leaves the
        transform as it is. Emits geometryChanged(). A size with NaN or an
        infinity, or one too large for a finite scale, is ignored (no signal).
    */
    void setSize(const QSizeF &size);
    //! Stores the highlight flag that highlighted() returns.
    void setHighlight(bool);

protected:
    //! Repaints, to show the hover frame.
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    //! Repaints, to hide the hover frame.
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    //! Emits itemMoved() when a movable item was dragged with the left button.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#endif // TINYSVG_SVGITEM_H
