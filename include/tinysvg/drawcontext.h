#ifndef TINYSVG_DRAWCONTEXT_H
#define TINYSVG_DRAWCONTEXT_H

#include <tinysvg/tinysvg_export.h>

#include <QRectF>
#include <QTransform>

#include <memory>

class QPainter;

/*!
    What an item hands to its CachedDrawer for one paint: the painter, the
    item's bounding rectangle and its scene transform.

    A context lives on the caller's stack for one \c paint call and does not
    own the painter. When the drawer redraws its cache it passes the draw
    function a copy made with copyWithPainter(), laid out the same way but
    drawing into the cache.
*/
class TINYSVG_EXPORT DrawContext
{
public:
    //! A context drawing with \a painter (not owned) the item rectangle \a rect, placed in the scene by \a transform.
    DrawContext(QPainter *painter, const QRectF &rect, const QTransform &transform);
    virtual ~DrawContext();

    //! The painter to draw with; not owned.
    QPainter *painter() const { return m_painter; }
    //! The item's bounding rectangle, in item coordinates.
    QRectF rect() const { return m_rect; }
    //! The item's scene transform.
    QTransform transform() const { return m_transform; }

    //! A context of the same kind and values that draws with \a painter.
    virtual std::unique_ptr<DrawContext> copyWithPainter(QPainter *painter) const;

protected:
    //! Copies for copyWithPainter() in derived classes.
    DrawContext(const DrawContext &) = default;
    DrawContext &operator=(const DrawContext &) = delete;

private:
    QPainter *m_painter;
    QRectF m_rect;
    QTransform m_transform;
};

/*!
    A DrawContext that also carries the document time (milliseconds) of the
    frame that the draw function is to render.
*/
class TINYSVG_EXPORT DrawContextSVG : public DrawContext
{
public:
    //! As DrawContext, for the frame at document time \a time (ms).
    DrawContextSVG(QPainter *painter, const QRectF &rect, const QTransform &transform, int time);
    ~DrawContextSVG() override;

    //! Document time of the frame, in milliseconds.
    int time() const { return m_time; }

    std::unique_ptr<DrawContext> copyWithPainter(QPainter *painter) const override;

protected:
    //! Copies for copyWithPainter().
    DrawContextSVG(const DrawContextSVG &) = default;

private:
    int m_time;
};

#endif // TINYSVG_DRAWCONTEXT_H
