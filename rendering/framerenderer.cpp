#include "rendering/framerenderer.h"

#include "document/svgdocument.h"
#include "dom/svgnames.h"
#include "model/framemodel.h"
#include "rendering/frameanalysis.h"
#include "rendering/framereuse.h"
#include "rendering/framecompositor.h"
#include "rendering/markerlowering.h"
#include "rendering/painterframe.h"
#include "rendering/patternlowering.h"
#include "rendering/framesanitizer.h"
#include "rendering/renderersession.h"
#include "rendering/rendererstill.h"
#include "rendering/transformlayers.h"
#include "document/rendererreading.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace {

// The largest transform entry that a frame drawn in layers applies by the
// painter; larger ones are drawn from the whole frame, which the sanitiser checks.
constexpr double MaxLayerTransform = 1e6;

} // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::renderFrame(const SvgDocument &document, QPainter *painter, int time, bool composeClips)
{
    FrameRenderer().render(document, painter, time, composeClips);
}


void FrameRenderer::followTexts(const SvgDocument &document)
{
    if (m_textsGeneration == m_texts.generation())
        return;
    m_textsGeneration = m_texts.generation();
    m_verdict = m_texts.judgedOnce() ? Verdict::Unknown : Verdict::PerFrame;
    m_sanitized = FrameSanitizer::Verdict();
    if (!m_layers.isNull() || !m_layerRenderers.empty()) {
        m_layers = TransformLayers();
        m_layerRenderers.clear();
    }
    if (m_texts.layerable())
        buildLayers(document);
}

void FrameRenderer::buildLayers(const SvgDocument &document)
{
    QDomDocument &lowered = m_texts.lowered();
    m_layers = TransformLayers::build(lowered, m_texts.transformPlaces(), document.rect(),
                                      SvgDocument::savedIndent(lowered), m_texts.loweredOrder());
    for (const TransformLayers::Layer &layer : m_layers.layers()) {
        // Layers the sanitiser would change, or that a compositor may
        // draw (a clip), are drawn from the whole frame.
        QByteArray text = layer.text;
        if (!document.adjustablePoints().isEmpty())
            document.substituteAdjustablePoints(text);
        RendererSession renderer;
        if (FrameSanitizer::sanitize(text, 0) == text && !FrameCompositor::mayComposeAny(text)
            && !MarkerLowering::mayLower(text) && !PatternLowering::mayLower(text))
            renderer = RendererSession::load(text);
        if (!renderer) {
            m_layers = TransformLayers();
            m_layerRenderers.clear();
            return;
        }
        ++m_loads;
        renderer.setSize(document.rect());
        m_layerRenderers.push_back(std::move(renderer));
    }
}

bool FrameRenderer::drawLayers(const SvgDocument &document, QPainter *painter, int time)
{
    m_texts.writeTimelineValues(document, time);
    const QVector<QDomElement> &places = m_texts.transformPlaces();
    QVector<QTransform> transforms;
    transforms.reserve(places.size());
    for (const QDomElement &element : places) {
        QByteArray text = element.attribute(SvgNames::TransformAttribute).toUtf8();
        if (!document.adjustablePoints().isEmpty())
            document.substituteAdjustablePoints(text);
        const QTransform transform = RendererReading::readTransformList(QString::fromUtf8(text));
        // Transforms the sanitiser would look at twice take the whole frame's way.
        if (!(RendererReading::magnitude(transform) <= MaxLayerTransform))
            return false;
        transforms.append(transform);
    }
    const QTransform base = painter->worldTransform();
    for (int i = 0; i < m_layers.layers().size(); ++i) {
        const TransformLayers::Layer &layer = m_layers.layers().at(i);
        painter->save();
        if (layer.element >= 0)
            painter->setWorldTransform(TransformLayers::layerTransform(layer, transforms.at(layer.element), base));
        m_layerRenderers.at(i).draw(painter, document.rect());
        painter->restore();
    }
    return true;
}


