/*
 * Plays an SVG shape in a Qt Quick item and keeps its current frame as an image that paint()
 * merely copies. A changed style or clock is stored here, passed to the loaded item if there is
 * one, and followed by refresh(), which renders only when needed. load() makes the item anew from
 * the stored values, so they outlive it. The timer drives tick(), which moves the clock through
 * setTime(). Whatever may change running, the status or the playback's length has to be followed
 * by updateTimer().
 */
#include "animatedsvg.h"

#include <tinysvg/tinysvgitem.h>
#include <tinysvg/tinysvgsource.h>

#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

// The wall clock is read about once a display frame; a frame is drawn only
// when its text differs from the last one's.
constexpr int TickInterval = 16;

// Maps an opacity of 0 to 1 onto a byte, rounding to the nearest: 0.5 gives 127.5, so 128. Values
// above 1 end at 255.
int toByteOpacity(qreal opacity)
{
    return std::clamp(static_cast<int>(std::lround(opacity * 255.0)), 0, 255);
}

} // namespace

AnimatedSvg::AnimatedSvg(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    m_timer.setInterval(TickInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedSvg::tick);
}

AnimatedSvg::~AnimatedSvg() = default;

void AnimatedSvg::setSource(const QUrl &source)
{
    // The same URL is loaded again if setSvg() has replaced it meanwhile: the stored m_source is
    // still equal then, but m_fromSource is false. setSvg() has the mirrored test.
    if (source == m_source && m_fromSource)
        return;
    m_source = source;
    m_fromSource = true;
    emit sourceChanged();
    load();
}

void AnimatedSvg::setSvg(const QString &svg)
{
    if (svg == m_svg && !m_fromSource)
        return;
    m_svg = svg;
    m_fromSource = false;
    emit svgChanged();
    load();
}

void AnimatedSvg::setTimingModel(Timing timing)
{
    if (timing == m_timing)
        return;
    m_timing = timing;
    emit timingModelChanged();
    // The model is handed to the item's constructor, so a change takes a new item.
    load();
}

void AnimatedSvg::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    // The clock goes back before runningChanged() is emitted, so handlers already see time 0. The
    // test for an end above 0 matters for a shape without a playback length: its end of 0 would
    // count as reached and its clock would be reset.
    if (running) {
        m_loopsPlayed = 0;
        // A playback that ran to its end starts again.
        if (playbackEndTime() > 0 && m_time >= playbackEndTime())
            setTime(0);
    }
    emit runningChanged();
    updateTimer();
}

void AnimatedSvg::setTime(int time)
{
    if (time == m_time)
        return;
    m_time = time;
    if (m_item)
        m_item->setCurrentTime(time);
    emit timeChanged();
    // Called for each clock step, yet cheap on the drawing side: without force, refresh() renders
    // only if the frame text differs.
    refresh();
}

void AnimatedSvg::setSpeed(qreal speed)
{
    if (speed == m_speed || !std::isfinite(speed))
        return;
    m_speed = speed;
    if (m_item)
        m_item->setAnimationSpeed(speed);
    emit speedChanged();
    emit playbackChanged();
    refresh();
    // The playback's end may have moved to or from 0, which decides whether the timer runs.
    updateTimer();
}

void AnimatedSvg::setLoops(int loops)
{
    if (loops == m_loops)
        return;
    m_loops = loops;
    m_loopsPlayed = 0;
    emit loopsChanged();
}

void AnimatedSvg::setDuration(int duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    if (m_item)
        m_item->setDuration(duration);
    emit durationChanged();
    emit playbackChanged();
    refresh();
    updateTimer();
}

int AnimatedSvg::playbackEndTime() const
{
    return m_item ? m_item->playbackEndTime() : 0;
}

void AnimatedSvg::setFillColor(const QColor &color)
{
    if (color == m_fillColor)
        return;
    const bool cleared = !color.isValid();
    m_fillColor = color;
    if (cleared)
        load(); // a loaded item cannot forget an override: it is made anew
    else if (m_item)
        m_item->setFillColor(color);
    emit styleChanged();
    refresh();
}

void AnimatedSvg::setFillOpacity(qreal opacity)
{
    if (opacity == m_fillOpacity || !std::isfinite(opacity))
        return;
    m_fillOpacity = opacity;
    // A negative value means no override. The reload drops the old one, because applyStyle()
    // passes on only opacities from 0 up.
    if (opacity < 0)
        load();
    else if (m_item)
        m_item->setFillOpacity(toByteOpacity(opacity));
    emit styleChanged();
    refresh();
}

void AnimatedSvg::setOutlineColor(const QColor &color)
{
    if (color == m_outlineColor)
        return;
    const bool cleared = !color.isValid();
    m_outlineColor = color;
    if (cleared)
        load();
    else if (m_item)
        m_item->setOutlineColor(color);
    emit styleChanged();
    refresh();
}

