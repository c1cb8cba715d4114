#include "rendering/framerenderer.h"

#include "attributes/animatableattribute.h"
#include "document/clockvalue.h"
#include "dom/domwriter.h"
#include "document/browsercomposer.h"
#include "document/framecomposer.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "model/documentframes.h"
#include "model/framemodel.h"
#include "rendering/browserlowering.h"
#include "rendering/textlowering.h"
#include "rendering/frameanalysis.h"
#include "rendering/framelowering.h"
#include "rendering/framereuse.h"
#include "rendering/frametemplate.h"
#include "rendering/framecompositor.h"
#include "rendering/markerlowering.h"
#include "rendering/patternlowering.h"
#include "rendering/framesanitizer.h"
#include "rendering/renderersession.h"
#include "rendering/rendererstill.h"
#include "rendering/transformlayers.h"
#include "document/rendererreading.h"

#include <QPainter>
#include <QRectF>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <memory>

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

QByteArray FrameRenderer::composedFrame(const SvgDocument &document, int time)
{
    const FrameModel &model = FrameModel::of(document);
    if (!m_frames || m_framesModel != &model) {
        m_frames = model.frames();
        m_framesModel = &model;
    }
    return m_frames->text(document, time);
}

QByteArray FrameRenderer::frameText(const SvgDocument &document, int time)
{
    // The same moment of the same document again (a paused clock, a repaint
    // of the scene): the text composed for it last time. Every edit replaces
    // the structure source or moves points.
    if (time == m_composedTime && !m_composedFrame.isNull() && m_composedRevision == document.structureRevision()
        && m_composedPointMoves == document.pointMoves())
        return m_composedFrame;
    QByteArray frame = FrameModel::of(document).composition() == FrameModel::Composition::Timeline
        ? browserFrameText(document, time)
        : composeFrameText(document, time);
    // Composing may have written edits: the key is read after it.
    m_composedRevision = document.structureRevision();
    m_composedPointMoves = document.pointMoves();
    m_composedTime = time;
    m_composedFrame = frame;
    return frame;
}

QByteArray FrameRenderer::composeFrameText(const SvgDocument &document, int time)
{
    // A copy of the document lowered once after each change of the document,
    // and the places of its animated values in it: a frame writes only the
    // values, with no lowering, parse or walk of its own. Moved points only
    // write their coordinates into it.
    const quint64 structure = document.structureRevision();
    if (m_loweredRevision == structure && m_pointMoves != document.pointMoves() && !followPoints(document))
        m_loweredRevision = 0;
    if (m_loweredRevision != structure) {
        m_loweredRevision = structure;
        m_pointMoves = document.pointMoves();
        m_lowered = QDomDocument();
        m_template = FrameTemplate();
        m_verdict = Verdict::PerFrame;
        m_pointPlaces.clear();
        m_pointsFollow = false;
        m_transformTexts.clear();
        forgetWrittenFrames();
        m_lowered = document.domCopy();
        if (FrameReuse::animatesLoweredAttribute(document, m_lowered)) {
            m_lowered = QDomDocument();
        } else {
            m_pointPlaces = FrameReuse::pointElements(document, m_lowered);
            const int points = m_lowered.elementsByTagName(AdjustablePointTag).size();
            m_targets = FrameComposer::resolve(document, m_lowered);
            m_loweredChanged = !FrameLowering::lower(m_lowered).isEmpty();
            m_pointsFollow = !m_loweredChanged || FrameReuse::keepsPoints(m_lowered, m_pointPlaces, points);
            m_loweredOrder = document.sourceAttributeOrder();
            m_template = FrameTemplate(m_lowered, document, m_targets, m_pointPlaces,
                                       SvgDocument::savedIndent(m_lowered), m_loweredOrder);
            m_transformPlaces.clear();
            m_transformGroups.clear();
            const FrameReuse::ValuesRead read =
                FrameReuse::valuesReadByTheAnalysis(document, m_targets, m_transformPlaces, m_transformGroups);
            if (read != FrameReuse::ValuesRead::More)
                m_verdict = Verdict::Unknown;
            // Transforms that carry a point's coordinates are checked again
            // like animated ones; references anywhere else the sanitiser
            // reads make it judge the frames after a move anew.
            m_pointsReachAnalysis = false;
            if (!m_pointPlaces.isEmpty()) {
                QVector<QDomElement> carriers;
                const FrameReuse::ValuesRead reached = FrameReuse::referencesReadByTheAnalysis(m_lowered, carriers);
                m_pointsReachAnalysis = reached == FrameReuse::ValuesRead::More;
                for (const QDomElement &carrier : qAsConst(carriers)) {
                    if (!m_transformPlaces.contains(carrier)) {
                        m_transformPlaces.append(carrier);
                        m_transformGroups.append(-1);
                    }
                }
            }
            m_transformIndices = FrameReuse::elementIndices(m_lowered, m_transformPlaces);
            m_sanitized = FrameSanitizer::Verdict();
            if (!m_template.isNull())
                keepTemplateOnly();
        }
        m_firstVerdict = m_verdict;
    }
    if (!lowersOnce())
        return composedFrame(document, time);
    // The template writes the values into its places; without one, into the lowered DOM.
    m_loweredChanged = (m_template.isNull() ? FrameComposer::compose(document, m_targets, time)
                                            : FrameComposer::compose(document, m_targets, time, m_template))
        || m_loweredChanged;
    if (!m_loweredChanged) {
        // Nothing written, nothing lowered: the source itself, its points replaced once.
        if (m_sourceFrame.isNull())
            m_sourceFrame = document.substituted(document.source());
        return m_sourceFrame;
    }
    return loweredText(document);
}

