#include "rendering/frametextcache.h"

#include "attributes/animatableattribute.h"
#include "document/svgdocument.h"
#include "dom/domwriter.h"
#include "dom/svgnames.h"
#include "model/browserframes.h"
#include "model/defaultframes.h"
#include "model/documentframes.h"
#include "model/framemodel.h"
#include "platform/qtcompat.h"
#include "rendering/browserlowering.h"
#include "rendering/frameanalysis.h"
#include "rendering/framelowering.h"
#include "rendering/framereuse.h"
#include "rendering/textlowering.h"

#include <algorithm>

FrameTextCache::FrameTextCache() = default;
FrameTextCache::~FrameTextCache() = default;

QByteArray FrameTextCache::composedFrame(const SvgDocument &document, int time)
{
    const FrameModel &model = FrameModel::of(document);
    if (!m_frames || m_framesModel != &model) {
        m_frames = model.frames();
        m_framesModel = &model;
    }
    return m_frames->text(document, time);
}

QByteArray FrameTextCache::frameText(const SvgDocument &document, int time)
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

QByteArray FrameTextCache::composeFrameText(const SvgDocument &document, int time)
{
    prepareDefault(document);
    if (!lowersOnce())
        return composedFrame(document, time);
    // The template writes the values into its places; without one, into the lowered DOM.
    m_loweredChanged = DefaultFrames::write(document, m_targets, time, m_template.isNull() ? nullptr : &m_template)
        || m_loweredChanged;
    if (!m_loweredChanged) {
        // Nothing written, nothing lowered: the source itself, its points replaced once.
        if (m_sourceFrame.isNull())
            m_sourceFrame = document.substituted(document.source());
        return m_sourceFrame;
    }
    return loweredText(document);
}

void FrameTextCache::prepareDefault(const SvgDocument &document)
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
        m_painterFrame.reset();
        ++m_generation;
        m_judgedOnce = false;
        m_layerable = false;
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
            m_targets = DefaultFrames::targetsIn(document, m_lowered);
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
                m_judgedOnce = true;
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
            if (!m_template.isNull()) {
                buildPainterFrame(document);
                keepTemplateOnly();
            }
        }
    }
}

QByteArray FrameTextCache::loweredText(const SvgDocument &document)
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

void FrameTextCache::keepTemplateOnly()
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

bool FrameTextCache::followPoints(const SvgDocument &document)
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
    // The coordinates reach what the sanitiser reads: its verdict is taken anew.
    if (m_pointsReachAnalysis)
        ++m_generation;
    return true;
}

void FrameTextCache::forgetWrittenFrames()
{
    m_writtenText.clear();
    m_writtenRevision = -1;
    m_writtenFrame = QByteArray();
    m_sourceFrame = QByteArray();
}

void FrameTextCache::prepareTimeline(const SvgDocument &document)
{
    // As for the default model: a frame DOM prepared and lowered once per
    // change of the document, and a template of its text with the animated
    // attributes left open.
    if (m_loweredRevision != document.revision()) {
        m_loweredRevision = document.revision();
        m_lowered = QDomDocument();
        m_template = FrameTemplate();
        m_targets = FrameComposer::Targets();
        m_painterFrame.reset();
        ++m_generation;
        m_judgedOnce = false;
        m_layerable = false;
        m_transformGroups.clear();
        m_transformTexts.clear();
        forgetWrittenFrames();
        const QVector<QPair<QString, QString>> animated = BrowserFrames::animatedAttributes(document);
        const bool lowered = std::any_of(animated.cbegin(), animated.cend(), [](const QPair<QString, QString> &a) {
            const QString local = SvgNames::localName(a.first);
            return FrameLowering::lowersAttribute(local, a.second) || TextLowering::lowersAttribute(local, a.second);
        });
        if (!lowered) {
            m_lowered = document.domCopy();
            m_browserTargets = BrowserFrames::targetsIn(document, m_lowered);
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
                m_judgedOnce = true;
            m_transformIndices = FrameReuse::elementIndices(m_lowered, m_transformPlaces);
            m_layerable = !readElsewhere && m_transformPlaces.size() == animated.size();
            if (m_judgedOnce && !m_template.isNull())
                buildPainterFrame(document);
        }
    }
}

