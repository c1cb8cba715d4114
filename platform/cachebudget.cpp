#include "platform/cachebudget.h"

#include <QPixmapCache>

namespace {

// Dropped images kept for drawers that need a new one: how many, of how many
// bytes together at most (items of a few sizes in turn each find one of
// theirs among the last few dropped); the oldest are freed first.
constexpr std::size_t MaxSpares = 16;
constexpr qint64 MaxSpareBytes = qint64(4) << 20;

} // namespace

CacheBudget &CacheBudget::instance()
{
    static CacheBudget budget;
    return budget;
}

qint64 CacheBudget::limit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return limitLocked();
}

qint64 CacheBudget::limitLocked() const
{
    return m_limit >= 0 ? m_limit : qint64(QPixmapCache::cacheLimit()) * 1024;
}

void CacheBudget::setLimit(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = bytes < 0 ? -1 : bytes;
}

void CacheBudget::use(Entry *entry, qint64 bytes, bool redrawing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_positions.find(entry);
    if (found != m_positions.end()) {
        m_total -= found->second.position->second;
        found->second.order->erase(found->second.position);
    }
    Order &order = redrawing ? m_redrawing : m_order;
    order.emplace_back(entry, bytes);
    m_positions[entry] = Place{&order, std::prev(order.end())};
    m_total += bytes;

    const qint64 limit = limitLocked();
    dropFrom(m_redrawing, entry, limit);
    dropFrom(m_order, entry, limit);
}

void CacheBudget::dropFrom(Order &order, const Entry *kept, qint64 limit)
{
    for (auto it = order.begin(); m_total > limit && it != order.end() && it->first != kept;) {
        QImage dropped;
        if (it->first->tryDrop(&dropped)) {
            keepSpare(std::move(dropped));
            m_total -= it->second;
            m_positions.erase(it->first);
            it = order.erase(it);
        } else {
            ++it;
        }
    }
}

void CacheBudget::remove(Entry *entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_positions.find(entry);
    if (found == m_positions.end())
        return;
    m_total -= found->second.position->second;
    found->second.order->erase(found->second.position);
    m_positions.erase(found);
}

qint64 CacheBudget::total() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

void CacheBudget::keepSpare(QImage image)
{
    if (image.isNull() || image.sizeInBytes() > MaxSpareBytes || !image.isDetached()
        || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    qint64 bytes = image.sizeInBytes();
    for (const QImage &spare : m_spares)
        bytes += spare.sizeInBytes();
    while (!m_spares.empty() && (m_spares.size() >= MaxSpares || bytes > MaxSpareBytes)) {
        bytes -= m_spares.front().sizeInBytes();
        m_spares.erase(m_spares.begin());
    }
    m_spares.push_back(std::move(image));
}

QImage CacheBudget::takeSpare(const QSize &size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_spares.rbegin(); it != m_spares.rend(); ++it) {
        if (it->size() == size) {
            QImage image = std::move(*it);
            m_spares.erase(std::next(it).base());
            return image;
        }
    }
    return QImage();
}

int CacheBudget::spareCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_spares.size());
}
