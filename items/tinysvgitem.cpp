#include <tinysvg/tinysvgitem.h>

#include "dom/domwriter.h"
#include "document/documenttiming.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "attributes/adjustableattribute.h"
#include "rendering/framerenderer.h"
#include "rendering/rendererstill.h"
#include "items/itemdiagnostics.h"
#include "items/tinysvgitemprivate.h"
#include "model/framemodel.h"
#include "model/playbackclock.h"
#include "platform/qtcompat.h"
#include "styling/browserrestyle.h"
#include "styling/exportedstyle.h"
#include "styling/gradientrecolourer.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <QDomDocument>
#include <QDomElement>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

const int TinySvgItem::OUTLINE_WIDTH_MAX = 4;

namespace {

const QString *const OverriddenStyle[] = {&FILL, &FILL_OPACITY, &STROKE, &STROKE_OPACITY, &STROKE_WIDTH};

// The index-th adjustablePoint element of the working DOM, null when there is
// none. Negative indices are refused here: the DOM's node list does not check them.
QDomElement adjustablePoint(const SvgDocument &document, int index)
{
    if (index < 0)
        return QDomElement();
    return document.elementsByTagName(AdjustablePointTag).item(index).toElement();
}

QString opacityText(int opacity)
{
    return QString::number(opacity / 255.0, 'g', 2);
}

// The opacity text that the export stores: two decimals, or more where the
// loaded item would read an opacity that it draws with another text (below
// 0.1, where the drawn text has more digits than two decimals keep).
QString exportedOpacityText(int opacity)
{
    QString text;
    for (int decimals = 2; decimals <= 6; ++decimals) {
        text = QString::number(opacity / 255.0, 'f', decimals);
        if (opacityText(readOpacity(text)) == opacityText(opacity))
            break;
    }
    return text;
}

// \a text up to the end tag of its root element: a frame composed into a
// source of longer bytes may keep stale bytes after it, which readers disregard.
QString untilRootEnd(const QString &text)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0)
                return text.left(static_cast<int>(reader.characterOffset())) + QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}

// True when the svg element itself is an overridden occurrence of \a name.
bool overridesRoot(const StyleState &style, const QString &name)
{
    const StyleState::Occurrences occurrences = style.occurrences.value(name);
    return std::any_of(occurrences.cbegin(), occurrences.cend(),
                       [](const auto &occurrence) { return occurrence->element().path().isEmpty(); });
}

} // namespace


TinySvgItem::TinySvgItem(const QString &svgText, QGraphicsItem *parent)
    : TinySvgItem(svgText, TimingModel::Default, parent)
{
}

TinySvgItem::TinySvgItem(const QString &svgText, TimingModel model, QGraphicsItem *parent)
    : QGraphicsSvgItem(nullptr)
    , d(std::make_unique<Private>())
{
    d->svgText = svgText;
    d->timingModel = model;
    d->load(this);
    setAcceptHoverEvents(true);
    // The drawer caches the picture already: QGraphicsSvgItem's own
    // device-coordinate cache would keep a second copy of every item's pixels.
    setCacheMode(QGraphicsItem::NoCache);
    setParentItem(parent);
}

TimingModel TinySvgItem::timingModel() const
{
    return d->timingModel;
}

TinySvgItem::~TinySvgItem()
{
    // The drawer's callback points at this item: it goes first.
    d->chrome.resetDrawer();
}

QRectF TinySvgItem::boundingRect() const
{
    return d->document->rect();
}

int TinySvgItem::type() const
{
    return Type;
}

void TinySvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    const PlaybackClock::Frame frame = d->frameAt(d->currentTime);
    if (frame.redraw)
        d->chrome.drawer()->invalidate();
    d->paintTime = frame.documentTime;

    DrawContextSVG context(painter, boundingRect(), sceneTransform(), frame.documentTime);
    d->chrome.paint(&context, painter, option, boundingRect());
}

void TinySvgItem::setSize(const QSizeF &size)
{
    const QRectF rect = d->document->rect();
    const double sx = size.width() / rect.width();
    const double sy = size.height() / rect.height();
    // A size that is not a number or infinite, or too large for a finite
    // scale of the rectangle, would make the transform and every mapping
    // through it meaningless: the call is ignored.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height())
        || (rect.width() > 0 && rect.height() > 0 && (!std::isfinite(sx) || !std::isfinite(sy))))
        return;
    prepareGeometryChange();
    // An empty document rectangle has no scale that reaches the size: the
    // transform is left as it is.
    if (rect.width() > 0 && rect.height() > 0) {
        QTransform scaled = transform();
        scaled.scale(sx, sy);
        setTransform(scaled);
    }
    emit geometryChanged();
}

