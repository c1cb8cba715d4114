#include "document/svgdocument.h"

#include "attributes/animatableattribute.h"
#include "attributes/animatableattributeadjustablepoint.h"
#include "document/clockvalue.h"
#include "document/conditionaltiming.h"
#include "document/documenttiming.h"
#include "dom/domreader.h"
#include "dom/domwriter.h"
#include "document/pointsubstitution.h"
#include "document/sourcenormaliser.h"
#include "document/structuralrewriter.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "document/rendererprobe.h"
#include "platform/qtcompat.h"

#include <QDomAttr>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Gates on the raw text that decide which load steps run: "<name" with no
// word character (ASCII letter, digit, underscore) right before or after it.
// A match inside a comment counts, as for any other text. A plain scan: a
// pattern compiled per call cost a third of a small shape's load. The
// text is UTF-8: every byte of a non-ASCII character is no word character.
bool containsElement(const QByteArray &text, const QString &name)
{
    const QByteArray opening = '<' + name.toLatin1();
    const std::string_view bytes(text.constData(), static_cast<size_t>(text.size()));
    const std::string_view pattern(opening.constData(), static_cast<size_t>(opening.size()));
    for (size_t at = bytes.find(pattern); at != std::string_view::npos; at = bytes.find(pattern, at + 1)) {
        const size_t after = at + pattern.size();
        if ((at == 0 || !isWordCharacter(bytes[at - 1])) && (after == bytes.size() || !isWordCharacter(bytes[after])))
            return true;
    }
    return false;
}

// Revisions of every document's source, in one count: a stage keyed on a
// revision sees any other document, or any other text of it, as a change.
quint64 nextRevision()
{
    static std::atomic<quint64> count{0};
    return ++count;
}

// Indentation grows with depth: a tree thousands of levels deep would
// serialise to hundreds of megabytes of leading spaces. Trees deeper than
// this are written without indentation.
constexpr int MaxIndentedDepth = 64;

bool deeperThan(const QDomNode &top, int limit)
{
    // Depth counts from the top's children; the walk stops at the first node below the limit.
    for (TreeWalker walk(top); !walk.atEnd(); walk.next()) {
        if (walk.depth() > limit + 1)
            return true;
    }
    return false;
}

} // namespace

struct SvgDocument::BindingKeys
{
    QByteArray source; //!< the structure source the texts were read from (null: not kept)
    QVector<AnimatableAttributeAdjustablePoint::KeyTexts> keys; //!< per point-driven animation
};

struct SvgDocument::PointTable
{
    QByteArray source; //!< the structure source the table was read from
    int pointMoves; //!< and the point moves up to then
    PointSubstitution substitution;
};

