#include "rendering/framerenderer.h"

#include "attributes/animatableattribute.h"
#include "document/clockvalue.h"
#include "document/domwriter.h"
#include "document/browsercomposer.h"
#include "document/framecomposer.h"
#include "document/svgdocument.h"
#include "document/svgelement.h"
#include "document/svgnames.h"
#include "document/treewalker.h"
#include "rendering/frameanalysis.h"
#include "rendering/framelowering.h"
#include "rendering/frametemplate.h"
#include "rendering/clipcompositor.h"
#include "rendering/framesanitizer.h"
#include "rendering/transformlayers.h"
#include "document/rendererreading.h"

#include <QPainter>
#include <QRectF>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <memory>

// Qt's SVG module ships no private headers on this platform, but exports its
// internal document class (symbol version Qt_5_PRIVATE_API in libQt5Svg.so.5,
// Qt_6 in libQt6Svg.so.6). These are the only entry points used, declared
// here by their exported signatures, which are the same in Qt 5.15 and Qt 6.4
// (read with nm -D --defined-only | c++filt on both libraries). The class is
// polymorphic and its first virtual functions are the destructors (in both
// versions the first two vtable slots hold the complete and the deleting
// destructor), so deleting through this declaration runs the real
// destructor. Nothing else of the class is assumed: no size, no member
// offset. A Qt whose exported signatures differ leaves these names undefined
// and the library fails to link (-Wl,--no-undefined) instead of calling
// something else.
class QSvgTinyDocument
{
public:
    virtual ~QSvgTinyDocument();
    static QSvgTinyDocument *load(const QByteArray &contents);
    void setWidth(int length, bool percent);
    void setHeight(int length, bool percent);
    void draw(QPainter *painter, const QRectF &bounds);
    void restartAnimation();
    void setFramesPerSecond(int num);
    void setCurrentFrame(int frame);
    bool animated() const;

private:
    QSvgTinyDocument() = delete;
};

namespace {

// The largest transform entry that a frame drawn in layers applies by the
// painter; larger ones are drawn from the whole frame, which the sanitiser checks.
constexpr double MaxLayerTransform = 1e6;

// Seeks the renderer's animation clock to \a time without touching its
// private state. After restartAnimation() the clock starts now; at 1000
// frames per second setCurrentFrame(-t) moves its start back by t ms, so the
// renderer's elapsed time reads t. setCurrentFrame divides by the document's
// own animation length, so the clock is moved only when that length is
// positive; otherwise the renderer has nothing that depends on the time.
void seekRendererClock(QSvgTinyDocument *renderer, int time, int rendererDuration)
{
    renderer->restartAnimation();
    if (rendererDuration <= 0 || !renderer->animated())
        return;
    renderer->setFramesPerSecond(1000);
    // -INT_MIN does not exist; such a time is drawn as the earliest one.
    renderer->setCurrentFrame(time == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -time);
}

// The earliest time from which a renderer document loaded from \a text draws
// any time correctly when it is drawn again with its clock moved. Its
// animation nodes keep state between draws: one that finished stays
// finished, and before its begin one keeps the value it last computed. Only
// animations that repeat indefinitely and have begun compute afresh at every
// draw.
int reusableFrom(const QByteArray &text)
{
    int from = std::numeric_limits<int>::min();
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QtCompat::StringRef name = reader.qualifiedName();
        const QtCompat::StringRef local = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        if (local != QLatin1String("animateTransform") && local != QLatin1String("animateColor"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("repeatCount")) != QLatin1String("indefinite"))
            return std::numeric_limits<int>::max();
        bool ok = true;
        const int begin = RendererReading::readClockValue(attributes.value(QLatin1String("begin")).toString(), &ok);
        if (ok)
            from = std::max(from, begin);
    }
    return from;
}

// What the sanitiser reads of the values that frames write into \a targets:
// nothing, only transform attributes (which a kept analysis can check again
// on their own), or more. Routed visibility counts as more. \a transforms
// receives the places of the transform attributes.
enum class ValuesRead { Nothing, Transforms, More };

