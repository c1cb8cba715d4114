#include "items/itemdiagnostics.h"

#include "diagnostics/documentrules.h"
#include "diagnostics/messagecapture.h"
#include "document/svgdocument.h"

#include <tinysvg/tinysvgitem.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Item times clamped into the int range (a document may last INT_MAX ms).
int itemTime(double time)
{
    return static_cast<int>(std::clamp(time, 0.0, static_cast<double>(INT_MAX)));
}

// The item times of the first frame, the full view and the end of a new item
// (speed 1, no playback length): in the default model the hold after the
// full view lasts a second, and the conclusion follows it.
QVector<int> sampleTimes(const TinySvgItem &item)
{
    const double duration = item.documentDuration();
    if (item.timingModel() == TimingModel::Browser)
        return {0, itemTime(duration), itemTime(duration)};
    const double conclusion = std::trunc(duration - item.documentFullViewTime());
    const double fullView = std::trunc(duration - conclusion);
    const double holdEnd = std::max(item.duration() - conclusion, fullView + 1000.0);
    return {0, itemTime(fullView), itemTime(holdEnd + conclusion)};
}

// A small frame of the document rectangle: what the renderer says does not
// depend on the frame's size.
QSize frameSize(const QRectF &rect)
{
    constexpr int Small = 256;
    const auto side = [](double length) {
        return static_cast<int>(std::clamp(std::ceil(length), 1.0, static_cast<double>(INT_MAX / 2)));
    };
    const QSize natural(side(rect.width()), side(rect.height()));
    if (natural.width() <= Small && natural.height() <= Small)
        return natural;
    return natural.scaled(QSize(Small, Small), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

QList<TinySvgDiagnostic> ItemDiagnostics::of(std::shared_ptr<ItemDiagnostics> &cache, const QString &text,
                                             const std::shared_ptr<SvgDocument> &document)
{
    if (cache && cache->m_document.lock() == document)
        return cache->m_diagnostics;
    auto fresh = std::make_shared<ItemDiagnostics>();
    fresh->m_document = document;
    fresh->m_diagnostics = DocumentRules(text, *document).diagnostics();
    if (!document->rect().isEmpty()) {
        for (const QString &message : rendererMessages(text, document->timingModel()))
            fresh->m_diagnostics.append({QStringLiteral("renderer-message"), 0, 0,
                                         QStringLiteral("Qt's renderer, drawing a frame: %1").arg(message)});
    }
    cache = fresh;
    return cache->m_diagnostics;
}

TinySvgLoadVerdict ItemDiagnostics::verdict(const QString &text, const SvgDocument &document)
{
    return DocumentRules::verdict(text, document);
}

QStringList ItemDiagnostics::rendererMessages(const QString &text, TimingModel model)
{
    std::unique_ptr<TinySvgItem> item;
    {
        // What the renderer says about the text while loading is the host's
        // item's to say, once: this copy stays quiet.
        MessageCapture loading;
        item = std::make_unique<TinySvgItem>(text, model);
    }
    const QRectF rect = item->boundingRect();
    if (rect.isEmpty())
        return {};
    const QSize size = frameSize(rect);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const double scale = std::min(size.width() / rect.width(), size.height() / rect.height());
    MessageCapture capture;
    for (const int time : sampleTimes(*item)) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate((size.width() - rect.width() * scale) / 2.0, (size.height() - rect.height() * scale) / 2.0);
        painter.scale(scale, scale);
        item->setCurrentTime(time);
        item->invalidate();
        const QStyleOptionGraphicsItem option;
        item->paint(&painter, &option, nullptr);
    }
    return capture.messages();
}