SvgDocument::SvgDocument(const QString &text, const RendererProbe &renderer, const DocumentTiming &timing)
    : m_timing(&timing)
    , m_source(text.toUtf8())
    , m_revision(nextRevision())
{
    m_source.squeeze(); // the conversion reserves for three bytes a character
    const QByteArray given = m_source;
    // The browser model keeps rgba() colours: its frames carry their alpha
    // as opacity (ColourAlpha), where dropping it here would lose it.
    if (timing.normalisesColours())
        fixRgbaColors(m_source);
    m_coloursNormalised = m_source != given;
    SourceNormaliser::declareUtf8(m_source);

    // Points are collected first: the renderer's checks below read the text
    // with the points' references replaced, as every frame will reach it
    // (a reference in path data would otherwise read as invalid data).
    if (containsElement(given, AdjustablePointTag))
        collectAdjustablePoints();

    // Begins that refer to other animations (a reference, a begin list) are
    // resolved first, so that the renderer is asked once, about the text that
    // its frames will hold: it times the resolved animations as it will draw
    // them. A begin it cannot read makes it skip that animation, never reject
    // the text, so the answer on drawing is that of the author's text.
    const bool resolvesTiming = timing.resolvesBegins() && containsElement(given, SvgNames::AnimateTag);
    const QByteArray loaded = m_source;
    QVector<ConditionalTiming::WrittenBegin> waiting;
    if (resolvesTiming)
        ConditionalTiming::fixConditionalTiming(*this, &waiting);
    // Begins of animate elements alone may still wait in the DOM: the renderer
    // does not play those elements, and reads the text as it was.
    const QByteArray &asked = m_domChanged ? loaded : source();

    // The renderer decides whether the text is drawable at all and how long
    // its own animations (animateColor, animateTransform) last, reading the
    // text as a frame would reach it.
    // Where the working DOM is the parse of that very text (parsed from it or
    // written to it, no edits the text lacks, no point reference replaced),
    // as after the timing resolution above, the renderer's
    // check reads it instead of parsing the text again. The parse is the one
    // the next steps read anyway.
    const QByteArray probed = substituted(asked);
    if (!m_domChanged)
        reloadDom();
    // With begins of animate elements waiting, the DOM parsed from the text
    // asked about differs from its parse in those values alone: they are set
    // back while the check reads it, and written again after.
    const QByteArray &parsedFrom = m_domChanged ? loaded : m_source;
    const bool domIsProbed = m_domReadsAsSource && m_domSource.isSharedWith(parsedFrom)
        && (probed.isSharedWith(parsedFrom) || probed == parsedFrom) && (!m_domChanged || !waiting.isEmpty());
    if (domIsProbed) {
        for (auto begin = waiting.crbegin(); begin != waiting.crend(); ++begin)
            QDomElement(begin->element).setAttribute(SvgNames::BeginAttribute, begin->original);
        m_rendererAccepted = renderer.acceptsParsed(probed, m_dom, m_domOfSubset, &m_rendererDuration);
        for (const ConditionalTiming::WrittenBegin &begin : qAsConst(waiting))
            QDomElement(begin.element).setAttribute(SvgNames::BeginAttribute, begin.written);
    } else {
        m_rendererAccepted = renderer.accepts(probed, &m_rendererDuration);
    }
    if (m_rendererAccepted) {
        m_rect = readViewBox(timing);
        DocumentTiming::Timeline timeline = timing.readTimeline(*this, m_rendererDuration, resolvesTiming);
        m_duration = timeline.duration;
        m_rendererDuration = timeline.rendererDuration;
        m_hasAnimation = timeline.hasAnimation;
        m_attributes += std::move(timeline.attributes);
        m_hasClipPath = containsElement(given, SvgNames::ClipPathTag);
    } else {
        m_adjustablePoints.clear();
        // Rejected text keeps the author's timing: the resolution is undone,
        // and the next step parses the text again.
        if (m_domChanged || m_source != loaded) {
            m_domChanged = false;
            m_structureChanged = false;
            m_source = loaded;
            m_revision = nextRevision();
            m_domSource = QByteArray();
        }
    }

    collectUseReferences();
    m_conclusionDuration = timing.conclusionDuration(*this);
    fixDefsVisibility();
    bindAdjustablePoints();
    // Found before any frame could rename them (FrameComposer::composeFrame
    // writes its frames into the working DOM).
    m_endingRendererAnimations = timing.endingRendererAnimations(*this);
}

TimingModel SvgDocument::timingModel() const
{
    return m_timing->timingModel();
}

SvgDocument::~SvgDocument() = default;

QDomNodeList SvgDocument::elementsByTagName(const QString &tag) const
{
    restoreDom();
    return m_dom.elementsByTagName(tag);
}

QDomElement SvgDocument::firstElement(const QString &tag) const
{
    restoreDom();
    return SourceNormaliser::firstElement(m_dom, tag);
}

void SvgDocument::reloadDom()
{
    // Stages write their changes to the DOM through saveDom() or
    // markDomChanged(), so a DOM parsed from or saved to the current source,
    // or one with edits still to write, is that source already.
    if (!m_domReleased && (m_domChanged || (!m_domSource.isNull() && m_domSource.isSharedWith(m_source))))
        return;
    parseDom();
}

void SvgDocument::parseDom() const
{
    m_domReleased = false;
    // The parse reads the attribute order on the way: the next save needs no
    // second pass over the text for it.
    DomWriter::AttributeOrder order;
    bool ordered = false;
    const bool parsed = DomReader::read(m_dom, m_source, &order, &ordered);
    ++m_domParses;
    if (ordered) {
        m_attributeOrder = std::move(order);
        m_attributeOrderSource = m_source;
    }
    m_domSource = m_source;
    m_domOfSubset = ordered;
    m_domPlain = parsed && !std::memchr(m_source.constData(), '&', size_t(m_source.size()));
    m_domReadsAsSource = parsed;
}

QDomDocument SvgDocument::parsedSource(bool *parsed) const
{
    QDomDocument dom;
    const bool complete = DomReader::read(dom, m_source);
    ++m_domParses;
    if (parsed)
        *parsed = complete;
    return dom;
}

QDomDocument SvgDocument::domCopy() const
{
    if (!m_domReleased)
        return m_dom.cloneNode(true).toDocument();
    const QDomDocument copy = parsedSource();
    // Read as a copy of the DOM would: a deep copy keeps of a document type
    // its name alone.
    if (!copy.doctype().isNull())
        return copy.cloneNode(true).toDocument();
    return copy;
}

