// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CACHEBUDGET_H
#define TINYSVG_CACHEBUDGET_H

#include <QImage>
#include <QtGlobal>

#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

/*!
    One memory budget for the device-cache images of every CachedDrawer in
    the process, as QPixmapCache bounds the caches of Qt's own items. When the
    images together outgrow the limit, the ones painted least recently are
    dropped, and their drawers draw them again at their next paint:
    \code
        limit 100 kB; drawers A, B, C of 40 kB each, painted A, B, C:
        C's image brings the total to 120 kB: A's (painted longest ago) goes;
        painting A again draws it anew, and B's goes.
    \endcode
    The image just painted is never dropped, even when it alone is larger than
    the limit. Images that are drawn anew at every paint (an animated item)
    go before those that keep their picture (a still one): a scene of many
    animations keeps the images of its still items. A dropped image is kept
    aside (a few, of a bounded size) for the next drawer that needs a new one
    of its size: items of one size that all draw anew at every frame, more of
    them than the limit holds, then draw into the same few buffers instead of
    allocating one each. Drawers on several threads share the budget: an
    entry is dropped only when its own lock can be taken at once, so a drawer
    that is painting on another thread keeps its image.
*/
class CacheBudget
{
public:
    //! A drawer's cached image, as the budget sees it.
    class Entry
    {
    public:
        virtual ~Entry() = default;
        //! Drops the image unless its drawer is busy, handing it to \a spare;
        //! whether it was dropped.
        virtual bool tryDrop(QImage *spare) = 0;
    };

    static CacheBudget &instance();

    //! The limit in bytes: the one set, or QPixmapCache's limit while none is.
    qint64 limit() const;
    //! \a bytes below 0 follow QPixmapCache's limit again. Applies at the next use().
    void setLimit(qint64 bytes);

    //! \a entry holds \a bytes and was painted just now; the images painted
    //! longest ago are dropped until the total fits the limit, first those of
    //! entries that are \a redrawing: drawn anew at each of their last paints
    //! (an animation), whose images seldom serve another paint.
    void use(Entry *entry, qint64 bytes, bool redrawing = false);
    //! \a entry holds no image any more (dropped by its drawer, or destroyed).
    void remove(Entry *entry);

    //! Bytes held by all entries.
    qint64 total() const;
    //! A dropped image of \a size (ARGB32, premultiplied) to draw over, or a null one.
    QImage takeSpare(const QSize &size);
    //! Dropped images kept for takeSpare(). For tests.
    int spareCount() const;

private:
    using Order = std::list<std::pair<Entry *, qint64>>;

    qint64 limitLocked() const;
    void keepSpare(QImage image);

    mutable std::mutex m_mutex;
    struct Place
    {
        Order *order;
        Order::iterator position;
    };
    //! Drops the images of \a order, painted longest ago first, until the total fits \a limit.
    void dropFrom(Order &order, const Entry *kept, qint64 limit);

    Order m_order; // painted longest ago first
    Order m_redrawing; // the same, of the entries drawn anew at each paint: dropped first
    std::unordered_map<Entry *, Place> m_positions;
    qint64 m_total = 0;
    qint64 m_limit = -1;
    std::vector<QImage> m_spares; //!< dropped images, the latest last
};

#endif // TINYSVG_CACHEBUDGET_H