void TinySvgItem::resetSvgContent(const QString &svgText)
{
    // The new shape may have another rectangle: the scene's index must let
    // go of the old one first.
    prepareGeometryChange();
    d->hosting.clearSource();
    d->svgText = svgText;
    d->load(this);
    update();
}

int TinySvgItem::currentTime() const
{
    return d->currentTime;
}

void TinySvgItem::setCurrentTime(int time)
{
    d->currentTime = time;
    d->hosting.repaint(*this);
}

int TinySvgItem::duration() const
{
    return d->duration;
}

void TinySvgItem::setDuration(int duration)
{
    d->duration = duration;
    d->hosting.edited(*this);
}

double TinySvgItem::animationSpeed() const
{
    return d->animationSpeed;
}

void TinySvgItem::setAnimationSpeed(double speed)
{
    // Not a number or infinite: no rate at all; the clock keeps the one it has.
    if (!std::isfinite(speed))
        return;
    d->animationSpeed = speed;
    d->hosting.edited(*this);
}

int TinySvgItem::documentDuration() const
{
    return d->document->duration();
}

int TinySvgItem::documentFullViewTime() const
{
    // Without a conclusion (always so in the browser model) the whole duration.
    return d->document->duration() - d->document->conclusionDuration();
}

int TinySvgItem::fullViewTime() const
{
    return FrameModel::of(d->timingModel).fullViewTime(d->animationSpeed, *d->document);
}

int TinySvgItem::playbackEndTime() const
{
    return FrameModel::of(d->timingModel).playbackEndTime(d->duration, d->animationSpeed, *d->document);
}

QColor TinySvgItem::fillColor() const
{
    return d->fillColor;
}

void TinySvgItem::setFillColor(QColor color)
{
    color.setAlpha(255);
    if (color == d->fillColor)
        return;
    d->detach(this);
    StyleRegistry::setStyleAttribute(*d->document, d->registeredStyle(), FILL, color.name(), QString());
    GradientRecolourer::recolourGradientStops(*d->document, *d->style, color);
    d->fillColor = color;
    emit documentChanged();
    d->hosting.edited(*this);
}

int TinySvgItem::fillOpacity() const
{
    return d->fillOpacity;
}

void TinySvgItem::setFillOpacity(int opacity)
{
    opacity = std::clamp(opacity, 0, 255);
    if (opacity == d->fillOpacity)
        return;
    d->detach(this);
    StyleRegistry::setStyleAttribute(*d->document, d->registeredStyle(), FILL_OPACITY, opacityText(opacity), QString());
    d->fillOpacity = opacity;
    emit documentChanged();
    d->hosting.edited(*this);
}

QColor TinySvgItem::outlineColor() const
{
    return d->outlineColor;
}

void TinySvgItem::setOutlineColor(QColor color)
{
    color.setAlpha(255);
    if (color == d->outlineColor)
        return;
    d->detach(this);
    StyleRegistry::setStyleAttribute(*d->document, d->registeredStyle(), STROKE, color.name(), QString());
    d->outlineColor = color;
    emit documentChanged();
    d->hosting.edited(*this);
}

int TinySvgItem::outlineOpacity() const
{
    return d->outlineOpacity;
}

void TinySvgItem::setOutlineOpacity(int opacity)
{
    opacity = std::clamp(opacity, 0, 255);
    if (opacity == d->outlineOpacity)
        return;
    d->detach(this);
    StyleRegistry::setStyleAttribute(*d->document, d->registeredStyle(), STROKE_OPACITY, opacityText(opacity), QString());
    d->outlineOpacity = opacity;
    emit documentChanged();
    d->hosting.edited(*this);
}

int TinySvgItem::outlineWidth() const
{
    return d->outlineWidth == -1 ? 0 : d->outlineWidth;
}

void TinySvgItem::setOutlineWidth(int width)
{
    if (width == d->outlineWidth)
        return;
    d->detach(this);
    StyleRegistry::setStyleAttribute(*d->document, d->registeredStyle(), STROKE_WIDTH, QString::number(width), QString());
    d->outlineWidth = width;
    emit documentChanged();
    d->hosting.edited(*this);
}

bool TinySvgItem::highlighted() const
{
    return d->chrome.isHighlighted();
}

void TinySvgItem::setHighlight(bool highlighted)
{
    d->chrome.setHighlighted(highlighted);
}

