#ifndef TINYSVG_CACHEDRAWER_H
#define TINYSVG_CACHEDRAWER_H

#include <tinysvg/cachetype.h>
#include <tinysvg/drawcontext.h>
#include <tinysvg/tinysvg_export.h>

#include <QObject>

#include <functional>
#include <memory>

class QImage;

/*!
    Caches the picture of one graphics item.

    The owner gives the drawer a draw function and calls paint() from its own
    \c paint. The drawer calls the draw function synchronously, from inside
    paint(), whenever its cached picture is missing, invalidated, or stale for
    the current cache type (see CacheType); otherwise it replays the cache.
    The draw function receives a context laid out like the one given to
    paint() whose painter draws into the cache (or the original context when
    the cache type is NoCache).

    The device-cache images of all drawers in the process share one memory
    budget, cacheLimit(), as QPixmapCache bounds Qt's own item caches: when
    they outgrow it, the images painted longest ago are dropped, and those
    drawers call their draw functions again at their next paint; images of
    drawers invalidated before each of their last two paints (animations) go
    before the others. The image of the drawer painting now is kept, even
    when it alone is larger.

    The drawer does not own its draw function's captures. It is a QObject
    without a parent by default; its owner creates it with \c new and deletes
    it.
*/
class TINYSVG_EXPORT CachedDrawer : public QObject
{
    Q_OBJECT
public:
    //! Renders the item's picture into the context's painter; called from inside paint().
    using DrawFunction = std::function<void(DrawContext *)>;

    //! A drawer that renders with \a draw, in defaultCacheType.
    explicit CachedDrawer(DrawFunction draw, QObject *parent = nullptr);
    ~CachedDrawer() override;

    //! Draws the item through \a context's painter, redrawing the cache first when needed.
    void paint(DrawContext *context);

    //! Drops the cached picture: the next paint() calls the draw function again.
    void invalidate();

    //! The caching mode (see CacheType).
    CacheType cacheType() const;
    //! Changes the caching mode; a change drops the cached picture.
    void setCacheType(CacheType type);

    //! The default caching mode of a new drawer.
    static constexpr CacheType defaultCacheType = DeviceCache;

    //! The budget of all drawers' device-cache images in kilobytes: the one
    //! set with setCacheLimit(), else QPixmapCache::cacheLimit() (10240 by default).
    static int cacheLimit();
    //! Sets the budget to \a kilobytes; a negative value follows
    //! QPixmapCache::cacheLimit() again. Images over it go at the next paint of any drawer.
    static void setCacheLimit(int kilobytes);

signals:
    //! The drawer wants its owner repainted: emitted when setCacheType() changes
    //! the mode. invalidate() does not emit it, since owners invalidate from
    //! inside their own paint.
    void paintNeeded();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/*!
    Gives \a image the drawing framework's common resolution (96 dots per
    inch) before anything is painted into it, so that text and cosmetic pens
    come out the same size in every cache.
*/
TINYSVG_EXPORT void applyCommonDPI(QImage &image);

#endif // TINYSVG_CACHEDRAWER_H