ValuesRead valuesReadByTheAnalysis(const SvgDocument &document, const FrameComposer::Targets &targets,
                                   QVector<QDomElement> &transforms)
{
    for (const auto *uses : targets.visibility) {
        if (uses)
            return ValuesRead::More;
    }
    const QVector<std::shared_ptr<AnimatableAttribute>> &attributes = document.attributes();
    ValuesRead read = ValuesRead::Nothing;
    for (int g = 0; g < targets.firstOfGroup.size(); ++g) {
        const QString tag = targets.nodes.at(g).nodeName();
        const QString local = tag.mid(tag.indexOf(QLatin1Char(':')) + 1);
        const QString name = attributes.at(targets.firstOfGroup.at(g))->name();
        if (!FrameAnalysis::isReadAttribute(QtCompat::ref(local), QtCompat::ref(name)))
            continue;
        // An element whose every attribute the analysis reads (a use, an
        // image, ...) may change more than its transform.
        if (name != QLatin1String("transform") || FrameAnalysis::readsEveryAttribute(QtCompat::ref(local)))
            return ValuesRead::More;
        transforms.append(targets.nodes.at(g).toElement());
        read = ValuesRead::Transforms;
    }
    return read;
}

// The index of each of \a elements among the elements of \a dom in
// document order: its index in the sanitiser's analysis of the text of \a dom.
QVector<int> elementIndices(const QDomDocument &dom, const QVector<QDomElement> &elements)
{
    const QVector<QDomElement> all = TreeWalker::elements(dom.documentElement());
    QVector<int> indices(elements.size(), -1);
    for (int index = 0; index < all.size(); ++index) {
        for (int i = 0; i < elements.size(); ++i) {
            if (elements.at(i) == all.at(index))
                indices[i] = index;
        }
    }
    return indices;
}

// Whether a frame left out renderer animations that have ended. A frame with
// none of them left out has every renderer animation for the sanitiser to
// judge; leaving some out only takes away what it might object to.
bool endedAnimations(const FrameComposer::Targets &targets)
{
    for (const QDomNode &node : targets.rendererAnimations) {
        if (node.nodeName().contains(QLatin1String("ended")))
            return true;
    }
    return false;
}

// Whether an animation of \a document writes an attribute that lowering
// reads: a DOM lowered once would not follow it. The viewport of a use that
// refers to no symbol is left as it is by lowering, so a DOM lowered once
// takes its animated values as the document does.
bool animatesLoweredAttribute(const SvgDocument &document)
{
    // The elements found in one walk: one search per attribute would cost
    // the square of the document's size.
    const SvgDocument::AttributeList &attributes = document.attributes();
    QVector<const SvgElement *> locators;
    locators.reserve(attributes.size());
    for (const auto &attribute : attributes)
        locators.append(&attribute->element());
    const QDomElement root = document.dom().documentElement();
    const QVector<QDomNode> nodes = SvgElement::nodes(root, locators);
    QVector<QDomElement> symbolUses;
    bool symbolUsesFound = false;
    for (int i = 0; i < attributes.size(); ++i) {
        const QString tag = nodes.at(i).nodeName();
        const QString local = tag.mid(tag.indexOf(QLatin1Char(':')) + 1);
        const QString name = attributes.at(i)->name();
        if (!FrameLowering::lowersAttribute(local, name))
            continue;
        if (local == SvgNames::UseTag && FrameLowering::isViewportAttribute(name)) {
            if (!symbolUsesFound) {
                symbolUses = FrameLowering::symbolUses(root);
                symbolUsesFound = true;
            }
            if (!symbolUses.contains(nodes.at(i).toElement()))
                continue;
        }
        return true;
    }
    return false;
}

} // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::renderFrame(const SvgDocument &document, QPainter *painter, int time, bool composeClips)
{
    FrameRenderer().render(document, painter, time, composeClips);
}