StylingObject *TinySvgItem::stylingObject() const
{
    return d->chrome.stylingObject();
}

void TinySvgItem::setStylingObject(StylingObject *stylingObject)
{
    d->chrome.setStylingObject(stylingObject);
    d->hosting.repaint(*this);
}

CacheType TinySvgItem::cacheType() const
{
    return d->chrome.cacheType();
}

void TinySvgItem::setCacheType(CacheType type)
{
    d->chrome.setCacheType(type);
}

void TinySvgItem::invalidate()
{
    d->chrome.drawer()->invalidate();
}

int TinySvgItem::adjustablePointCount() const
{
    return d->document->elementsByTagName(AdjustablePointTag).size();
}

QPointF TinySvgItem::adjustablePointPos(int index) const
{
    const QDomElement point = adjustablePoint(*d->document, index);
    if (point.isNull())
        return QPointF();
    return QPointF(point.attribute(PosXAttribute).toDouble(), point.attribute(PosYAttribute).toDouble());
}

QRectF TinySvgItem::adjustablePointBounds(int index) const
{
    QRectF bounds = d->document->rect();
    const QDomElement point = adjustablePoint(*d->document, index);
    if (point.isNull())
        return bounds;
    const auto limit = [&point](const QString &name, double fallback) {
        const QString text = point.attribute(name);
        return text.isEmpty() ? fallback : text.toDouble();
    };
    bounds.setCoords(limit(QStringLiteral("minX"), bounds.left()), limit(QStringLiteral("minY"), bounds.top()),
                     limit(QStringLiteral("maxX"), bounds.right()),
                     limit(QStringLiteral("maxY"), bounds.bottom()));
    return bounds;
}

void TinySvgItem::setAdjustablePointPos(int index, QPointF position)
{
    const QDomElement point = adjustablePoint(*d->document, index);
    const QString id = point.isNull() ? QString() : point.attribute(QStringLiteral("id"));
    const QRectF rect = d->document->rect();
    // std::max(left, NaN) is left: a NaN coordinate lands on the left (top) edge.
    const double x = std::max(rect.left(), std::min(position.x(), rect.right()));
    const double y = std::max(rect.top(), std::min(position.y(), rect.bottom()));
    if (id.isEmpty())
        return;
    d->detach(this);
    const QString textX = QString::number(x, 'f', 2);
    const QString textY = QString::number(y, 'f', 2);
    StyleRegistry::moveAdjustablePoint(*d->document, d->registeredStyle(), id, textX, textY);
    if (d->clipPoints)
        StyleRegistry::moveAdjustablePoint(*d->clipDocument, *d->clipPoints, id, textX, textY);
    emit documentChanged();
    d->chrome.drawer()->invalidate();
    d->hosting.edited(*this);
}

QString TinySvgItem::adjustablePointId(int index) const
{
    return adjustablePoint(*d->document, index).attribute(QStringLiteral("id"));
}

QStringList TinySvgItem::styleValues(const QString &name) const
{
    QStringList values;
    if (!std::any_of(std::begin(OverriddenStyle), std::end(OverriddenStyle),
                     [&name](const QString *overridden) { return *overridden == name; }))
        return values;
    // The browser model's overrides reach computed values: those are listed.
    if (d->document->timing().restylesComputedStyle())
        return BrowserRestyle::paintedValues(d->registeredStyle(), name);
    for (const auto &occurrence : d->registeredStyle().occurrences.value(name))
        values.append(occurrence->value());
    return values;
}

QString TinySvgItem::frameSvg(int time, Clock clock) const
{
    // The frame as the renderer receives it, point references replaced.
    // Where the renderer plays animations of its own, it is written as a
    // still: the animations the library evaluates and the points go, and
    // those the renderer plays itself hold their reading of this time.
    const int documentTime = d->documentTime(time, clock);
    const QString frame = untilRootEnd(QString::fromUtf8(d->queryRenderers().composedFrame(*d->document, documentTime)));
    if (!FrameModel::of(*d->document).rendererAnimates())
        return frame;
    return RendererStill::write(frame, documentTime, RendererStill::Content::Still).text;
}