QByteArray FrameRenderer::loweredText(const SvgDocument &document)
{
    // The values of the frame before give its frame again (a still moment,
    // a frozen end, a value that holds): the points are not replaced anew,
    // and one copy of the bytes is kept. A template that counts its changes
    // tells so without writing the text.
    const qint64 revision = m_template.isNull() ? -1 : m_template.revision();
    if (revision >= 0 && !m_writtenFrame.isNull() && revision == m_writtenRevision)
        return m_writtenFrame;
    // Only the animated values are written: the rest of the text was written once.
    QByteArray text = m_template.isNull()
        ? DomWriter::toString(m_lowered, SvgDocument::savedIndent(m_lowered), m_loweredOrder).toUtf8()
        : m_template.text();
    if (revision < 0 && !m_writtenFrame.isNull() && text == m_writtenText)
        return m_writtenFrame;
    text.squeeze(); // kept: the text was reserved for longer values
    QByteArray frame = text;
    if (!document.adjustablePoints().isEmpty())
        document.substituteAdjustablePoints(frame);
    m_writtenText = revision < 0 ? text : QByteArray();
    m_writtenRevision = revision;
    m_writtenFrame = frame;
    return frame;
}

void FrameRenderer::keepTemplateOnly()
{
    // What the frames need of the lowered DOM is in the template now, and
    // in the texts of the transforms that the sanitiser checks again: the
    // DOM and every handle into it go.
    m_transformTexts.clear();
    for (int i = 0; i < m_transformPlaces.size(); ++i)
        m_transformTexts.append(m_transformGroups.at(i) < 0
                                    ? m_transformPlaces.at(i).attribute(SvgNames::TransformAttribute)
                                    : QString());
    m_transformPlaces.clear();
    m_pointPlaces.clear();
    std::fill(m_targets.nodes.begin(), m_targets.nodes.end(), QDomNode());
    std::fill(m_targets.rendererAnimations.begin(), m_targets.rendererAnimations.end(), QDomNode());
    m_lowered = QDomDocument();
    m_loweredOrder = DomWriter::AttributeOrder();
}

bool FrameRenderer::followPoints(const SvgDocument &document)
{
    if (!lowersOnce()) {
        // Each frame is the model's composition, which follows the points itself.
        m_pointMoves = document.pointMoves();
        return true;
    }
    if (!m_pointsFollow || m_template.isNull())
        return false;
    const QVector<QDomElement> moved = FrameReuse::pointElements(document, document.dom());
    for (int i = 0; i < moved.size(); ++i) {
        if (moved.at(i).isNull())
            return false;
        m_template.setPoint(i, moved.at(i).attribute(PosXAttribute), moved.at(i).attribute(PosYAttribute));
    }
    m_pointMoves = document.pointMoves();
    // From now on the template writes the frames, the source no longer.
    m_loweredChanged = true;
    if (m_pointsReachAnalysis) {
        // The coordinates reach what the sanitiser reads: its verdict is taken anew.
        m_verdict = m_firstVerdict;
        m_sanitized = FrameSanitizer::Verdict();
    }
    return true;
}

void FrameRenderer::forgetWrittenFrames()
{
    m_writtenText.clear();
    m_writtenRevision = -1;
    m_writtenFrame = QByteArray();
    m_sourceFrame = QByteArray();
}

