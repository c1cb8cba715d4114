#include "items/sharedload.h"

#include <QHash>

#include <cstring>
#include <utility>

namespace {

// A text is hashed once per load: the key keeps its hash.
struct Key
{
    QString text;
    int model;
    SharedLoad::Hash hash;

    bool operator==(const Key &other) const
    {
        return hash == other.hash && model == other.model && text == other.text;
    }
};

SharedLoad::Hash qHash(const Key &key, SharedLoad::Hash seed = 0)
{
    return key.hash ^ seed;
}

using Table = QHash<Key, std::weak_ptr<SharedLoad>>;

// Never destroyed: items that outlive static destruction still find it.
Table &table()
{
    static auto *loads = new Table;
    return *loads;
}

} // namespace

SharedLoad::SharedLoad(const QString &text, TimingModel model, Hash hash)
    : m_text(text)
    , m_model(model)
    , m_hash(hash)
{
}

SharedLoad::Hash SharedLoad::keyOf(const QString &text, TimingModel model)
{
    // Every load hashes its whole text: eight bytes a step (Qt 5's qHash()
    // reads a string a character at a time), then a finaliser that lets every
    // bit reach the low ones the table's buckets are chosen by. Texts of
    // equal keys are still told apart by their characters.
    const auto *bytes = reinterpret_cast<const char *>(text.constData());
    const size_t size = size_t(text.size()) * sizeof(QChar);
    quint64 h = 0x9E3779B97F4A7C15ULL ^ (quint64(model) << 32) ^ size;
    const auto step = [&h](quint64 word) {
        h ^= word;
        h = (h << 27 | h >> 37) * 0xFF51AFD7ED558CCDULL;
    };
    size_t at = 0;
    for (; at + sizeof(quint64) <= size; at += sizeof(quint64)) {
        quint64 word;
        std::memcpy(&word, bytes + at, sizeof word);
        step(word);
    }
    if (at < size) {
        quint64 word = 0;
        std::memcpy(&word, bytes + at, size - at);
        step(word);
    }
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return static_cast<SharedLoad::Hash>(h);
}

SharedLoad::~SharedLoad()
{
    // The entry may already name a later load of the same text.
    const auto entry = table().constFind(Key{m_text, static_cast<int>(m_model), m_hash});
    if (entry != table().constEnd() && entry->expired())
        table().erase(entry);
}

std::shared_ptr<SharedLoad> SharedLoad::find(const QString &text, TimingModel model, Hash hash)
{
    const auto entry = table().constFind(Key{text, static_cast<int>(model), hash});
    return entry == table().constEnd() ? nullptr : entry->lock();
}

void SharedLoad::publish(const std::shared_ptr<SharedLoad> &load)
{
    table().insert(Key{load->m_text, static_cast<int>(load->m_model), load->m_hash}, load);
}

void SharedLoad::withdraw(const SharedLoad &load)
{
    const auto entry = table().find(Key{load.m_text, static_cast<int>(load.m_model), load.m_hash});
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