void AnimatedSvg::setOutlineOpacity(qreal opacity)
{
    if (opacity == m_outlineOpacity || !std::isfinite(opacity))
        return;
    m_outlineOpacity = opacity;
    if (opacity < 0)
        load();
    else if (m_item)
        m_item->setOutlineOpacity(toByteOpacity(opacity));
    emit styleChanged();
    refresh();
}

void AnimatedSvg::setOutlineWidth(int width)
{
    if (width == m_outlineWidth)
        return;
    m_outlineWidth = width;
    // Zero and negative widths both stand for no override, matching the test in applyStyle().
    if (width <= 0)
        load();
    else if (m_item)
        m_item->setOutlineWidth(width);
    emit styleChanged();
    refresh();
}

QVariantList AnimatedSvg::points() const
{
    QVariantList list;
    const int count = m_item ? m_item->adjustablePointCount() : 0;
    for (int index = 0; index < count; ++index) {
        const QPointF position = m_item->adjustablePointPos(index);
        list.append(QVariantMap{{QStringLiteral("index"), index},
                                {QStringLiteral("id"), m_item->adjustablePointId(index)},
                                {QStringLiteral("x"), position.x()},
                                {QStringLiteral("y"), position.y()},
                                {QStringLiteral("bounds"), m_item->adjustablePointBounds(index)}});
    }
    return list;
}

AnimatedSvg::Status AnimatedSvg::status() const
{
    if (!m_item)
        return Null;
    return m_item->loadVerdict().isLoaded() ? Ready : Error;
}

QString AnimatedSvg::errorString() const
{
    return m_item ? m_item->loadVerdict().message(m_sourceName) : QString();
}

QVariantList AnimatedSvg::diagnostics() const
{
    // The list is built on the first read and kept in mutable members; load() clears both, so a
    // new item's diagnostics are read afresh.
    if (m_item && !m_diagnosticsRead) {
        for (const TinySvgDiagnostic &diagnostic : m_item->diagnostics()) {
            m_diagnostics.append(QVariantMap{{QStringLiteral("code"), diagnostic.code},
                                             {QStringLiteral("line"), diagnostic.line},
                                             {QStringLiteral("column"), diagnostic.column},
                                             {QStringLiteral("message"), diagnostic.message}});
        }
        m_diagnosticsRead = true;
    }
    return m_diagnostics;
}

QRectF AnimatedSvg::documentRect() const
{
    return m_item ? m_item->boundingRect() : QRectF();
}

int AnimatedSvg::pointIndex(const QString &id) const
{
    return m_item ? m_item->adjustablePointIndex(id) : -1;
}

bool AnimatedSvg::setPointPosition(const QVariant &indexOrId, const QPointF &position)
{
    if (!m_item)
        return false;
    // A string is always looked up as an id, even if it holds digits: "2" is the point with that
    // id, not the point at index 2.
    const int index = indexOrId.typeId() == QMetaType::QString ? m_item->adjustablePointIndex(indexOrId.toString())
                                                                 : indexOrId.toInt();
    // An unknown id arrives here as -1. A point with an empty id is refused as well, though its
    // index is in range.
    if (index < 0 || index >= m_item->adjustablePointCount() || m_item->adjustablePointId(index).isEmpty())
        return false;
    m_item->setAdjustablePointPos(index, position);
    emit pointsChanged();
    refresh();
    return true;
}

QPointF AnimatedSvg::mapToDocument(const QPointF &point) const
{
    const QRectF fitted = fittedRect();
    const QRectF document = documentRect();
    if (fitted.isEmpty())
        return document.topLeft();
    // fittedRect() keeps the aspect ratio, so the ratio of the widths serves both axes. With a 100
    // x 50 document at the origin in a 200 x 200 item, the fitted rectangle is 200 x 100 at (0,
    // 50), and the item's centre (100, 100) maps to (50, 25).
    return document.topLeft() + (point - fitted.topLeft()) * (document.width() / fitted.width());
}

QPointF AnimatedSvg::mapFromDocument(const QPointF &point) const
{
    const QRectF fitted = fittedRect();
    const QRectF document = documentRect();
    if (fitted.isEmpty())
        return fitted.topLeft();
    // The division cannot meet a zero width: fittedRect() is empty whenever the document is, and
    // that case has returned above.
    return fitted.topLeft() + (point - document.topLeft()) * (fitted.width() / document.width());
}

void AnimatedSvg::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(fittedRect(), m_image);
}

void AnimatedSvg::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void AnimatedSvg::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item leaves its pixels as they are; only a new size needs a new image.
    if (newGeometry.size() != oldGeometry.size())
        refresh(true);
}

void AnimatedSvg::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // A scene change counts too, because refresh() takes the pixel ratio from the window.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        refresh(true);
}