QByteArray FrameRenderer::frameText(const SvgDocument &document, int time)
{
    if (document.timingModel() == TimingModel::Browser)
        return browserFrameText(document, time);

    // A copy of the document lowered once after each change of the document,
    // and the places of its animated values in it: a frame writes only the
    // values, with no lowering, parse or walk of its own.
    if (!m_loweredSource.isSharedWith(document.source()) || m_loweredSource.isNull()) {
        m_loweredSource = document.source();
        m_lowered = QDomDocument();
        m_template = FrameTemplate();
        m_verdict = Verdict::PerFrame;
        forgetWrittenFrames();
        if (!animatesLoweredAttribute(document)) {
            m_lowered = document.dom().cloneNode(true).toDocument();
            m_targets = FrameComposer::resolve(document, m_lowered);
            m_loweredChanged = !FrameLowering::lower(m_lowered).isEmpty();
            m_loweredOrder = document.sourceAttributeOrder();
            m_template = FrameTemplate(m_lowered, document, m_targets, SvgDocument::savedIndent(m_lowered),
                                       m_loweredOrder);
            m_transformPlaces.clear();
            const ValuesRead read = valuesReadByTheAnalysis(document, m_targets, m_transformPlaces);
            if (read != ValuesRead::More)
                m_verdict = Verdict::Unknown;
            m_transformIndices = elementIndices(m_lowered, m_transformPlaces);
            m_sanitized = FrameSanitizer::Verdict();
        }
    }
    if (m_lowered.isNull())
        return document.frameAt(time);
    m_loweredChanged = FrameComposer::compose(document, m_targets, time) || m_loweredChanged;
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
    // Only the animated values are written: the rest of the text was written once.
    const QString text = m_template.isNull()
        ? DomWriter::toString(m_lowered, SvgDocument::savedIndent(m_lowered), m_loweredOrder)
        : m_template.text();
    // The values of the frame before give its frame again (a still moment,
    // a frozen end, a value that holds): the points are not replaced anew.
    if (!m_writtenFrame.isNull() && text == m_writtenText)
        return m_writtenFrame;
    QByteArray frame = text.toUtf8();
    if (!document.adjustablePoints().isEmpty())
        document.substituteAdjustablePoints(frame);
    m_writtenText = text;
    m_writtenFrame = frame;
    return frame;
}

void FrameRenderer::forgetWrittenFrames()
{
    m_writtenText.clear();
    m_writtenFrame = QByteArray();
    m_sourceFrame = QByteArray();
}