QByteArray FrameTextCache::browserFrameText(const SvgDocument &document, int time)
{
    prepareTimeline(document);
    if (!lowersOnce())
        return BrowserLowering::lowered(composedFrame(document, time), document.rect());
    BrowserFrames::write(document, m_browserTargets, time);
    return loweredText(document);
}

void FrameTextCache::writeTimelineValues(const SvgDocument &document, int time)
{
    BrowserFrames::write(document, m_browserTargets, time);
}

QString FrameTextCache::transformText(int i) const
{
    // The attribute as the frame text holds it: from the template's place,
    // or the lowered DOM.
    if (i < m_transformTexts.size())
        return m_transformGroups.at(i) < 0 ? m_transformTexts.at(i) : m_template.value(m_transformGroups.at(i));
    return m_transformPlaces.at(i).attribute(SvgNames::TransformAttribute);
}

void FrameTextCache::buildPainterFrame(const SvgDocument &document)
{
    // Frames drawn by the painter stand for texts the sanitiser judged once,
    // with no points to replace in them.
    if (!m_judgedOnce || !document.adjustablePoints().isEmpty())
        return;
    QVector<PainterFrame::Place> places;
    // The renderer's own transform animations, where it plays them and
    // none of them is renamed when it ends.
    bool rendererTransforms = false;
    if (FrameModel::of(document).composition() == FrameModel::Composition::Timeline) {
        const QVector<QPair<QString, QString>> animated = BrowserFrames::animatedAttributes(document);
        m_painterAttributes.clear();
        for (int g = 0; g < animated.size(); ++g) {
            places.append({m_browserTargets.elements.at(g), animated.at(g).second});
            m_painterAttributes.append(animated.at(g).second);
        }
    } else {
        // One place per target node, as the template keeps them.
        const SvgDocument::AttributeList &attributes = document.attributes();
        places.resize(m_targets.nodes.size());
        for (int g = 0; g < m_targets.firstOfGroup.size(); ++g) {
            if (const SvgDocument::ElementList *uses = m_targets.visibility.at(g)) {
                for (int u = 0; u < uses->size(); ++u) {
                    const int node = m_targets.firstTarget.at(g) + u;
                    places[node] = {m_targets.nodes.at(node).toElement(), SvgNames::VisibilityProperty};
                }
            } else {
                places[g] = {m_targets.nodes.at(g).toElement(), attributes.at(m_targets.firstOfGroup.at(g))->name()};
            }
        }
        rendererTransforms = FrameModel::of(document).rendererAnimates();
    }
    m_painterFrame = PainterFrame::build(m_lowered, places, rendererTransforms,
                                         rendererTransforms ? m_targets.rendererAnimations : QVector<QDomNode>());
}

PainterFrame *FrameTextCache::painterFrame(const SvgDocument &document, int time)
{
    if (!document.adjustablePoints().isEmpty())
        return nullptr;
    if (FrameModel::of(document).composition() == FrameModel::Composition::Timeline) {
        prepareTimeline(document);
        if (!m_painterFrame)
            return nullptr;
        BrowserFrames::write(document, m_browserTargets, time);
        const QVector<QDomElement> &elements = m_browserTargets.elements;
        for (int g = 0; g < elements.size() && g < m_painterAttributes.size(); ++g)
            m_painterFrame->setValue(g, elements.at(g).attribute(m_painterAttributes.at(g)));
    } else {
        if (m_loweredRevision == document.structureRevision() && m_pointMoves != document.pointMoves())
            return nullptr;
        prepareDefault(document);
        if (!m_painterFrame)
            return nullptr;
        m_loweredChanged = DefaultFrames::write(document, m_targets, time, &m_template) || m_loweredChanged;
        for (int node = 0; node < m_targets.nodes.size(); ++node)
            m_painterFrame->setValue(node, m_template.value(node));
        for (int i = 0; i < m_targets.rendererAnimations.size(); ++i)
            m_painterFrame->setTagName(i, m_template.tagName(i));
        m_painterFrame->setTime(time);
    }
    return m_painterFrame->drawable() ? m_painterFrame.get() : nullptr;
}
