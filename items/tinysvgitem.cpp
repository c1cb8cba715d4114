#include <tinysvg/tinysvgitem.h>

#include "document/clockvalue.h"
#include "document/domwriter.h"
#include "document/svgdocument.h"
#include "document/svgelement.h"
#include "attributes/adjustableattribute.h"
#include "rendering/framerenderer.h"
#include "items/playbackclock.h"
#include "platform/qtcompat.h"
#include "styling/exportedstyle.h"
#include "styling/gradientrecolourer.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <QDomDocument>
#include <QDomElement>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QVector>

#include <algorithm>
#include <cmath>

const int TinySvgItem::OUTLINE_WIDTH_MAX = 4;
const QString TinySvgItem::FILL = QStringLiteral("fill");
const QString TinySvgItem::FILL_OPACITY = QStringLiteral("fill-opacity");
const QString TinySvgItem::STROKE = QStringLiteral("stroke");
const QString TinySvgItem::STROKE_OPACITY = QStringLiteral("stroke-opacity");
const QString TinySvgItem::STROKE_WIDTH = QStringLiteral("stroke-width");

namespace {

// Qt 5.15 folds its former high-quality antialiasing hint into Antialiasing
// (the old flag is deprecated and ignored), so these two give the same result.
constexpr QPainter::RenderHints FrameRenderHints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;

// The index-th adjustablePoint element of the working DOM, null when there is
// none. Negative indices are refused here: the DOM's node list does not check them.
QDomElement adjustablePoint(const SvgDocument &document, int index)
{
    if (index < 0)
        return QDomElement();
    return document.elementsByTagName(AdjustablePointTag).item(index).toElement();
}

// The clip composition image holds the whole document rectangle. Beyond this
// many pixels it is composed at a lower resolution and scaled up when drawn,
// so that a huge view box cannot exhaust memory.
constexpr double MaxCompositionPixels = 4096.0 * 4096.0;

QString opacityText(int opacity)
{
    return QString::number(opacity / 255.0, 'g', 2);
}

// The opacity (0..255) that a loaded item reads from the text on its svg element.
int readOpacity(const QString &text)
{
    return ClockValue::toInt(text.toDouble() * 255.0);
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

// True when the svg element itself is an overridden occurrence of \a name.
bool overridesRoot(const StyleState &style, const QString &name)
{
    const StyleState::Occurrences occurrences = style.occurrences.value(name);
    return std::any_of(occurrences.cbegin(), occurrences.cend(),
                       [](const auto &occurrence) { return occurrence->element().path().isEmpty(); });
}

} // namespace

TinySvgItem::TinySvgItem(const QString &svgText)
    : TinySvgItem(svgText, TimingModel::Default)
{
}

TinySvgItem::TinySvgItem(const QString &svgText, TimingModel model)
    : QGraphicsSvgItem(nullptr)
    , m_svgText(svgText)
    , m_timingModel(model)
{
    updateSvgItem();
    setAcceptHoverEvents(true);
}

TimingModel TinySvgItem::timingModel() const
{
    return m_timingModel;
}

TinySvgItem::~TinySvgItem()
{
    // The drawer's callback points at this item: it goes first.
    m_drawer.reset();
}

QRectF TinySvgItem::boundingRect() const
{
    return m_document->rect();
}

int TinySvgItem::type() const
{
    return QGraphicsItem::UserType + 1;
}

void TinySvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    const PlaybackClock::Frame frame = m_timingModel == TimingModel::Browser
        ? PlaybackClock::scale(m_currentTime, m_animationSpeed)
        : PlaybackClock::map(m_currentTime, m_duration, m_animationSpeed, m_document->duration(),
                             m_document->conclusionDuration());
    if (frame.redraw)
        m_drawer->invalidate();

    DrawContextSVG context(painter, boundingRect(), sceneTransform(), frame.documentTime);
    m_drawer->paint(&context);

    if (option && option->state.testFlag(QStyle::State_MouseOver)
        && !option->state.testFlag(QStyle::State_Selected))
        DrawUtils::paintFrame(painter, boundingRect(), stylingObject(), true);
}