bool FrameRenderer::drawDirect(const SvgDocument &document, QPainter *painter, int time, bool composeClips)
{
    PainterFrame *frame = m_texts.painterFrame(document, time);
    followTexts(document);
    // Opacity over overlapping parts is what the compositors compose in layers here.
    if (frame && composeClips && frame->layersOpacity())
        return false;
    // The text path's verdict on an earlier frame of this generation says
    // the sanitiser leaves these frames as they are, their transforms
    // checked again; and the renderer loaded that frame (a text it rejects
    // draws nothing).
    if (!frame || m_verdict != Verdict::Clean || (!m_renderer && !m_composedLoads) || time >= m_sanitized.until
        || !transformsStillFit(document))
        return false;
    // Renderer animations that end are live before their end: a time with
    // more of them live than the verdict's frame is judged again.
    const auto &ending = document.endingRendererAnimations();
    if (!ending.isEmpty()) {
        const auto liveAt = [&ending](int t) {
            return std::count_if(ending.cbegin(), ending.cend(),
                                 [t](const SvgDocument::EndingRendererAnimation &a) { return t < a.end; });
        };
        if (liveAt(time) > liveAt(m_verdictTime))
            return false;
    }
    if (!frame->draw(painter, document.rect()))
        return false;
    ++m_directDraws;
    return true;
}

bool FrameRenderer::transformsStillFit(const SvgDocument &document)
{
    const QVector<int> &indices = m_texts.transformIndices();
    if (indices.isEmpty())
        return true;
    if (!m_sanitized.analysis)
        return false;
    for (int i = 0; i < indices.size(); ++i) {
        if (indices.at(i) < 0)
            return false;
        // The attribute as the frame text holds it, point references replaced.
        const QByteArray value = document.substituted(m_texts.transformText(i).toUtf8());
        m_sanitized.analysis->setTransform(indices.at(i), QString::fromUtf8(value));
    }
    return !m_sanitized.analysis->recheckTransforms();
}

