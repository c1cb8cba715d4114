/*
 * Keeps a per-thread cache of planned frames in which the least recently used leave first. A list
 * holds the entries in order of use and a hash finds them by text, so the two, and the byte total,
 * have to change together. As the storage is thread-local, no locking is needed.
 */
#include "rendering/clipplans.h"

#include <QHash>

#include <list>
#include <utility>

namespace {

struct Kept
{
    QByteArray rest;
    ClipPlanShape shape;
    qint64 bytes = 0;
};

struct Plans
{
    std::list<Kept> order; //!< used last first
    QHash<QByteArray, std::list<Kept>::iterator> byRest;
    qint64 bytes = 0;
};

Plans &plans()
{
    static thread_local Plans kept;
    return kept;
}

} // namespace

const ClipPlanShape *ClipPlans::find(const QByteArray &rest)
{
    Plans &kept = plans();
    const auto found = kept.byRest.constFind(rest);
    if (found == kept.byRest.cend())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterators stored in the hash stay
    // valid.
    kept.order.splice(kept.order.begin(), kept.order, found.value());
    return &kept.order.front().shape;
}

void ClipPlans::keep(const QByteArray &rest, ClipPlanShape shape)
{
    qint64 bytes = rest.size();
    for (const ClipStep &step : qAsConst(shape.steps))
        bytes += step.text.size();
    Plans &kept = plans();
    if (bytes > Bytes / 4)
        return;
    // The frame planned last stands for its text.
    const auto found = kept.byRest.constFind(rest);
    if (found != kept.byRest.cend()) {
        kept.bytes -= found.value()->bytes;
        kept.order.erase(found.value());
        kept.byRest.erase(found);
    }
    kept.order.push_front({rest, std::move(shape), bytes});
    kept.byRest.insert(rest, kept.order.begin());
    kept.bytes += bytes;
    // The hash entry goes before the list node, whose text is its key.
    while (kept.order.size() > Size || kept.bytes > Bytes) {
        kept.bytes -= kept.order.back().bytes;
        kept.byRest.remove(kept.order.back().rest);
        kept.order.pop_back();
    }
}

void ClipPlans::clear()
{
    Plans &kept = plans();
    kept.byRest.clear();
    kept.order.clear();
    kept.bytes = 0;
}
