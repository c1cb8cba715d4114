/*
 * Holds finished layer images in one list per thread whose order is their age: a hit in find()
 * moves its entry to the front, and keep() adds there and cuts the tail. keep() does not apply the
 * mayKeep() test itself.
 */
#include "rendering/layercache.h"

#include <deque>
#include <utility>

namespace {

struct Kept
{
    LayerCache::Key key;
    QImage image;
};

std::deque<Kept> &kept()
{
    static thread_local std::deque<Kept> layers;
    return layers;
}

bool sameKey(const LayerCache::Key &a, const LayerCache::Key &b)
{
    return a.text == b.text && a.bounds == b.bounds && a.transform == b.transform && a.size == b.size
        && a.hints == b.hints && a.clip == b.clip;
}

} // namespace

bool LayerCache::mayKeep(const QSize &size, const QByteArray &text)
{
    // At 4 bytes a pixel the limit is 4 MiB, so 1024 × 1024 just passes; qint64 keeps the product
    // from overflowing int.
    return qint64(size.width()) * size.height() * 4 <= Bytes / 4 && !text.contains("<animate")
        && !text.contains("<set");
}

QImage LayerCache::find(const Key &key)
{
    std::deque<Kept> &layers = kept();
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (sameKey(it->key, key)) {
            // Moved out first: erase() destroys the entry and invalidates the iterator.
            Kept found = std::move(*it);
            layers.erase(it);
            layers.push_front(std::move(found));
            return layers.front().image;
        }
    }
    return QImage();
}

void LayerCache::keep(Key key, const QImage &image)
{
    std::deque<Kept> &layers = kept();
    layers.push_front({std::move(key), image});
    qint64 total = 0;
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        total += it->image.sizeInBytes() + it->key.text.size();
        if (total > Bytes || std::size_t(it - layers.begin()) >= Size) {
            layers.erase(it, layers.end());
            break;
        }
    }
}