void FrameRenderer::render(const SvgDocument &document, QPainter *painter, int time, bool composeClips)
{
    m_drawnTime.reset();
    // Frames that only turn, move or scale a few elements: their layers were
    // parsed once, and the painter applies the transforms.
    const FrameModel &model = FrameModel::of(document);
    if (model.composition() == FrameModel::Composition::Timeline) {
        m_texts.prepareTimeline(document);
        followTexts(document);
        if (!m_layers.isNull() && drawLayers(document, painter, time))
            return;
    }
    // Frames the painter draws from what was built once: no text written, nothing parsed.
    if (m_directDrawing && drawDirect(document, painter, time, composeClips))
        return;
    const QByteArray frame = m_texts.frameText(document, time);
    followTexts(document);
    const QRectF rect = document.rect();
    const int rendererDuration = document.rendererDuration();
    // A still text (RendererStill) reads the same at any clock: its clock
    // only starts.
    bool still = false;
    const auto prepare = [&](RendererSession &renderer) {
        renderer.setSize(rect);
        if (still)
            renderer.restart();
        else
            renderer.seek(time, rendererDuration);
    };

    // The same frame text as last time (a still document, one animated only
    // by the renderer's own animations, a frozen end): only the clock moves.
    // A renderer document of a still text stands for its time only.
    const bool sameFrame = m_renderer && !m_textStill && frame == m_frame && rect == m_rect && !composeClips;
    // Read only when a frame repeats: most changing frames never do.
    if (sameFrame && !m_reusableKnown) {
        m_intervals = FrameReuse::rendererIntervals(m_text);
        m_reusableKnown = true;
    }
    // No animation has reached its end, in this draw or one before, and
    // each has begun by this time or was never drawn past its begin. The
    // renderer reads the wall clock when it draws, a little after its clock
    // was set: a draw close before a begin or an end may already be past it.
    constexpr double WallClockMargin = 100;
    const auto unaffected = [this, time](const RendererReading::AnimationTiming &interval) {
        return time < interval.end - WallClockMargin && m_latestDrawn < interval.end - WallClockMargin
            && (time >= interval.begin || m_latestDrawn < interval.begin - WallClockMargin);
    };
    if (sameFrame && std::all_of(m_intervals.cbegin(), m_intervals.cend(), unaffected)) {
        prepare(m_renderer);
        m_renderer.draw(painter, rect);
        m_latestDrawn = std::max(m_latestDrawn, time);
        m_drawnTime = time;
        return;
    }
    const QRectF drawnRect = m_rect;
    m_frame = frame;
    m_rect = rect;

    // Each text is loaded from its own bytes: a reader shared with the
    // document would stop at a nested svg's end tag.
    const auto load = [&](const QByteArray &text) {
        ++m_loads;
        return RendererSession::load(text);
    };
    // The frame's bytes, lowered and with the renderer's known faults
    // neutralised. When what changes from frame to frame is nothing the
    // sanitiser reads, its verdict on one frame holds for the others.
    QByteArray text;
    // A frame with renderer animations is made still at its time below; the
    // verdict holds for it while no renderer animation is live that was not
    // when it was taken (what the sanitiser drops of them depends on the
    // time only past the verdict's end).
    const bool rendererAnimated = model.rendererAnimates() && RendererStill::mayAnimate(frame);
    const int liveAnimations = rendererAnimated ? FrameReuse::rendererAnimationCount(frame) : 0;
    if (m_verdict == Verdict::Clean && liveAnimations > m_verdictAnimations) {
        // Renderer animations live that were not when the verdict was
        // taken: it is taken again.
        m_verdict = Verdict::Unknown;
        m_sanitized = FrameSanitizer::Verdict();
    }
    if (m_verdict == Verdict::Clean && time < m_sanitized.until && transformsStillFit(document)) {
        text = frame;
    } else if (rendererAnimated && m_verdict != Verdict::Unknown) {
        // The same frame at another time (a renderer animation plays on)
        // is sanitised alike up to the verdict's end.
        if (frame != m_animatedFrame || time >= m_animatedUntil) {
            FrameSanitizer::Verdict verdict;
            m_animatedSanitized = FrameSanitizer::sanitize(frame, time, verdict);
            m_animatedFrame = frame;
            m_animatedUntil = verdict.until;
        }
        text = m_animatedSanitized;
    } else if (m_verdict != Verdict::Unknown) {
        text = FrameSanitizer::sanitize(frame, time);
    } else {
        text = FrameSanitizer::sanitize(frame, time, m_sanitized);
        if (text != frame)
            m_verdict = Verdict::PerFrame;
        else
            m_verdict = Verdict::Clean;
        m_verdictAnimations = liveAnimations;
        m_verdictTime = time;
        // The analysis is kept only to check the transforms again.
        if (m_verdict != Verdict::Clean || m_texts.transformIndices().isEmpty())
            m_sanitized.analysis.reset();
        else if (m_sanitized.analysis)
            m_sanitized.analysis->keepTransformChecksOnly();
    }
    // The renderer reads the wall clock at every node it draws, so the
    // animations it plays itself are made still at this time: the picture
    // depends on the time alone.
    bool drawOnce = false;
    if (rendererAnimated && RendererStill::mayAnimate(text)) {
        const RendererStill::BytesResult result = RendererStill::write(text, time);
        if (result.changed) {
            text = result.text;
            still = true;
            drawOnce = result.runningColour;
        }
    }
    // Markers and pattern fills, in the browser model: written out as groups
    // Qt draws (MarkerLowering, PatternLowering).
    if (model.composition() == FrameModel::Composition::Timeline) {
        if (MarkerLowering::mayLower(text))
            text = MarkerLowering::lower(text);
        if (PatternLowering::mayLower(text))
            text = PatternLowering::lower(text);
    }
    // The same still as last time (frozen ends, a repeated moment): drawn
    // again unless a colour animation in it has finished at the last draw.
    if (still && m_textStill && !m_drawOnce && !composeClips && m_renderer && text == m_text && rect == drawnRect) {
        m_renderer.restart();
        m_renderer.draw(painter, rect);
        m_drawnTime = time;
        return;
    }
    m_renderer = RendererSession();
    m_textStill = still;
    m_drawOnce = drawOnce;
    // What Qt's renderer cannot draw from one text is composed of layers.
    const auto drawLayer = [&](const QByteArray &layer, QPainter *target) {
        if (RendererSession renderer = load(layer)) {
            prepare(renderer);
            renderer.draw(target, rect);
        }
    };
    if (composeClips && FrameCompositor::compose(text, painter, rect, drawLayer)) {
        // The painter's frames stand for a text the renderer loads: a
        // composed one is loaded whole once per generation to know.
        if (m_composedGeneration != m_textsGeneration && m_directDrawing && m_verdict == Verdict::Clean
            && m_texts.hasPainterFrame()) {
            m_composedGeneration = m_textsGeneration;
            m_composedLoads = bool(load(text));
        }
        return;
    }
    m_composedLoads = false;
    m_renderer = load(text);
    m_text = text;
    m_reusableKnown = false;
    m_latestDrawn = time;
    if (m_renderer) {
        prepare(m_renderer);
        m_renderer.draw(painter, rect);
        m_drawnTime = time;
    }
}

bool FrameRenderer::repeatsLastDraw(const SvgDocument &document, int time)
{
    return m_drawnTime == time && m_renderer && document.rect() == m_rect && frameText(document, time) == m_frame;
}
