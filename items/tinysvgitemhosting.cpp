// The conveniences of TinySvgItem for hosts: items made from files, devices
// and bytes, self-repaint, points found by id. The rest of the class is in
// tinysvgitem.cpp.
#include <tinysvg/tinysvgitem.h>

#include "items/tinysvgitemprivate.h"

TinySvgItem::TinySvgItem(const TinySvgSource &source, TimingModel model, QGraphicsItem *parent)
    : TinySvgItem(source.text(), model, parent)
{
    // The delegated constructor has already loaded the text; the source is recorded afterwards so
    // that loadVerdict() can report its verdict ahead of the document's own.
    d->hosting.setSource(source);
}

// Never returns null: a verdict of a failed read is reported by loadVerdict(). Without a parent
// the caller owns the item.
TinySvgItem *TinySvgItem::fromFile(const QString &fileName, TimingModel model, QGraphicsItem *parent)
{
    return new TinySvgItem(TinySvgSource::fromFile(fileName), model, parent);
}

TinySvgItem *TinySvgItem::fromDevice(QIODevice *device, TimingModel model, QGraphicsItem *parent)
{
    return new TinySvgItem(TinySvgSource::fromDevice(device), model, parent);
}

TinySvgItem *TinySvgItem::fromData(const QByteArray &data, TimingModel model, QGraphicsItem *parent)
{
    return new TinySvgItem(TinySvgSource::fromData(data), model, parent);
}

void TinySvgItem::resetSvgContent(const TinySvgSource &source)
{
    resetSvgContent(source.text());
    // Must follow the text reset, which clears the recorded source.
    d->hosting.setSource(source);
}

bool TinySvgItem::autoUpdate() const
{
    return d->hosting.autoUpdate();
}

void TinySvgItem::setAutoUpdate(bool on)
{
    d->hosting.setAutoUpdate(on);
}

int TinySvgItem::adjustablePointIndex(const QString &id) const
{
    // Points without an id read as empty text, so an empty search would match the first of them.
    if (id.isEmpty())
        return -1;
    const int count = adjustablePointCount();
    for (int index = 0; index < count; ++index) {
        // With duplicate ids the first in document order wins.
        if (adjustablePointId(index) == id)
            return index;
    }
    return -1;
}