void TinySvgItem::drawFrame(DrawContext *context)
{
    const auto *svgContext = dynamic_cast<const DrawContextSVG *>(context);
    const int time = svgContext ? svgContext->time() : 0;
    QPainter *target = context->painter();

    if (!m_clipDocument) {
        // The browser model clips as SVG says: clip paths and symbol
        // viewports are composed, not erased by a companion document.
        target->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_frameRenderer->render(*m_document, target, time, m_timingModel == TimingModel::Browser);
        return;
    }

    // With clip shapes, the main frame is drawn into an image and the clip
    // document erases it wherever it paints, in proportion to its alpha.
    const QRectF r = m_document->rect();
    const double pixels = r.width() * r.height();
    const double scale = pixels > MaxCompositionPixels ? std::sqrt(MaxCompositionPixels / pixels) : 1.0;
    const int width = ClockValue::toInt(r.width() * scale);
    const int height = ClockValue::toInt(r.height() * scale);
    if (!m_image || m_image->width() != width || m_image->height() != height)
        m_image = std::make_shared<QImage>(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_image->isNull())
        return;
    m_image->fill(QColor(0, 0, 0, 0));
    applyCommonDPI(*m_image);
    {
        QPainter painter(m_image.get());
        painter.setRenderHints(FrameRenderHints);
        painter.scale(scale, scale);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_frameRenderer->render(*m_document, &painter, time);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        m_clipFrameRenderer->render(*m_clipDocument, &painter, time);
    }
    target->setRenderHints(FrameRenderHints);
    if (scale == 1.0)
        target->drawImage(QPointF(0, 0), *m_image, QRectF(0, 0, -1, -1), Qt::AutoColor);
    else
        target->drawImage(QRectF(0, 0, r.width(), r.height()), *m_image);
}

void TinySvgItem::setSize(const QSizeF &size)
{
    prepareGeometryChange();
    const QRectF rect = m_document->rect();
    // An empty document rectangle has no scale that reaches the size: the
    // transform is left as it is.
    if (rect.width() > 0 && rect.height() > 0) {
        QTransform scaled = transform();
        scaled.scale(size.width() / rect.width(), size.height() / rect.height());
        setTransform(scaled);
    }
    emit geometryChanged();
}

void TinySvgItem::resetSvgContent(const QString &svgText)
{
    m_svgText = svgText;
    updateSvgItem();
    update();
}

int TinySvgItem::currentTime() const
{
    return m_currentTime;
}

void TinySvgItem::setCurrentTime(int time)
{
    m_currentTime = time;
}

int TinySvgItem::duration() const
{
    return m_duration;
}

void TinySvgItem::setDuration(int duration)
{
    m_duration = duration;
}

double TinySvgItem::animationSpeed() const
{
    return m_animationSpeed;
}

void TinySvgItem::setAnimationSpeed(double speed)
{
    m_animationSpeed = speed;
}

int TinySvgItem::documentDuration() const
{
    return m_document->duration();
}

int TinySvgItem::documentFullViewTime() const
{
    // Without a conclusion (always so in the browser model) the whole duration.
    return m_document->duration() - m_document->conclusionDuration();
}

QColor TinySvgItem::fillColor() const
{
    return m_fillColor;
}

void TinySvgItem::setFillColor(QColor color)
{
    color.setAlpha(255);
    if (color == m_fillColor)
        return;
    StyleRegistry::setStyleAttribute(*m_document, *m_style, FILL, color.name(), QString());
    GradientRecolourer::recolourGradientStops(*m_document, *m_style, color);
    m_fillColor = color;
    emit documentChanged();
}

int TinySvgItem::fillOpacity() const
{
    return m_fillOpacity;
}

void TinySvgItem::setFillOpacity(int opacity)
{
    opacity = std::clamp(opacity, 0, 255);
    if (opacity == m_fillOpacity)
        return;
    StyleRegistry::setStyleAttribute(*m_document, *m_style, FILL_OPACITY, opacityText(opacity), QString());
    m_fillOpacity = opacity;
    emit documentChanged();
}

