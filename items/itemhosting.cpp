#include "items/itemhosting.h"

#include <tinysvg/tinysvgitem.h>
#include <tinysvg/tinysvgsource.h>

void ItemHosting::edited(TinySvgItem &item) const
{
    if (!m_autoUpdate)
        return;
    item.invalidate();
    item.update();
}

void ItemHosting::repaint(TinySvgItem &item) const
{
    if (m_autoUpdate)
        item.update();
}

void ItemHosting::setSource(const TinySvgSource &source)
{
    switch (source.status()) {
    case TinySvgSource::Decoded:
        m_sourceVerdict = TinySvgLoadVerdict();
        break;
    case TinySvgSource::Unreadable:
        m_sourceVerdict = TinySvgLoadVerdict(TinySvgLoadVerdict::Unreadable, source.errorString());
        break;
    case TinySvgSource::NotText:
        m_sourceVerdict = TinySvgLoadVerdict(TinySvgLoadVerdict::NotText, source.errorString());
        break;
    }
}
