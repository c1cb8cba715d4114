#include "items/tinysvgitemprivate.h"

#include "document/clockvalue.h"
#include "dom/svgnames.h"
#include "model/framemodel.h"
#include "rendering/frameprobe.h"
#include "platform/qtcompat.h"
#include "rendering/clipdocumentbuilder.h"
#include "styling/gradientrecolourer.h"
#include "styling/styleregistry.h"

#include <QDomDocument>
#include <QDomElement>
#include <QScopeGuard>

#include <cmath>

namespace {

// The clip composition image holds the whole document rectangle. Beyond this
// many pixels it is composed at a lower resolution and scaled up when drawn,
// so that a huge view box cannot exhaust memory.
constexpr double MaxCompositionPixels = 4096.0 * 4096.0;

} // namespace

int readOpacity(const QString &text)
{
    return ClockValue::toInt(text.toDouble() * 255.0);
}

PlaybackClock::Frame TinySvgItem::Private::frameAt(int time) const
{
    return FrameModel::of(timingModel).documentFrame(time, duration, animationSpeed, *document);
}

int TinySvgItem::Private::documentTime(int time, Clock clock) const
{
    return clock == Clock::Item ? frameAt(time).documentTime : time;
}

FrameRenderer &TinySvgItem::Private::queryRenderers()
{
    if (!queryRenderer)
        queryRenderer = std::make_unique<FrameRenderer>();
    if (clipDocument && !queryClipRenderer)
        queryClipRenderer = std::make_unique<FrameRenderer>();
    return *queryRenderer;
}

void TinySvgItem::Private::keepHeard(const MessageCapture &capture) const
{
    // A message that names a value of the frame may differ from frame to
    // frame: the list is bounded.
    constexpr int MaxHeardMessages = 64;
    for (const QString &message : capture.messages()) {
        if (heardMessages.size() < MaxHeardMessages && !heardMessages.contains(message))
            heardMessages.append(message);
        if (shared && shared->heard.size() < MaxHeardMessages && !shared->heard.contains(message))
            shared->heard.append(message);
    }
}

StyleState &TinySvgItem::Private::registeredStyle()
{
    if (!styleRegistered) {
        StyleRegistry::registerStyleAttributes(
            *document, *style, {FILL, FILL_OPACITY, STROKE, STROKE_WIDTH, STROKE_OPACITY, PosXAttribute, PosYAttribute});
        styleRegistered = true;
    }
    return *style;
}

void TinySvgItem::Private::draw(QPainter *target, int time, FrameRenderer *renderer, FrameRenderer *clipRenderer,
                                QImage &composition) const
{
    MessageCapture capture;
    const auto keep = qScopeGuard([this, &capture] { keepHeard(capture); });

    if (!clipDocument) {
        // A model that clips as SVG says composes clip paths and symbol
        // viewports; one that erases with a companion document has none here.
        target->setCompositionMode(QPainter::CompositionMode_SourceOver);
        renderer->render(*document, target, time, FrameModel::of(timingModel).composesClips());
        return;
    }

    // With clip shapes, the main frame is drawn into an image and the clip
    // document erases it wherever it paints, in proportion to its alpha.
    const QRectF r = document->rect();
    const double pixels = r.width() * r.height();
    const double scale = pixels > MaxCompositionPixels ? std::sqrt(MaxCompositionPixels / pixels) : 1.0;
    const int width = ClockValue::toInt(r.width() * scale);
    const int height = ClockValue::toInt(r.height() * scale);
    // The same moment of both documents as the composition was made of
    // last time (a paused clock, a repaint of the scene): it is that picture.
    const bool sized = !composition.isNull() && composition.width() == width && composition.height() == height;
    const bool repeated = sized && renderer->repeatsLastDraw(*document, time)
        && clipRenderer->repeatsLastDraw(*clipDocument, time);
    if (!repeated) {
        if (!sized)
            composition = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (composition.isNull())
            return;
        composition.fill(QColor(0, 0, 0, 0));
        applyCommonDPI(composition);
        QPainter painter(&composition);
        painter.setRenderHints(FrameRenderHints);
        painter.scale(scale, scale);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        renderer->render(*document, &painter, time, false);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        clipRenderer->render(*clipDocument, &painter, time, false);
    }
    target->setRenderHints(FrameRenderHints);
    if (scale == 1.0)
        target->drawImage(QPointF(0, 0), composition, QRectF(0, 0, -1, -1), Qt::AutoColor);
    else
        target->drawImage(QRectF(0, 0, r.width(), r.height()), composition);
}

