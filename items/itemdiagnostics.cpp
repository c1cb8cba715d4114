#include "items/itemdiagnostics.h"

#include "diagnostics/documentrules.h"
#include "diagnostics/messagecapture.h"
#include "document/svgdocument.h"
#include "model/framemodel.h"
#include "rendering/framerenderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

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
                                             const std::shared_ptr<SvgDocument> &document,
                                             const std::shared_ptr<SvgDocument> &clipDocument)
{
    if (cache && cache->m_document.lock() == document)
        return cache->m_diagnostics;
    auto fresh = std::make_shared<ItemDiagnostics>();
    fresh->m_document = document;
    fresh->m_diagnostics = DocumentRules(text, *document).diagnostics();
    for (const QString &message : rendererMessages(*document, clipDocument.get()))
        fresh->m_diagnostics.append(rendererDiagnostic(message));
    cache = fresh;
    return cache->m_diagnostics;
}

TinySvgDiagnostic ItemDiagnostics::rendererDiagnostic(const QString &message)
{
    return {QStringLiteral("renderer-message"), 0, 0, QStringLiteral("Qt's renderer, drawing a frame: %1").arg(message)};
}

TinySvgLoadVerdict ItemDiagnostics::verdict(const QString &text, const SvgDocument &document)
{
    return DocumentRules::verdict(text, document);
}

QStringList ItemDiagnostics::rendererMessages(const SvgDocument &document, const SvgDocument *clipDocument)
{
    const QRectF rect = document.rect();
    if (rect.isEmpty())
        return {};
    const QSize size = frameSize(rect);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const double scale = std::min(size.width() / rect.width(), size.height() / rect.height());
    // Renderers of their own: the item's keep the documents they last parsed.
    FrameRenderer renderer;
    FrameRenderer clipRenderer;
    const FrameModel &model = FrameModel::of(document);
    MessageCapture capture;
    for (const int time : model.sampleTimes(document)) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        renderer.render(document, &painter, time, model.composesClips() && !clipDocument);
        if (clipDocument) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            clipRenderer.render(*clipDocument, &painter, time);
        }
    }
    return capture.messages();
}
