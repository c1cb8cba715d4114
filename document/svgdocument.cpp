#include "document/svgdocument.h"

#include "attributes/animatableattribute.h"
#include "document/animationparser.h"
#include "document/clipdocumentbuilder.h"
#include "document/clockvalue.h"
#include "document/conditionaltiming.h"
#include "document/domwriter.h"
#include "document/framecomposer.h"
#include "document/sourcenormaliser.h"
#include "document/structuralrewriter.h"
#include "document/svgelement.h"
#include "document/svgnames.h"
#include "document/treewalker.h"
#include "document/rendererprobe.h"
#include "platform/qtcompat.h"

#include <QHash>

#include <algorithm>

namespace {

bool isWordCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Gates on the raw text that decide which load steps run: "<name" with no
// word character (ASCII letter, digit, underscore) right before or after it.
// A match inside a comment counts, as for any other text. A plain scan: a
// pattern compiled per call cost a third of a small shape's load.
bool containsElement(const QString &text, const QString &name)
{
    const QString opening = QLatin1Char('<') + name;
    for (int at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        const int after = at + opening.size();
        if ((at == 0 || !isWordCharacter(text.at(at - 1))) && (after == text.size() || !isWordCharacter(text.at(after))))
            return true;
    }
    return false;
}

struct PointReferences
{
    QByteArray id;
    QByteArray posX;
    QByteArray posY;
};

bool isReferenceSuffix(const QByteArray &bytes, int at)
{
    return at + 5 <= bytes.size() && bytes.at(at) == '.' && bytes.at(at + 1) == 'p' && bytes.at(at + 2) == 'o'
        && bytes.at(at + 3) == 's' && (bytes.at(at + 4) == 'X' || bytes.at(at + 4) == 'Y');
}

bool containsReferenceSuffix(const QByteArray &text)
{
    for (int at = text.indexOf(".pos"); at >= 0; at = text.indexOf(".pos", at + 1)) {
        if (isReferenceSuffix(text, at))
            return true;
    }
    return false;
}

/*
    The declared point ids, stored back to front in a trie, so that the ids
    ending at a given byte are found by walking backwards from it: each step
    reads one byte, and the walk stops after the longest id. Finding the
    reference before a ".posX" thus costs at most the longest id's length,
    whatever the number of points.
*/
class ReversedIds
{
public:
    explicit ReversedIds(const QVector<PointReferences> &points)
    {
        m_nodes.append(-1);
        for (int i = 0; i < points.size(); ++i) {
            const QByteArray &id = points.at(i).id;
            int node = 0;
            for (int at = id.size() - 1; at >= 0; --at) {
                const quint64 key = edge(node, id.at(at));
                auto child = m_edges.constFind(key);
                if (child == m_edges.constEnd()) {
                    child = m_edges.insert(key, m_nodes.size());
                    m_nodes.append(-1);
                }
                node = child.value();
            }
            // Of two points with one id, the first keeps it.
            if (node != 0 && m_nodes.at(node) < 0)
                m_nodes[node] = i;
            m_longest = std::max(m_longest, static_cast<int>(id.size()));
        }
    }

    struct Match
    {
        int point = -1;
        int start = 0;
    };

    // The point with the longest id that ends right before \a end.
    Match longestEndingAt(const QByteArray &bytes, int end) const
    {
        Match match;
        int node = 0;
        for (int at = end - 1; at >= 0 && end - at <= m_longest; --at) {
            const auto child = m_edges.constFind(edge(node, bytes.at(at)));
            if (child == m_edges.constEnd())
                break;
            node = child.value();
            if (m_nodes.at(node) >= 0)
                match = {m_nodes.at(node), at};
        }
        return match;
    }

private:
    static quint64 edge(int node, char byte)
    {
        return (static_cast<quint64>(node) << 8) | static_cast<unsigned char>(byte);
    }