void FrameRenderer::prepareBrowserFrames(const SvgDocument &document)
{
    // As for the default model: a frame DOM prepared and lowered once per
    // change of the document, and a template of its text with the animated
    // attributes left open.
    const BrowserComposer *composer = document.browserComposer();
    if (m_loweredRevision != document.revision()) {
        m_loweredRevision = document.revision();
        m_lowered = QDomDocument();
        m_template = FrameTemplate();
        m_targets = FrameComposer::Targets();
        m_verdict = Verdict::PerFrame;
        m_transformGroups.clear();
        m_transformTexts.clear();
        m_layers = TransformLayers();
        m_layerRenderers.clear();
        forgetWrittenFrames();
        const QVector<QPair<QString, QString>> animated = composer->animatedAttributes();
        const bool lowered = std::any_of(animated.cbegin(), animated.cend(), [](const QPair<QString, QString> &a) {
            const QString local = SvgNames::localName(a.first);
            return FrameLowering::lowersAttribute(local, a.second) || TextLowering::lowersAttribute(local, a.second);
        });
        if (!lowered) {
            m_lowered = document.domCopy();
            m_browserTargets = composer->prepare(m_lowered);
            FrameLowering::lower(m_lowered);
            BrowserLowering::lower(m_lowered, document.rect());
            m_loweredOrder = document.sourceAttributeOrder();
            QVector<FrameTemplate::Place> places;
            m_transformPlaces.clear();
            bool readElsewhere = false;
            for (int g = 0; g < animated.size(); ++g) {
                const QDomElement element = m_browserTargets.elements.at(g);
                places.append({element, animated.at(g).second});
                const QString local = SvgNames::localName(animated.at(g).first);
                const QString &name = animated.at(g).second;
                if (!FrameAnalysis::isReadAttribute(QtCompat::ref(local), QtCompat::ref(name)))
                    continue;
                if (name != QLatin1String("transform") || FrameAnalysis::readsEveryAttribute(QtCompat::ref(local)))
                    readElsewhere = true;
                else
                    m_transformPlaces.append(element);
            }
            m_template = FrameTemplate(m_lowered, places, SvgDocument::savedIndent(m_lowered), m_loweredOrder);
            if (!readElsewhere)
                m_verdict = Verdict::Unknown;
            m_transformIndices = FrameReuse::elementIndices(m_lowered, m_transformPlaces);
            m_sanitized = FrameSanitizer::Verdict();
            if (!readElsewhere && m_transformPlaces.size() == animated.size())
                buildLayers(document);
        }
    }
}

void FrameRenderer::buildLayers(const SvgDocument &document)
{
    m_layers = TransformLayers::build(m_lowered, m_transformPlaces, document.rect(),
                                      SvgDocument::savedIndent(m_lowered), m_loweredOrder);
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
    document.browserComposer()->compose(m_browserTargets, time);
    QVector<QTransform> transforms;
    transforms.reserve(m_transformPlaces.size());
    for (const QDomElement &element : qAsConst(m_transformPlaces)) {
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

QByteArray FrameRenderer::browserFrameText(const SvgDocument &document, int time)
{
    prepareBrowserFrames(document);
    const BrowserComposer *composer = document.browserComposer();
    if (!lowersOnce())
        return BrowserLowering::lowered(composedFrame(document, time), document.rect());
    composer->compose(m_browserTargets, time);
    return loweredText(document);
}

bool FrameRenderer::transformsStillFit(const SvgDocument &document)
{
    if (m_transformIndices.isEmpty())
        return true;
    if (!m_sanitized.analysis)
        return false;
    for (int i = 0; i < m_transformIndices.size(); ++i) {
        if (m_transformIndices.at(i) < 0)
            return false;
        // The attribute as the frame text holds it, point references
        // replaced: from the template's place, or the lowered DOM.
        QString text;
        if (i < m_transformTexts.size())
            text = m_transformGroups.at(i) < 0 ? m_transformTexts.at(i) : m_template.value(m_transformGroups.at(i));
        else
            text = m_transformPlaces.at(i).attribute(SvgNames::TransformAttribute);
        const QByteArray value = document.substituted(text.toUtf8());
        m_sanitized.analysis->setTransform(m_transformIndices.at(i), QString::fromUtf8(value));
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
        prepareBrowserFrames(document);
        if (!m_layers.isNull() && drawLayers(document, painter, time))
            return;
    }
    const QByteArray frame = frameText(document, time);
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
        // The analysis is kept only to check the transforms again.
        if (m_verdict != Verdict::Clean || m_transformIndices.isEmpty())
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
    if (composeClips && FrameCompositor::compose(text, painter, rect, drawLayer))
        return;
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