QColor TinySvgItem::outlineColor() const
{
    return m_outlineColor;
}

void TinySvgItem::setOutlineColor(QColor color)
{
    color.setAlpha(255);
    if (color == m_outlineColor)
        return;
    StyleRegistry::setStyleAttribute(*m_document, *m_style, STROKE, color.name(), QString());
    m_outlineColor = color;
    emit documentChanged();
}

int TinySvgItem::outlineOpacity() const
{
    return m_outlineOpacity;
}

void TinySvgItem::setOutlineOpacity(int opacity)
{
    opacity = std::clamp(opacity, 0, 255);
    if (opacity == m_outlineOpacity)
        return;
    StyleRegistry::setStyleAttribute(*m_document, *m_style, STROKE_OPACITY, opacityText(opacity), QString());
    m_outlineOpacity = opacity;
    emit documentChanged();
}

int TinySvgItem::outlineWidth() const
{
    return m_outlineWidth == -1 ? 0 : m_outlineWidth;
}

void TinySvgItem::setOutlineWidth(int width)
{
    if (width == m_outlineWidth)
        return;
    StyleRegistry::setStyleAttribute(*m_document, *m_style, STROKE_WIDTH, QString::number(width), QString());
    m_outlineWidth = width;
    emit documentChanged();
}

bool TinySvgItem::highlighted() const
{
    return m_highlighted;
}

void TinySvgItem::setHighlight(bool highlighted)
{
    m_highlighted = highlighted;
}

StylingObject *TinySvgItem::stylingObject() const
{
    return m_stylingObject.data();
}

void TinySvgItem::setStylingObject(StylingObject *stylingObject)
{
    m_stylingObject = stylingObject;
}

CacheType TinySvgItem::cacheType() const
{
    return m_drawer->cacheType();
}

void TinySvgItem::setCacheType(CacheType type)
{
    m_drawer->setCacheType(type);
}

void TinySvgItem::invalidate()
{
    m_drawer->invalidate();
}

int TinySvgItem::adjustablePointCount() const
{
    return m_document->elementsByTagName(AdjustablePointTag).size();
}

QPointF TinySvgItem::adjustablePointPos(int index) const
{
    const QDomElement point = adjustablePoint(*m_document, index);
    if (point.isNull())
        return QPointF();
    return QPointF(point.attribute(PosXAttribute).toDouble(), point.attribute(PosYAttribute).toDouble());
}

QRectF TinySvgItem::adjustablePointBounds(int index) const
{
    QRectF bounds = m_document->rect();
    const QDomElement point = adjustablePoint(*m_document, index);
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
    const QDomElement point = adjustablePoint(*m_document, index);
    const QString id = point.isNull() ? QString() : point.attribute(QStringLiteral("id"));
    const QRectF rect = m_document->rect();
    // std::max(left, NaN) is left: a NaN coordinate lands on the left (top) edge.
    const double x = std::max(rect.left(), std::min(position.x(), rect.right()));
    const double y = std::max(rect.top(), std::min(position.y(), rect.bottom()));
    if (id.isEmpty())
        return;
    StyleRegistry::moveAdjustablePoint(*m_document, *m_style, id, QString::number(x, 'f', 2), QString::number(y, 'f', 2));
    emit documentChanged();
    m_drawer->invalidate();
}

