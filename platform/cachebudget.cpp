#include "platform/cachebudget.h"

#include <QPixmapCache>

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

void CacheBudget::use(Entry *entry, qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_positions.find(entry);
    if (found != m_positions.end()) {
        m_total -= found->second->second;
        m_order.erase(found->second);
    }
    m_order.emplace_back(entry, bytes);
    m_positions[entry] = std::prev(m_order.end());
    m_total += bytes;

    const qint64 limit = limitLocked();
    for (auto it = m_order.begin(); m_total > limit && it->first != entry;) {
        if (it->first->tryDrop()) {
            m_total -= it->second;
            m_positions.erase(it->first);
            it = m_order.erase(it);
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
    m_total -= found->second->second;
    m_order.erase(found->second);
    m_positions.erase(found);
}

qint64 CacheBudget::total() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}
