#include "rendering/layersessions.h"

#include "rendering/renderersession.h"

#include <QHash>

#include <list>
#include <utility>

namespace {

struct Remembered
{
    QByteArray text;
    RendererSession session;
    bool loaded = false; //!< false while the text was seen once only
};

struct Sessions
{
    std::list<Remembered> order; //!< used last first
    QHash<QByteArray, std::list<Remembered>::iterator> byText;
    qint64 bytes = 0;
    int loads = 0;

    void dropOldest()
    {
        bytes -= order.back().text.size();
        byText.remove(order.back().text);
        order.pop_back();
    }
};

Sessions &sessions()
{
    static thread_local Sessions kept;
    return kept;
}

} // namespace

bool LayerSessions::mayKeep(const QByteArray &text)
{
    // animate, animateColor, animateTransform, animateMotion and set.
    return text.size() <= Bytes / 4 && !text.contains("<animate") && !text.contains("<set");
}

bool LayerSessions::draw(const QByteArray &text, QPainter *painter, const QRectF &bounds)
{
    Sessions &kept = sessions();
    // Only texts that may be kept are remembered: a text found needs no test.
    const auto found = kept.byText.constFind(text);
    if (found == kept.byText.cend()) {
        if (!mayKeep(text))
            return false;
        kept.order.push_front({text, RendererSession(), false});
        kept.byText.insert(text, kept.order.begin());
        kept.bytes += text.size();
        while (kept.order.size() > Size || kept.bytes > Bytes)
            kept.dropOldest();
        return false;
    }
    const std::list<Remembered>::iterator entry = found.value();
    kept.order.splice(kept.order.begin(), kept.order, entry);
    if (!entry->loaded) {
        entry->session = RendererSession::load(text);
        entry->loaded = true;
        ++kept.loads;
    }
    // A text the renderer rejects draws nothing, as a fresh load of it does.
    if (entry->session) {
        entry->session.setSize(bounds);
        entry->session.restart();
        entry->session.draw(painter, bounds);
    }
    return true;
}

int LayerSessions::loads()
{
    return sessions().loads;
}

void LayerSessions::clear()
{
    Sessions &kept = sessions();
    kept.byText.clear();
    kept.order.clear();
    kept.bytes = 0;
}