bool SvgDocument::releaseDom(PendingEdits pending)
{
    if (m_domReleased)
        return true;
    if (m_domChanged && pending == PendingEdits::Keep)
        return false;
    writePendingEdits();
    m_dom = QDomDocument();
    m_domSource = QByteArray();
    m_domReleased = true;
    // The order is read from the source again when the DOM is next written.
    m_attributeOrder = DomWriter::AttributeOrder();
    m_attributeOrderSource = QByteArray();
    return true;
}

void SvgDocument::saveDom()
{
    m_structureChanged = true;
    writeDom();
}

const QByteArray &SvgDocument::structureSource() const
{
    if (m_structureChanged)
        writePendingEdits();
    // Written while only points moved, m_source still stands for the structure;
    // replaced in any other way, it is the structure itself.
    if (m_structureOf.isNull() || !m_structureOf.isSharedWith(m_source)) {
        m_structureSource = m_source;
        m_structureOf = m_source;
        m_structureRevision = nextRevision();
    }
    return m_structureSource;
}

void SvgDocument::writeDom() const
{
    // The serialised DOM replaces the source entirely: no bytes of a longer
    // previous text may remain behind the root element's end tag. Attributes
    // keep the order of the source; the order written is kept for the next
    // save, so that the source is read for it only after a change of its own.
    // Edits of values alone add no attribute: written at once or after
    // several edits, the bytes are the same.
    restoreDom();
    const bool pointsOnly = !m_structureChanged && !m_structureOf.isNull() && m_structureOf.isSharedWith(m_source);
    const int indent = savedIndent(m_dom);
    if (m_attributeOrderSource != m_source)
        m_attributeOrder = DomWriter::AttributeOrder::read(m_source);
    DomWriter::AttributeOrder written;
    QByteArray text = DomWriter::toString(m_dom, indent, m_attributeOrder, &written).toUtf8();
    text.squeeze(); // the conversion reserves for three bytes a character
    ++m_serialisations;
    m_attributeOrder = std::move(written);
    m_source = text;
    m_revision = nextRevision();
    m_attributeOrderSource = m_source;
    m_domSource = m_source;
    m_domChanged = false;
    m_structureChanged = false;
    if (!pointsOnly) {
        m_structureSource = m_source;
        m_structureRevision = nextRevision();
    }
    m_structureOf = m_source;
    m_domReadsAsSource = true;
    m_domOfSubset = false;
    // The writer escapes what a value holds; no reference of plain
    // characters reads otherwise in the text.
    m_domPlain = true;
}

void SvgDocument::collectAdjustablePoints()
{
    reloadDom();
    const QDomElement root = m_dom.documentElement();
    const QDomNodeList points = m_dom.elementsByTagName(AdjustablePointTag);
    QVector<QDomNode> complete;
    for (int i = 0; i < points.size(); ++i) {
        const QDomElement point = points.item(i).toElement();
        if (point.isNull())
            continue;
        if (!point.attribute(SvgNames::IdAttribute).isEmpty() && !point.attribute(PosXAttribute).isEmpty()
            && !point.attribute(PosYAttribute).isEmpty())
            complete.append(point);
    }
    m_adjustablePoints += SvgElement::locate(root, complete);
}

void SvgDocument::substituteAdjustablePoints(QByteArray &bytes) const
{
    if (m_adjustablePoints.isEmpty())
        return;
    // The points are located in one walk and the bytes, usually, rewritten in
    // one pass: a shape with thousands of points is not scanned once per point.
    // Their ids and coordinates change only with the structure or a point
    // move, so they are read once per edit, not per frame. Other edits still
    // to be written are read afresh.
    if (m_domChanged && m_structureChanged) {
        PointSubstitution::of(m_adjustablePoints, m_dom.documentElement()).apply(bytes);
        return;
    }
    const QByteArray &structure = structureSource();
    if (!m_pointTable || structure.isNull() || !m_pointTable->source.isSharedWith(structure)
        || m_pointTable->pointMoves != m_pointMoves)
        m_pointTable.reset(
            new PointTable{structure, m_pointMoves,
                           PointSubstitution::of(m_adjustablePoints,
                                             (m_domReleased ? parsedSource() : m_dom).documentElement())});
    m_pointTable->substitution.apply(bytes);
}

DomWriter::AttributeOrder SvgDocument::sourceAttributeOrder() const
{
    const QByteArray &text = source();
    if (m_attributeOrderSource.isNull() || !m_attributeOrderSource.isSharedWith(text)) {
        if (m_domReleased)
            return DomWriter::AttributeOrder::read(text); // kept by no DOM to write
        m_attributeOrder = DomWriter::AttributeOrder::read(text);
        m_attributeOrderSource = text;
    }
    return m_attributeOrder;
}

QByteArray SvgDocument::substituted(QByteArray bytes) const
{
    substituteAdjustablePoints(bytes);
    return bytes;
}

