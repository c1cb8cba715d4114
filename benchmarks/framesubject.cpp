#include "framesubject.h"

#include "rendering/framerenderer.h"
#include "rendering/framesanitizer.h"
#include "rendering/rendererstill.h"

#include "document/framecomposer.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// Larger documents would time the allocation and clearing of a huge image.
constexpr qint64 MaxPixels = qint64(4096) * 4096;

// The latest moment sampled: documents that animate forever report very long
// durations, and their first half minute is as representative as any.
constexpr int MaxSampledTime = 30000;

} // namespace

FrameSubject::FrameSubject(const QString &text, int timeCount, TimingModel model)
    : m_document(DocumentLoader::share(text, model))
    , m_renderer(std::make_unique<FrameRenderer>())
    , m_rect(m_document->rect())
{
    const QSize size = makeImage().size();
    if (m_rect.isEmpty() || size.isEmpty()) {
        m_reason = QStringLiteral("the renderer rejects the document or it has no view box");
        return;
    }
    if (qint64(size.width()) * size.height() > MaxPixels) {
        m_reason = QStringLiteral("the document rectangle is too large to time sensibly");
        return;
    }

    const int span = std::clamp(m_document->duration(), 0, MaxSampledTime);
    const int count = span > 0 ? std::max(1, timeCount) : 1;
    for (int i = 0; i < count; ++i) {
        // Odd multiples of span / (2 count): mid-points of equal slices, away
        // from the exact begin and end times that documents like to use.
        const int t = static_cast<int>(qint64(span) * (2 * i + 1) / (2 * count));
        QByteArray bytes;
        if (model == TimingModel::Browser) {
            bytes = m_renderer->composedFrame(*m_document, t);
        } else {
            if (m_document->hasAnimation())
                FrameComposer::composeFrame(*m_document, t);
            bytes = m_document->source();
            if (!m_document->adjustablePoints().isEmpty())
                m_document->substituteAdjustablePoints(bytes);
        }
        QSvgRenderer check;
        check.setFramesPerSecond(0);
        if (!check.load(bytes) || !check.isValid()) {
            m_reason = QStringLiteral("the renderer rejects the composed frame at %1 ms").arg(t);
            return;
        }
        m_times.append(t);
        // The bytes the renderer is given: lowered and sanitised, so that the
        // floor draws what tinysvg draws (a symbol's uses, for one), and with
        // the renderer's own animations held at the time, as tinysvg holds
        // them (drawn on the renderer's own clock they would show their
        // first moment, which may be cheaper or dearer to draw).
        QByteArray composed = FrameSanitizer::sanitize(bytes, t);
        if (model != TimingModel::Browser && RendererStill::mayAnimate(composed))
            composed = RendererStill::write(composed, t).text;
        m_composed.append(composed);
    }
}

FrameSubject::~FrameSubject() = default;

QImage FrameSubject::makeImage() const
{
    QImage image(static_cast<int>(m_rect.width()), static_cast<int>(m_rect.height()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void FrameSubject::drawFrame(QImage &image, int index) const
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // One renderer across frames, as an item keeps it.
    m_renderer->render(*m_document, &painter, m_times.at(index));
}

void FrameSubject::drawFloor(QImage &image, int index) const
{
    image.fill(Qt::transparent);
    // Frames per second 0: no repaint timer for documents that the renderer
    // animates itself; drawing is unaffected.
    QSvgRenderer renderer;
    renderer.setFramesPerSecond(0);
    renderer.load(m_composed.at(index));
    QPainter painter(&image);
    renderer.render(&painter, m_rect);
}

int FrameSubject::rendererLoads() const
{
    return m_renderer->loads();
}

void FrameSubject::drawLoaded(QImage &image, int index) const
{
    if (m_loaded.isEmpty())
        m_loaded.resize(m_composed.size());
    std::shared_ptr<QSvgRenderer> &renderer = m_loaded[index];
    if (!renderer) {
        renderer = std::make_shared<QSvgRenderer>();
        renderer->setFramesPerSecond(0);
        renderer->load(m_composed.at(index));
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer->render(&painter, m_rect);
}