QString TinySvgItem::toSvgText() const
{
    QDomDocument exported;
    if (!QtCompat::setContent(exported, m_svgText))
        return m_svgText; // never hand back less than the shape we were given

    QDomElement svg = exported.elementsByTagName(QStringLiteral("svg")).item(0).toElement();
    if (!svg.isNull()) {
        // The loaded item applies these as overrides again; children that
        // did not take the edited item's override keep what they inherited.
        const auto write = [&](const QString &name, const QString &value) {
            ExportedStyle::write(svg, name, value, overridesRoot(*m_style, name));
        };
        if (m_outlineWidth >= 0 && m_outlineWidth <= OUTLINE_WIDTH_MAX)
            write(STROKE_WIDTH, QString::number(m_outlineWidth));
        if (m_fillColor.isValid())
            write(FILL, m_fillColor.name());
        if (m_outlineColor.isValid())
            write(STROKE, m_outlineColor.name());
        if (m_fillOpacity != -1)
            write(FILL_OPACITY, exportedOpacityText(m_fillOpacity));
        if (m_outlineOpacity != -1)
            write(STROKE_OPACITY, exportedOpacityText(m_outlineOpacity));
    }

    // Every attribute write changes the exported tree, and a node list of a
    // changed tree is built again on its next access: the copies are taken
    // out of the list once, before the first write.
    const QDomNodeList working = m_document->elementsByTagName(AdjustablePointTag);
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
    return DomWriter::toString(exported, 1, DomWriter::AttributeOrder::read(m_svgText));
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
    if (event->button() == Qt::LeftButton && flags().testFlag(QGraphicsItem::ItemIsMovable)
        && event->scenePos() != event->buttonDownScenePos(Qt::LeftButton))
        emit itemMoved();
}

void TinySvgItem::updateSvgItem()
{
    // The style kept from before a reset (none at construction) applies to
    // the new document unless its text declares a value of its own; the
    // new document carries no override yet, so every value is applied anew.
    QColor fill = m_fillColor;
    QColor outline = m_outlineColor;
    int width = m_outlineWidth;
    int fillOpacity = m_fillOpacity;
    int outlineOpacity = m_outlineOpacity;
    m_fillColor = QColor();
    m_outlineColor = QColor();
    m_outlineWidth = -1;
    m_fillOpacity = -1;
    m_outlineOpacity = -1;

    m_document = std::make_shared<SvgDocument>(m_svgText, m_timingModel);

    // Style declared on the root svg element applies to the whole shape, as
    // the text wrote it: read from the document's DOM, or from a parse of the
    // text where the load rewrote colours.
    QDomDocument declared;
    if (m_document->normalisedColours())
        QtCompat::setContent(declared, m_svgText);
    const QDomElement svg = m_document->normalisedColours()
        ? declared.elementsByTagName(QStringLiteral("svg")).item(0).toElement()
        : m_document->firstElement(QStringLiteral("svg"));
    if (!svg.isNull()) {
        const auto read = [&svg](const QString &name) { return svg.attribute(name); };
        if (const QString text = read(STROKE_WIDTH); !text.isEmpty())
            width = text.toInt(nullptr, 10);
        if (const QString text = read(FILL); !text.isEmpty())
            fill.setNamedColor(text);
        if (const QString text = read(FILL_OPACITY); !text.isEmpty())
            fillOpacity = readOpacity(text);
        if (const QString text = read(STROKE); !text.isEmpty())
            outline.setNamedColor(text);
        if (const QString text = read(STROKE_OPACITY); !text.isEmpty())
            outlineOpacity = readOpacity(text);
    }

    m_style = std::make_unique<StyleState>();
    StyleRegistry::registerStyleAttributes(
        *m_document, *m_style, {FILL, FILL_OPACITY, STROKE, STROKE_WIDTH, STROKE_OPACITY, PosXAttribute, PosYAttribute});
    GradientRecolourer::collectGradientStops(*m_document, *m_style);

    if (fill.isValid())
        setFillColor(fill);
    if (outline.isValid())
        setOutlineColor(outline);
    if (width != -1)
        setOutlineWidth(width);
    if (fillOpacity != -1)
        setFillOpacity(fillOpacity);
    if (outlineOpacity != -1)
        setOutlineOpacity(outlineOpacity);

    m_clipDocument = m_document->hasClipPath() && m_timingModel == TimingModel::Default
        ? m_document->buildClipDocument()
        : nullptr;
    // Renderers keep the document they loaded for the last frame: new ones for the new documents.
    m_frameRenderer = std::make_unique<FrameRenderer>();
    m_clipFrameRenderer = std::make_unique<FrameRenderer>();

    auto drawer = std::make_unique<CachedDrawer>([this](DrawContext *context) { drawFrame(context); });
    connect(drawer.get(), &CachedDrawer::paintNeeded, this, [this] { update(); });
    m_drawer = std::move(drawer);
}