void AnimatedSvg::load()
{
    // While QML is still setting properties, the setters only store them; componentComplete() then
    // loads once with all of them.
    if (!isComponentComplete())
        return;
    const TimingModel model = m_timing == Browser ? TimingModel::Browser : TimingModel::Default;
    m_item.reset();
    if (m_fromSource && !m_source.isEmpty()) {
        const QQmlContext *context = qmlContext(this);
        // A relative URL is resolved against the QML context; an object without a context uses it
        // as given.
        const QUrl url = context ? context->resolvedUrl(m_source) : m_source;
        const QString path = QQmlFile::urlToLocalFileOrQrc(url);
        m_sourceName = m_source.toString();
        // A remote URL is not fetched: it reads as a file that is not there.
        m_item = std::make_unique<TinySvgItem>(TinySvgSource::fromFile(path.isEmpty() ? url.toString() : path), model);
    } else if (!m_fromSource && !m_svg.isEmpty()) {
        m_sourceName = QStringLiteral("the svg text");
        m_item = std::make_unique<TinySvgItem>(m_svg, model);
    }
    m_diagnostics.clear();
    m_diagnosticsRead = false;
    if (m_item) {
        // The new item knows nothing of the former one's state, so clock, speed, duration and
        // style are handed over before anything is read or drawn from it.
        m_item->setCurrentTime(m_time);
        m_item->setAnimationSpeed(m_speed);
        m_item->setDuration(m_duration);
        applyStyle();
        const QRectF rect = m_item->boundingRect();
        setImplicitSize(rect.width(), rect.height());
    } else {
        setImplicitSize(0, 0);
    }
    // Emitted after the item is set up, since handlers read the status, points and playback end
    // straight from it.
    emit statusChanged();
    emit pointsChanged();
    emit playbackChanged();
    refresh(true);
    updateTimer();
}

// Requires m_item. Unset overrides are skipped, which leaves the shape's own values in place.
void AnimatedSvg::applyStyle()
{
    if (m_fillColor.isValid())
        m_item->setFillColor(m_fillColor);
    if (m_fillOpacity >= 0)
        m_item->setFillOpacity(toByteOpacity(m_fillOpacity));
    if (m_outlineColor.isValid())
        m_item->setOutlineColor(m_outlineColor);
    if (m_outlineOpacity >= 0)
        m_item->setOutlineOpacity(toByteOpacity(m_outlineOpacity));
    if (m_outlineWidth > 0)
        m_item->setOutlineWidth(m_outlineWidth);
}

void AnimatedSvg::tick()
{
    // The step is the time measured since the last tick, not the nominal interval, so late ticks
    // do not slow the playback.
    const qint64 elapsed = m_clock.restart();
    const int end = playbackEndTime();
    qint64 next = static_cast<qint64>(m_time) + elapsed;
    // With an end of 1000, a clock at 990 and 25 ms elapsed, next is 1015: the playback wraps to
    // 15, keeping the overshoot. With loops at 2, the first arrival wraps and the second stops.
    if (end > 0 && next >= end) {
        ++m_loopsPlayed;
        if (m_loops == Infinite || m_loopsPlayed < m_loops) {
            next %= end;
        } else {
            // The clock is left exactly at the end, which is how setRunning() later recognises a
            // finished playback and starts it from 0.
            setTime(end);
            setRunning(false);
            return;
        }
    }
    setTime(static_cast<int>(std::min<qint64>(next, std::numeric_limits<int>::max())));
}

void AnimatedSvg::updateTimer()
{
    // A shape whose playback has no length shows one frame: the clock stays.
    if (m_running && status() == Ready && playbackEndTime() > 0) {
        // A running clock is left alone: starting it again would lose the time since the last
        // tick. On a fresh start it begins at zero, so a pause is not counted as playback.
        if (!m_timer.isActive()) {
            m_clock.start();
            m_timer.start();
        }
    } else {
        m_timer.stop();
    }
}

void AnimatedSvg::refresh(bool force)
{
    if (!isComponentComplete())
        return;
    // Without a drawable shape the old image is dropped, and a repaint is asked for only if there
    // was one.
    if (status() != Ready) {
        if (!m_image.isNull()) {
            m_image = QImage();
            m_drawnFrame.clear();
            update();
        }
        return;
    }
    const QString frame = m_item->frameSvg(m_time);
    // The text comparison cannot notice a new item size or pixel ratio, so callers reacting to
    // those pass force.
    if (!force && frame == m_drawnFrame && !m_image.isNull())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rendered in device pixels to stay sharp: a fitted 200 x 100 at ratio 1.5 gives a 300 x 150
    // image.
    const QSize pixels = (fittedRect().size() * ratio).toSize();
    m_image = pixels.isEmpty() ? QImage() : m_item->renderFrame(m_time, pixels);
    m_image.setDevicePixelRatio(ratio);
    m_drawnFrame = frame;
    ++m_renderCount;
    emit renderCountChanged();
    update();
}

QRectF AnimatedSvg::fittedRect() const
{
    const QRectF document = documentRect();
    if (document.isEmpty() || width() <= 0 || height() <= 0)
        return QRectF();
    // The smaller ratio makes the whole document fit, and the space left on the other axis is
    // halved to centre it.
    const qreal scale = std::min(width() / document.width(), height() / document.height());
    const QSizeF size = document.size() * scale;
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}