void TinySvgItem::Private::load(TinySvgItem *item, bool share)
{
    // The style kept from before a reset (none at construction) applies to
    // the new document unless its text declares a value of its own; the
    // new document carries no override yet, so every value is applied anew.
    QColor fill = fillColor;
    QColor outline = outlineColor;
    int width = outlineWidth;
    int declaredFillOpacity = fillOpacity;
    int declaredOutlineOpacity = outlineOpacity;
    fillColor = QColor();
    outlineColor = QColor();
    outlineWidth = -1;
    fillOpacity = -1;
    outlineOpacity = -1;

    heardMessages.clear();
    shared.reset();
    ownRenderers = false;
    lastDrawTime = SharedLoad::NoTime;
    const bool keptStyle = fill.isValid() || outline.isValid() || width != -1 || declaredFillOpacity != -1
        || declaredOutlineOpacity != -1;
    share = share && !keptStyle;
    // The text is hashed once, for the lookup and for the entry of a new load.
    const SharedLoad::Hash key = share ? SharedLoad::keyOf(svgText, timingModel) : SharedLoad::Hash();
    if (share) {
        if (std::shared_ptr<SharedLoad> found = SharedLoad::find(svgText, timingModel, key)) {
            adopt(item, std::move(found));
            return;
        }
    }
    document = std::make_shared<SvgDocument>(svgText, FrameProbe(), FrameModel::of(timingModel));

    // Style declared on the root svg element applies to the whole shape, as
    // the text wrote it: read from the document's DOM, or from a parse of the
    // text where the load rewrote colours.
    QDomDocument declared;
    if (document->normalisedColours())
        QtCompat::setContent(declared, svgText);
    const QDomElement svg = document->normalisedColours()
        ? declared.elementsByTagName(SvgNames::SvgTag).item(0).toElement()
        : document->firstElement(SvgNames::SvgTag);
    if (!svg.isNull()) {
        const auto read = [&svg](const QString &name) { return svg.attribute(name); };
        if (const QString text = read(STROKE_WIDTH); !text.isEmpty())
            width = text.toInt(nullptr, 10);
        if (const QString text = read(FILL); !text.isEmpty())
            fill.setNamedColor(text);
        if (const QString text = read(FILL_OPACITY); !text.isEmpty())
            declaredFillOpacity = readOpacity(text);
        if (const QString text = read(STROKE); !text.isEmpty())
            outline.setNamedColor(text);
        if (const QString text = read(STROKE_OPACITY); !text.isEmpty())
            declaredOutlineOpacity = readOpacity(text);
    }

    style = std::make_unique<StyleState>();
    styleRegistered = false;
    GradientRecolourer::collectGradientStops(*document, *style);
    const QByteArray unstyled = document->source();

    // The clip shapes erase as the text draws them, before any override: the
    // registry leaves them out of restyling, and the definitions that they
    // show through use are copied before the declared style reaches those,
    // as an edit after the load does not reach the copies either. So an item
    // loaded from an export erases what the edited item erased.
    clipDocument = document->hasClipPath()
            && FrameModel::of(timingModel).clipStrategy() == FrameModel::ClipStrategy::EraseWithCompanion
        ? ClipDocumentBuilder::buildClipDocument(*document)
        : nullptr;

    if (fill.isValid())
        item->setFillColor(fill);
    if (outline.isValid())
        item->setOutlineColor(outline);
    if (width != -1)
        item->setOutlineWidth(width);
    if (declaredFillOpacity != -1)
        item->setFillOpacity(declaredFillOpacity);
    if (declaredOutlineOpacity != -1)
        item->setOutlineOpacity(declaredOutlineOpacity);

    clipPoints.reset();
    if (clipDocument && !clipDocument->adjustablePoints().isEmpty()) {
        clipPoints = std::make_unique<StyleState>();
        StyleRegistry::registerStyleAttributes(*clipDocument, *clipPoints, {PosXAttribute, PosYAttribute});
    }
    // An item that is only played reads no tree after its load: the
    // renderers take copies of the documents' trees parsed from their texts,
    // and an edit parses a document's tree again, once. Edits of the load
    // itself (the declared style) are written by the first frame, which
    // lets the tree go then.
    domReleased = document->releaseDom(SvgDocument::PendingEdits::Keep);
    if (clipDocument)
        domReleased = clipDocument->releaseDom(SvgDocument::PendingEdits::Keep) && domReleased;
    // A declared style that the text holds throughout already (fill-opacity="1"
    // on the root, say) wrote nothing: the occurrences found to apply it go
    // again, and are found at the first edit, as for a text that declares none.
    if (styleRegistered && domReleased && document->source().isSharedWith(unstyled)) {
        style->occurrences.clear();
        styleRegistered = false;
    }
    // Renderers keep the document they loaded for the last frame: new ones for the new documents.
    frameRenderer = std::make_shared<FrameRenderer>();
    clipFrameRenderer = clipDocument ? std::make_shared<FrameRenderer>() : nullptr;
    // Made by the first drawFrame() or renderFrame().
    queryRenderer.reset();
    queryClipRenderer.reset();

    // Without a style kept from before, the load (the style its text
    // declares applied) is what any item loading the same text would make:
    // it is lent to them.
    if (share) {
        shared = std::make_shared<SharedLoad>(svgText, timingModel, key);
        shared->document = document;
        shared->clipDocument = clipDocument;
        shared->style = *style;
        shared->styleRegistered = styleRegistered;
        shared->fillColor = fillColor;
        shared->fillOpacity = fillOpacity;
        shared->outlineColor = outlineColor;
        shared->outlineOpacity = outlineOpacity;
        shared->outlineWidth = outlineWidth;
        // The composition of a clipped frame is told apart by its renderers'
        // last draws (draw()): the image is lent with them.
        shared->renderer = frameRenderer;
        shared->clipRenderer = clipFrameRenderer;
        SharedLoad::publish(shared);
    }
    setDrawer(item);
}

