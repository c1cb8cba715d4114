#include "items/sharedload.h"

#include <QHash>
#include <QPair>

#include <utility>

namespace {

using Key = QPair<int, QString>;
using Table = QHash<Key, std::weak_ptr<SharedLoad>>;

// Never destroyed: items that outlive static destruction still find it.
Table &table()
{
    static auto *loads = new Table;
    return *loads;
}

Key keyOf(const QString &text, TimingModel model)
{
    return qMakePair(static_cast<int>(model), text);
}

} // namespace

SharedLoad::SharedLoad(const QString &text, TimingModel model)
    : m_text(text)
    , m_model(model)
{
}

SharedLoad::~SharedLoad()
{
    // The entry may already name a later load of the same text.
    const auto entry = table().constFind(keyOf(m_text, m_model));
    if (entry != table().constEnd() && entry->expired())
        table().erase(entry);
}

std::shared_ptr<SharedLoad> SharedLoad::find(const QString &text, TimingModel model)
{
    const auto entry = table().constFind(keyOf(text, model));
    return entry == table().constEnd() ? nullptr : entry->lock();
}

void SharedLoad::publish(const std::shared_ptr<SharedLoad> &load)
{
    table().insert(keyOf(load->m_text, load->m_model), load);
}

void SharedLoad::withdraw(const SharedLoad &load)
{
    const auto entry = table().find(keyOf(load.m_text, load.m_model));
    if (entry != table().end() && entry->lock().get() == &load)
        table().erase(entry);
}

int SharedLoad::count()
{
    int held = 0;
    for (const auto &load : qAsConst(table()))
        held += load.expired() ? 0 : 1;
    return held;
}