    QVector<int> m_nodes; // node -> the point whose id ends here, or -1
    QHash<quint64, int> m_edges; // (node, byte) -> child node
    int m_longest = 0;
};

/*
    One pass over \a bytes: every ".posX" or ".posY" that follows a declared
    id is replaced, together with the id, by that point's coordinate. Where
    several ids end right before the suffix (the points "1" and "p1" before
    "p1.posX", or "p1" and "Lp1" before "Lp1.posX"), the longest wins; an id
    that is only the tail of the text before the suffix counts as well, so
    "Lp1.posX" with the point "p1" alone is "L" and p1's coordinate, as path
    data writes it. The suffixes are taken from the end backwards, so an id
    that itself holds a suffix ("a.posX") wins over the id inside it.
    Returns whether anything was replaced.
*/
bool replaceReferences(QByteArray &bytes, const QVector<PointReferences> &points, const ReversedIds &ids)
{
    struct Replacement
    {
        int start;
        int end;
        const QByteArray *value;
    };
    QVector<int> suffixes;
    for (int at = bytes.indexOf(".pos"); at >= 0; at = bytes.indexOf(".pos", at + 1)) {
        if (isReferenceSuffix(bytes, at))
            suffixes.append(at);
    }
    QVector<Replacement> replacements;
    int floor = bytes.size();
    for (int i = suffixes.size() - 1; i >= 0; --i) {
        const int at = suffixes.at(i);
        // A suffix inside an id already replaced is part of that id.
        if (at + 5 > floor)
            continue;
        const ReversedIds::Match match = ids.longestEndingAt(bytes, at);
        if (match.point < 0)
            continue;
        const PointReferences &point = points.at(match.point);
        replacements.append({match.start, at + 5, bytes.at(at + 4) == 'X' ? &point.posX : &point.posY});
        floor = match.start;
    }
    if (replacements.isEmpty())
        return false;

    QByteArray result;
    result.reserve(bytes.size());
    int from = 0;
    for (int i = replacements.size() - 1; i >= 0; --i) {
        const Replacement &replacement = replacements.at(i);
        result.append(bytes.constData() + from, replacement.start - from);
        result.append(*replacement.value);
        from = replacement.end;
    }
    result.append(bytes.constData() + from, bytes.size() - from);
    bytes = result;
    return true;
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

struct SvgDocument::PointTable
{
    QByteArray source; //!< the source the table was read from
    QVector<PointReferences> points;
    std::unique_ptr<ReversedIds> ids;
    int passes = 0; //!< passes over the text that nested references may need
};

SvgDocument::SvgDocument(const QString &text, const RendererProbe &renderer, TimingModel model)
    : m_timingModel(model)
    , m_source(text.toUtf8())
{
    fixRgbaColors(m_source);
    SourceNormaliser::declareUtf8(m_source);
    setBufferData(&m_source);

    // Points are collected first: the renderer's checks below read the text
    // with the points' references replaced, as every frame will reach it
    // (a reference in path data would otherwise read as invalid data).
    if (containsElement(text, AdjustablePointTag))
        collectAdjustablePoints();

    // The renderer decides whether the text is drawable at all and how long
    // its own animations (animateColor, animateTransform) last, reading the
    // text as a frame would reach it.
    m_rendererAccepted = renderer.accepts(substituted(m_source), &m_rendererDuration);
    if (m_rendererAccepted) {
        const QByteArray loaded = m_source;
        m_rect = readViewBox();
        m_duration = m_rendererDuration;
        if (m_timingModel == TimingModel::Browser) {
            // The browser model plays every animation itself and rewrites no
            // timing: the source keeps the author's text.
            m_rendererDuration = 0;
            m_duration = browserComposer()->duration();
            m_hasAnimation = browserComposer()->hasAnimations();
        } else {
            m_hasAnimation = containsElement(text, SvgNames::AnimateTag);
        }
        if (m_hasAnimation && m_timingModel == TimingModel::Default) {
            fixConditionalTiming();
            // Resolved begins can give the renderer animations that it could
            // not time before (a begin list, a reference): its length is read
            // again from what it will draw, so that its clock is seeked and the
            // document lasts until those animations end.
            if (m_source != loaded) {
                if (!renderer.accepts(substituted(m_source), &m_rendererDuration))
                    m_rendererDuration = 0;
                m_duration = std::max(m_duration, m_rendererDuration);
            }
            int maxEnd = 0;
            parseAnimations(maxEnd);
            m_duration = std::max(m_duration, maxEnd);
        }
        m_hasClipPath = containsElement(text, SvgNames::ClipPathTag);
    } else {
        m_adjustablePoints.clear();
    }

    collectUseReferences();
    if (m_timingModel == TimingModel::Default)
        findConclusion();
    fixDefsVisibility();
    bindAdjustablePoints();
    // Found before any frame could rename them (composeFrame writes its
    // frames into the working DOM).
    if (m_timingModel == TimingModel::Default) {
        reloadDom();
        m_endingRendererAnimations = FrameComposer::endingRendererAnimations(m_dom);
    }
}

SvgDocument::~SvgDocument() = default;

QDomNodeList SvgDocument::elementsByTagName(const QString &tag) const
{
    return m_dom.elementsByTagName(tag);
}

void SvgDocument::setBufferData(QByteArray *bytes)
{
    m_buffer.close();
    m_buffer.setBuffer(bytes);
    m_buffer.open(QIODevice::ReadWrite);
}

void SvgDocument::reloadDom()
{
    // Stages write their changes to the DOM through saveDom(), so a DOM
    // parsed from or saved to the current source is that source already.
    if (!m_domSource.isNull() && m_domSource.isSharedWith(m_source))
        return;
    m_buffer.seek(0);
    QtCompat::setContent(m_dom, &m_buffer);
    m_domSource = m_source;
}

void SvgDocument::saveDom()
{
    // The serialised DOM replaces the source entirely: no bytes of a longer
    // previous text may remain behind the root element's end tag. Attributes
    // keep the order of the source; the order written is kept for the next
    // save, so that the source is read for it only after a change of its own.
    const int indent = savedIndent(m_dom);
    if (m_attributeOrderSource != m_source)
        m_attributeOrder = DomWriter::AttributeOrder::read(m_source);
    DomWriter::AttributeOrder written;
    const QByteArray text = DomWriter::toString(m_dom, indent, m_attributeOrder, &written).toUtf8();
    m_attributeOrder = std::move(written);
    m_buffer.close();
    m_source = text;
    m_attributeOrderSource = m_source;
    m_domSource = m_source;
    setBufferData(&m_source);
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
    // Their ids and coordinates change only with the source (a point move
    // saves the document), so they are read once per source, not per frame.
    if (!m_pointTable || m_pointTable->source.isNull() || !m_pointTable->source.isSharedWith(m_source)) {
        auto table = std::make_unique<PointTable>();
        table->source = m_source;
        QVector<const SvgElement *> locators;
        locators.reserve(m_adjustablePoints.size());
        for (const auto &point : m_adjustablePoints)
            locators.append(point.get());
        const QVector<QDomNode> nodes = SvgElement::nodes(m_dom.documentElement(), locators);
        table->points.reserve(nodes.size());
        for (const QDomNode &node : nodes) {
            const QDomElement element = node.toElement();
            table->points.append({element.attribute(SvgNames::IdAttribute).toUtf8(),
                                  element.attribute(PosXAttribute).toUtf8(), element.attribute(PosYAttribute).toUtf8()});
        }
        table->ids = std::make_unique<ReversedIds>(table->points);
        // A coordinate may itself hold a reference to a point. Each pass
        // resolves one level of such nesting; a cycle of references ends after
        // as many passes as there are coordinates holding one, and at most
        // after MaxNestedPasses, so that thousands of such points cost a few
        // passes over the text, not thousands.
        constexpr int MaxNestedPasses = 8;
        int nestedValues = 0;
        for (const PointReferences &point : qAsConst(table->points))
            nestedValues += (containsReferenceSuffix(point.posX) || containsReferenceSuffix(point.posY)) ? 1 : 0;
        table->passes = std::min(nestedValues, MaxNestedPasses);
        m_pointTable = std::move(table);
    }
    for (int pass = 0; pass <= m_pointTable->passes; ++pass) {
        if (!replaceReferences(bytes, m_pointTable->points, *m_pointTable->ids))
            break;
    }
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
    // Bind against a throw-away DOM in which the references are numbers; the
    // working DOM and the source keep the references for the next binding.
    QByteArray substituted = m_source;
    substituteAdjustablePoints(substituted);
    QDomDocument bound;
    QtCompat::setContent(bound, substituted);
    const QDomElement root = bound.documentElement();
    for (const auto &attribute : qAsConst(m_attributes))
        attribute->bindToPoints(root);
}

int SvgDocument::parseClockValue(const QString &text)
{
    return ClockValue::parse(text);
}

int SvgDocument::savedIndent(const QDomDocument &dom)
{
    return deeperThan(dom, MaxIndentedDepth) ? -1 : 1;
}

void SvgDocument::composeFrame(int t)
{
    FrameComposer::composeFrame(*this, t);
}

const BrowserComposer *SvgDocument::browserComposer() const
{
    if (m_timingModel != TimingModel::Browser)
        return nullptr;
    if (!m_browser || m_browserSource.isNull() || !m_browserSource.isSharedWith(m_source)) {
        // Read with the points' references replaced, as frames reach the renderer.
        QDomDocument dom;
        QtCompat::setContent(dom, substituted(m_source));
        m_browser = std::make_unique<BrowserComposer>(dom);
        m_browserSource = m_source;
    }
    return m_browser.get();
}

QByteArray SvgDocument::frameAt(int t) const
{
    if (m_frameSource.isNull() || !m_frameSource.isSharedWith(m_source)) {
        m_frameDom = m_dom.cloneNode(true).toDocument();
        m_frameSource = m_source;
        m_frameOrder = m_attributeOrderSource.isSharedWith(m_source) ? m_attributeOrder
                                                                    : DomWriter::AttributeOrder::read(m_source);
        m_frameDomChanged = false;
        if (const BrowserComposer *composer = browserComposer()) {
            m_browserTargets = composer->prepare(m_frameDom);
            m_frameDomChanged = true;
        }
    }
    if (const BrowserComposer *composer = browserComposer()) {
        composer->compose(m_browserTargets, t);
        QByteArray frame = DomWriter::toString(m_frameDom, savedIndent(m_frameDom), m_frameOrder).toUtf8();
        if (!m_adjustablePoints.isEmpty())
            substituteAdjustablePoints(frame);
        return frame;
    }
    QByteArray frame = m_source;
    // Every frame rewrites every animated attribute, so the copy may keep the
    // values of the frame before; once written, it no longer reads as the source.
    m_frameDomChanged = FrameComposer::compose(*this, m_frameDom, t) || m_frameDomChanged;
    if (m_frameDomChanged) {
        const int indent = savedIndent(m_frameDom);
        frame = DomWriter::toString(m_frameDom, indent, m_frameOrder).toUtf8();
    }
    if (!m_adjustablePoints.isEmpty())
        substituteAdjustablePoints(frame);
    return frame;
}

std::shared_ptr<SvgDocument> SvgDocument::buildClipDocument()
{
    return ClipDocumentBuilder::buildClipDocument(*this);
}

void SvgDocument::fixRgbaColors(QByteArray &bytes)
{
    SourceNormaliser::fixRgbaColors(bytes);
}

QRectF SvgDocument::readViewBox()
{
    reloadDom();
    return SourceNormaliser::viewBoxRect(m_dom);
}

void SvgDocument::fixConditionalTiming()
{
    ConditionalTiming::fixConditionalTiming(*this);
}

void SvgDocument::parseAnimations(int &maxEnd)
{
    m_attributes += AnimationParser::parseAnimations(*this, maxEnd);
}

void SvgDocument::collectUseReferences()
{
    m_useIndex = StructuralRewriter::collectUseReferences(*this);
}

void SvgDocument::findConclusion()
{
    m_conclusionDuration = ConditionalTiming::conclusionDuration(*this);
}

void SvgDocument::fixDefsVisibility()
{
    StructuralRewriter::fixDefsVisibility(*this);
}