void TinySvgItem::Private::adopt(TinySvgItem *item, std::shared_ptr<SharedLoad> load)
{
    shared = std::move(load);
    document = shared->document;
    clipDocument = shared->clipDocument;
    style = std::make_unique<StyleState>(shared->style);
    styleRegistered = shared->styleRegistered;
    fillColor = shared->fillColor;
    fillOpacity = shared->fillOpacity;
    outlineColor = shared->outlineColor;
    outlineOpacity = shared->outlineOpacity;
    outlineWidth = shared->outlineWidth;
    clipPoints.reset(); // registered by detach(), before the first point move
    domReleased = true;
    frameRenderer = shared->renderer;
    clipFrameRenderer = shared->clipRenderer;
    image = QImage();
    queryRenderer.reset();
    queryClipRenderer.reset();
    setDrawer(item);
}

void TinySvgItem::Private::detach(TinySvgItem *item)
{
    if (!shared)
        return;
    if (shared.use_count() > 1) {
        load(item, false);
        return;
    }
    // No other item draws the load: it becomes this item's own.
    SharedLoad::withdraw(*shared);
    for (const QString &message : qAsConst(shared->heard)) {
        if (!heardMessages.contains(message))
            heardMessages.append(message);
    }
    if (!ownRenderers)
        image = shared->composition;
    if (clipDocument && !clipPoints && !clipDocument->adjustablePoints().isEmpty()) {
        clipPoints = std::make_unique<StyleState>();
        StyleRegistry::registerStyleAttributes(*clipDocument, *clipPoints, {PosXAttribute, PosYAttribute});
    }
    shared.reset();
}

bool TinySvgItem::Private::drawsTogether(int time)
{
    if (!shared || ownRenderers)
        return false;
    // The frame that another item drew last, or the next one of items that
    // move in step (one clock for all): the renderers are read or advanced.
    // An item's first frame is in step with the others when it is theirs,
    // or when none has drawn since this one last did.
    if (shared->drawnTime == time || shared->drawnTime == SharedLoad::NoTime
        || (lastDrawTime != SharedLoad::NoTime && lastDrawTime == shared->drawnTime))
        return true;
    // Out of step with the others (a time of its own, from its first frame
    // on or later): taking turns would make every frame of every item start
    // anew, so its frames are drawn by renderers of its own from now on.
    ownRenderers = true;
    frameRenderer = std::make_shared<FrameRenderer>();
    clipFrameRenderer = clipDocument ? std::make_shared<FrameRenderer>() : nullptr;
    image = QImage();
    return false;
}

void TinySvgItem::Private::setDrawer(TinySvgItem *item)
{
    auto newDrawer = std::make_unique<CachedDrawer>([this](DrawContext *context) {
        const bool together = drawsTogether(paintTime);
        draw(context->painter(), paintTime, frameRenderer.get(), clipFrameRenderer.get(),
             together ? shared->composition : image);
        if (together) {
            shared->drawnTime = paintTime;
            lastDrawTime = paintTime;
        }
        if (!domReleased) {
            document->releaseDom();
            if (clipDocument)
                clipDocument->releaseDom();
            domReleased = true;
        }
    });
    QObject::connect(newDrawer.get(), &CachedDrawer::paintNeeded, item, [item] { item->update(); });
    chrome.setDrawer(std::move(newDrawer));
}