void SvgDocument::bindAdjustablePoints()
{
    if (m_adjustablePoints.isEmpty())
        return;
    QVector<AnimatableAttribute *> bound;
    for (const auto &attribute : qAsConst(m_attributes)) {
        if (dynamic_cast<AnimatableAttributeAdjustablePoint *>(attribute.get()))
            bound.append(attribute.get());
    }
    if (bound.isEmpty() || bindFromKeyTexts(bound))
        return;
    // Bind against a throw-away DOM in which the references are numbers; the
    // working DOM and the source keep the references for the next binding.
    QDomDocument substitutedDom;
    DomReader::read(substitutedDom, substituted(source()));
    ++m_domParses;
    const QDomElement root = substitutedDom.documentElement();
    for (AnimatableAttribute *attribute : qAsConst(bound))
        attribute->bindToPoints(root);
}

/*
    A binding reads the key texts of each point-driven animation (from, to,
    values). In a DOM that reads as its text does (m_domPlain), with ids and
    coordinates of plain characters only, replacing the references in those
    texts gives the keys that the parse of the substituted text would: a
    reference lies within one value, and the same passes resolve the
    nesting. The texts are replaced in copies: the DOM stays as it is, and
    no second parse is needed.
*/
bool SvgDocument::bindFromKeyTexts(const QVector<AnimatableAttribute *> &bound)
{
    restoreDom();
    if (!m_domPlain)
        return false;
    const QDomElement root = m_dom.documentElement();
    const PointSubstitution substitution = PointSubstitution::of(m_adjustablePoints, root);
    // With no other edit still to be written, what is read here holds while
    // only points move: the table the next frame replaces the references
    // with, and the key texts, which change with the structure alone.
    const bool keep = !m_structureChanged && !structureSource().isNull();
    if (keep)
        m_pointTable.reset(new PointTable{structureSource(), m_pointMoves, substitution});
    if (!substitution.isPlain())
        return false;

    if (!keep || !m_bindingKeys || !m_bindingKeys->source.isSharedWith(structureSource())
        || m_bindingKeys->keys.size() != bound.size()) {
        QVector<const SvgElement *> locators;
        locators.reserve(bound.size());
        for (AnimatableAttribute *attribute : bound)
            locators.append(&static_cast<const AnimatableAttributeAdjustablePoint *>(attribute)->animationElement());
        const QVector<QDomNode> animations = SvgElement::nodes(root, locators);
        auto read = std::make_unique<BindingKeys>();
        read->source = keep ? structureSource() : QByteArray();
        read->keys.reserve(animations.size());
        for (const QDomNode &animation : animations)
            read->keys.append(AnimatableAttributeAdjustablePoint::keyTexts(animation));
        m_bindingKeys = std::move(read);
    }
    // The references replaced in each key text, as in a parse of the
    // substituted text.
    const auto replaced = [&substitution](QString &text) {
        if (!text.contains(QLatin1String(".pos")))
            return;
        QByteArray bytes = text.toUtf8();
        if (substitution.apply(bytes))
            text = QString::fromUtf8(bytes);
    };
    for (int i = 0; i < bound.size(); ++i) {
        AnimatableAttributeAdjustablePoint::KeyTexts keys = m_bindingKeys->keys.at(i);
        replaced(keys.from);
        replaced(keys.to);
        replaced(keys.values);
        static_cast<AnimatableAttributeAdjustablePoint *>(bound.at(i))->bindToKeys(keys);
    }
    return true;
}

int SvgDocument::parseClockValue(const QString &text)
{
    return ClockValue::parse(text);
}

int SvgDocument::savedIndent(const QDomDocument &dom)
{
    return deeperThan(dom, MaxIndentedDepth) ? -1 : 1;
}

const BrowserComposer *SvgDocument::browserComposer() const
{
    if (!m_timing->playsTimeline())
        return nullptr;
    writePendingEdits();
    if (!m_browser || m_browserRevision != m_revision) {
        // Read with the points' references replaced, as frames reach the renderer.
        QDomDocument dom;
        DomReader::read(dom, substituted(m_source));
        ++m_domParses;
        m_browser = std::make_unique<BrowserComposer>(dom);
        m_browserRevision = m_revision;
    }
    return m_browser.get();
}

void SvgDocument::fixRgbaColors(QByteArray &bytes)
{
    SourceNormaliser::fixRgbaColors(bytes);
}

QRectF SvgDocument::readViewBox(const DocumentTiming &timing)
{
    reloadDom();
    return timing.documentBox(m_dom);
}


void SvgDocument::collectUseReferences()
{
    m_useIndex = StructuralRewriter::collectUseReferences(*this);
}

void SvgDocument::fixDefsVisibility()
{
    StructuralRewriter::fixDefsVisibility(*this);
}