void FrameRenderer::prepareBrowserFrames(const SvgDocument &document)
{
    // As for the default model: a frame DOM prepared and lowered once per
    // change of the document, and a template of its text with the animated
    // attributes left open.
    const BrowserComposer *composer = document.browserComposer();
    if (!m_loweredSource.isSharedWith(document.source()) || m_loweredSource.isNull()) {
        m_loweredSource = document.source();
        m_lowered = QDomDocument();
        m_template = FrameTemplate();
        m_targets = FrameComposer::Targets();
        m_verdict = Verdict::PerFrame;
        m_layers = TransformLayers();
        m_layerRenderers.clear();
        forgetWrittenFrames();
        const QVector<QPair<QString, QString>> animated = composer->animatedAttributes();
        const bool lowered = std::any_of(animated.cbegin(), animated.cend(), [](const QPair<QString, QString> &a) {
            return FrameLowering::lowersAttribute(FrameAnalysis::localName(a.first), a.second);
        });
        if (!lowered) {
            m_lowered = document.dom().cloneNode(true).toDocument();
            m_browserTargets = composer->prepare(m_lowered);
            FrameLowering::lower(m_lowered);
            m_loweredOrder = document.sourceAttributeOrder();
            QVector<FrameTemplate::Place> places;
            m_transformPlaces.clear();
            bool readElsewhere = false;
            for (int g = 0; g < animated.size(); ++g) {
                const QDomElement element = m_browserTargets.elements.at(g);
                places.append({element, animated.at(g).second});
                const QString local = FrameAnalysis::localName(animated.at(g).first);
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
            m_transformIndices = elementIndices(m_lowered, m_transformPlaces);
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
        // Layers the sanitiser would change, or that clip, are drawn from the whole frame.
        QByteArray text = layer.text;
        if (!document.adjustablePoints().isEmpty())
            document.substituteAdjustablePoints(text);
        std::unique_ptr<QSvgTinyDocument> renderer;
        if (FrameSanitizer::sanitize(text, 0) == text && !ClipCompositor::mayClip(text))
            renderer.reset(QSvgTinyDocument::load(text));
        if (!renderer) {
            m_layers = TransformLayers();
            m_layerRenderers.clear();
            return;
        }
        ++m_loads;
        renderer->setWidth(ClockValue::toInt(document.rect().width()), false);
        renderer->setHeight(ClockValue::toInt(document.rect().height()), false);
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
        m_layerRenderers.at(i)->draw(painter, document.rect());
        painter->restore();
    }
    return true;
}

QByteArray FrameRenderer::browserFrameText(const SvgDocument &document, int time)
{
    prepareBrowserFrames(document);
    const BrowserComposer *composer = document.browserComposer();
    if (m_lowered.isNull())
        return document.frameAt(time);
    composer->compose(m_browserTargets, time);
    return loweredText(document);
}

bool FrameRenderer::transformsStillFit(const SvgDocument &document)
{
    if (m_transformPlaces.isEmpty())
        return true;
    if (!m_sanitized.analysis)
        return false;
    for (int i = 0; i < m_transformPlaces.size(); ++i) {
        if (m_transformIndices.at(i) < 0)
            return false;
        // The attribute as the frame text holds it: point references replaced.
        const QByteArray value = document.substituted(m_transformPlaces.at(i).attribute(SvgNames::TransformAttribute).toUtf8());
        m_sanitized.analysis->setTransform(m_transformIndices.at(i), QString::fromUtf8(value));
    }
    return !m_sanitized.analysis->recheckTransforms();
}

void FrameRenderer::render(const SvgDocument &document, QPainter *painter, int time, bool composeClips)
{
    // Frames that only turn, move or scale a few elements: their layers were
    // parsed once, and the painter applies the transforms.
    if (document.timingModel() == TimingModel::Browser) {
        prepareBrowserFrames(document);
        if (!m_layers.isNull() && drawLayers(document, painter, time))
            return;
    }
    const QByteArray frame = frameText(document, time);
    const QRectF rect = document.rect();
    const int rendererDuration = document.rendererDuration();
    const auto prepare = [&](QSvgTinyDocument *renderer) {
        // Whole units, saturating: a view box beyond the int range (or NaN)
        // must not reach an undefined float-to-int conversion.
        renderer->setWidth(ClockValue::toInt(rect.width()), false);
        renderer->setHeight(ClockValue::toInt(rect.height()), false);
        seekRendererClock(renderer, time, rendererDuration);
    };

    // The same frame text as last time (a still document, one animated only
    // by the renderer's own animations, a frozen end): only the clock moves.
    const bool sameFrame = m_renderer && frame == m_frame && rect == m_rect && !composeClips;
    // Read only when a frame repeats: most changing frames never do.
    if (sameFrame && !m_reusableKnown) {
        m_reusableFrom = reusableFrom(m_text);
        m_reusableKnown = true;
    }
    if (sameFrame && time >= m_reusableFrom) {
        prepare(m_renderer.get());
        m_renderer->draw(painter, rect);
        return;
    }
    m_frame = frame;
    m_rect = rect;
    m_renderer.reset();

    // Each text is loaded from its own bytes: a reader shared with the
    // document would stop at a nested svg's end tag.
    const auto load = [&](const QByteArray &text) {
        ++m_loads;
        return std::unique_ptr<QSvgTinyDocument>(QSvgTinyDocument::load(text));
    };
    // The frame's bytes, lowered and with the renderer's known faults
    // neutralised. When what changes from frame to frame is nothing the
    // sanitiser reads, its verdict on one frame holds for the others.
    QByteArray text;
    if (m_verdict == Verdict::Clean && time < m_sanitized.until && transformsStillFit(document)) {
        text = frame;
    } else if (m_verdict != Verdict::Unknown) {
        text = FrameSanitizer::sanitize(frame, time);
    } else {
        text = FrameSanitizer::sanitize(frame, time, m_sanitized);
        if (text != frame)
            m_verdict = Verdict::PerFrame;
        else if (!endedAnimations(m_targets))
            m_verdict = Verdict::Clean;
    }
    if (composeClips && ClipCompositor::mayClip(text)) {
        ClipCompositor::draw(text, painter, rect, [&](const QByteArray &layer, QPainter *target) {
            if (const std::unique_ptr<QSvgTinyDocument> renderer = load(layer)) {
                prepare(renderer.get());
                renderer->draw(target, rect);
            }
        });
        return;
    }
    m_renderer = load(text);
    m_text = text;
    m_reusableKnown = false;
    if (m_renderer) {
        prepare(m_renderer.get());
        m_renderer->draw(painter, rect);
    }
}