QImage TinySvgItem::renderFrame(int time, const QSize &size) const
{
    const QRectF rect = boundingRect();
    if (size.isEmpty() || rect.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    applyCommonDPI(image);
    QPainter painter(&image);
    painter.setRenderHints(FrameRenderHints);
    painter.scale(size.width() / rect.width(), size.height() / rect.height());
    painter.translate(-rect.topLeft());
    drawFrame(&painter, time);
    return image;
}

void TinySvgItem::drawFrame(QPainter *painter, int time, Clock clock) const
{
    FrameRenderer &renderer = d->queryRenderers(); // the clip document's made with it
    d->draw(painter, d->documentTime(time, clock), &renderer, d->queryClipRenderer.get(), d->queryComposition);
}

QString TinySvgItem::toSvgText() const
{
    // The browser model exports its working document, in which the overrides
    // reach every painting element (see ExportedStyle::writeBrowser()).
    const bool browser = d->document->timing().restylesComputedStyle();
    QDomDocument exported;
    if (!QtCompat::setContent(exported, d->svgText)
        || (browser && !QtCompat::setContent(exported, QString::fromUtf8(d->document->source()))))
        return d->svgText; // never hand back less than the shape we were given

    QDomElement svg = exported.elementsByTagName(QStringLiteral("svg")).item(0).toElement();
    if (!svg.isNull()) {
        // The loaded item applies these as overrides again; children that
        // did not take the edited item's override keep what they inherited.
        const auto write = [&](const QString &name, const QString &value) {
            // The loaded item recolours the author's gradient stops from the stored fill.
            if (browser && ExportedStyle::writeBrowser(svg, name, value) && name == FILL)
                GradientRecolourer::restoreAuthorStops(exported.documentElement(), *d->style);
            else if (!browser)
                ExportedStyle::write(svg, name, value, overridesRoot(d->registeredStyle(), name));
        };
        if (d->outlineWidth >= 0 && d->outlineWidth <= OUTLINE_WIDTH_MAX)
            write(STROKE_WIDTH, QString::number(d->outlineWidth));
        if (d->fillColor.isValid())
            write(FILL, d->fillColor.name());
        if (d->outlineColor.isValid())
            write(STROKE, d->outlineColor.name());
        if (d->fillOpacity != -1)
            write(FILL_OPACITY, exportedOpacityText(d->fillOpacity));
        if (d->outlineOpacity != -1)
            write(STROKE_OPACITY, exportedOpacityText(d->outlineOpacity));
    }

    // Every attribute write changes the exported tree, and a node list of a
    // changed tree is built again on its next access: the copies are taken
    // out of the list once, before the first write.
    const QDomNodeList working = d->document->elementsByTagName(AdjustablePointTag);
    const QDomNodeList copyList = exported.elementsByTagName(AdjustablePointTag);
    QVector<QDomElement> copies;
    copies.reserve(std::min(working.size(), copyList.size()));
    for (int i = 0; i < working.size() && i < copyList.size(); ++i)
        copies.append(copyList.item(i).toElement());
    for (int i = 0; i < copies.size(); ++i) {
        QDomElement &copy = copies[i];
        if (copy.isNull())
            continue;
        const QDomElement point = working.item(i).toElement();
        copy.setAttribute(PosXAttribute, point.attribute(PosXAttribute));
        copy.setAttribute(PosYAttribute, point.attribute(PosYAttribute));
    }
    // Attributes in the order of the text the item was given, the style's
    // after them: the same bytes in every process.
    return DomWriter::toString(exported, 1, DomWriter::AttributeOrder::read(d->svgText));
}

void TinySvgItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsSvgItem::hoverEnterEvent(event);
    update();
}

void TinySvgItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsSvgItem::hoverLeaveEvent(event);
    update();
}

void TinySvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsSvgItem::mouseReleaseEvent(event);
    if (ItemChrome::endsMove(*this, *event))
        emit itemMoved();
}

QList<TinySvgDiagnostic> TinySvgItem::diagnostics() const
{
    QList<TinySvgDiagnostic> diagnostics = ItemDiagnostics::of(d->diagnostics, d->svgText, d->document, d->clipDocument);
    QStringList heardMessages = d->heardMessages;
    if (d->shared)
        heardMessages += d->shared->heard; // what others drawing the same frames heard
    for (const QString &message : qAsConst(heardMessages)) {
        const TinySvgDiagnostic heard = ItemDiagnostics::rendererDiagnostic(message);
        if (!diagnostics.contains(heard))
            diagnostics.append(heard);
    }
    return diagnostics;
}

TinySvgLoadVerdict TinySvgItem::loadVerdict() const
{
    if (!d->hosting.sourceVerdict().isLoaded())
        return d->hosting.sourceVerdict();
    return ItemDiagnostics::verdict(d->svgText, *d->document);
}
