#include "document/svgdocument.h"

#include "attributes/animatableattribute.h"
#include "document/animationparser.h"
#include "document/clipdocumentbuilder.h"
#include "document/clockvalue.h"
#include "document/conditionaltiming.h"
#include "document/framecomposer.h"
#include "document/sourcenormaliser.h"
#include "document/structuralrewriter.h"
#include "document/svgelement.h"
#include "items/framerenderer.h"
#include "items/framesanitizer.h"
#include "styling/gradientrecolourer.h"
#include "styling/styleregistry.h"

#include <QHash>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>

const QString AdjustablePointTag = QStringLiteral("adjustablePoint");
const QString PosXAttribute = QStringLiteral("posX");
const QString PosYAttribute = QStringLiteral("posY");

namespace {

// Gates on the raw text that decide which load steps run. A match inside a
// comment counts, as for any other text.
bool containsElement(const QString &text, const QString &name)
{
    const QRegularExpression gate(QStringLiteral("(\\W|^)<") + name + QStringLiteral("(\\W|$)"));
    return gate.match(text).hasMatch();
}

// A byte that can be part of an XML name (any non-ASCII byte counts, as it
// belongs to a multi-byte character that may be a name character).
bool isNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
        || u == '_' || u == '-' || u == '.' || u == ':';
}

// Replaces every occurrence of \a reference that is not the tail of a longer
// name: with the points "1" and "p1", the text "p1.posX" refers to p1 only.
void replaceReference(QByteArray &bytes, const QByteArray &reference, const QByteArray &value)
{
    if (reference.isEmpty())
        return;
    QByteArray result;
    int from = 0;
    int found = bytes.indexOf(reference);
    if (found < 0)
        return;
    result.reserve(bytes.size());
    while (found >= 0) {
        const bool standsAlone = found == 0 || !isNameByte(bytes.at(found - 1));
        result.append(bytes.constData() + from, found - from);
        result.append(standsAlone ? value : reference);
        from = found + reference.size();
        found = bytes.indexOf(reference, from);
    }
    result.append(bytes.constData() + from, bytes.size() - from);
    bytes = result;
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
    All points' references replaced in one pass over the bytes, where that
    gives what replacing them point by point gives. It does when every id is
    made of name bytes only: a reference "id.posX" that stands alone is then
    the whole run of name bytes before a ".posX" (or ".posY"), so each such
    suffix names at most one id, found by lookup; the first point with an id
    wins, as it replaces all of them before the next point looks. Two more
    conditions keep the replacements from interacting: no coordinate text
    contains a suffix (an inserted value would hold a reference of its own),
    and no run before a suffix reaches back over an earlier suffix (chained
    texts such as "a.posX.posY", where the order of the points decides).
    Returns false, leaving \a bytes alone, when a condition does not hold.
*/
bool replaceReferencesInOnePass(QByteArray &bytes, const QVector<PointReferences> &points)
{
    QHash<QByteArray, const QByteArray *> posX;
    QHash<QByteArray, const QByteArray *> posY;
    for (const PointReferences &point : points) {
        if (point.id.isEmpty())
            continue;
        if (!std::all_of(point.id.cbegin(), point.id.cend(), isNameByte) || containsReferenceSuffix(point.posX)
            || containsReferenceSuffix(point.posY))
            return false;
        if (!posX.contains(point.id))
            posX.insert(point.id, &point.posX);
        if (!posY.contains(point.id))
            posY.insert(point.id, &point.posY);
    }

    struct Replacement
    {
        int start;
        int end;
        const QByteArray *value;
    };
    QVector<Replacement> replacements;
    int previousEnd = 0;
    for (int at = bytes.indexOf(".pos"); at >= 0; at = bytes.indexOf(".pos", at + 1)) {
        if (!isReferenceSuffix(bytes, at))
            continue;
        int start = at;
        while (start > previousEnd && isNameByte(bytes.at(start - 1)))
            --start;
        // Stopped at the previous suffix, whose bytes are name bytes: the run
        // would go on over it.
        if (previousEnd > 0 && start == previousEnd)
            return false;
        previousEnd = at + 5;
        if (start == at)
            continue;
        const auto &values = bytes.at(at + 4) == 'X' ? posX : posY;
        const auto found = values.constFind(QByteArray::fromRawData(bytes.constData() + start, at - start));
        if (found != values.constEnd())
            replacements.append({start, at + 5, found.value()});
    }
    if (replacements.isEmpty())
        return true;

    QByteArray result;
    result.reserve(bytes.size());
    int from = 0;
    for (const Replacement &replacement : qAsConst(replacements)) {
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
    int depth = 0;
    QDomNode node = top.firstChild();
    while (!node.isNull() && node != top) {
        const QDomNode child = node.firstChild();
        if (!child.isNull()) {
            if (++depth > limit)
                return true;
            node = child;
            continue;
        }
        while (node != top && node.nextSibling().isNull()) {
            node = node.parentNode();
            --depth;
        }
        if (node != top)
            node = node.nextSibling();
    }
    return false;
}

// The length of the animations that Qt's renderer plays itself in \a bytes.
int rendererAnimationLength(const QByteArray &bytes)
{
    QSvgRenderer renderer;
    renderer.setFramesPerSecond(0);
    if (renderer.load(FrameSanitizer::sanitize(bytes, 0)) && renderer.isValid())
        return renderer.animationDuration();
    return 0;
}

} // namespace

SvgDocument::SvgDocument(const QString &text)
    : m_source(text.toUtf8())
{
    fixRgbaColors(m_source);
    setBufferData(&m_source);

    // The renderer decides whether the text is drawable at all and how long
    // its own animations (animateColor, animateTransform) last. It reads the
    // text as a frame would reach it: without the parts it cannot handle
    // safely, in particular images that would make it open files. Frames per
    // second 0 keeps the check from starting a repaint timer.
    QSvgRenderer check;
    check.setFramesPerSecond(0);
    if (check.load(FrameSanitizer::sanitize(m_source, 0)) && check.isValid()) {
        const QByteArray loaded = m_source;
        m_rect = readViewBox();
        m_rendererDuration = check.animationDuration();
        m_duration = m_rendererDuration;
        m_hasAnimation = containsElement(text, QStringLiteral("animate"));
        if (m_hasAnimation) {
            fixConditionalTiming();
            // Resolved begins can give the renderer animations that it could
            // not time before (a begin list, a reference): its length is read
            // again from what it will draw, so that its clock is seeked and the
            // document lasts until those animations end.
            if (m_source != loaded) {
                m_rendererDuration = rendererAnimationLength(m_source);
                m_duration = std::max(m_duration, m_rendererDuration);
            }
            int maxEnd = 0;
            parseAnimations(maxEnd);
            m_duration = std::max(m_duration, maxEnd);
        }
        if (containsElement(text, AdjustablePointTag))
            collectAdjustablePoints();
        m_hasClipPath = containsElement(text, QStringLiteral("clipPath"));
    }

    collectUseReferences();
    findConclusion();
    fixDefsVisibility();
    bindAdjustablePoints();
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
    m_buffer.seek(0);
    m_dom.setContent(&m_buffer);
}

void SvgDocument::saveDom()
{
    // The serialised DOM replaces the source entirely: no bytes of a longer
    // previous text may remain behind the root element's end tag.
    const int indent = deeperThan(m_dom, MaxIndentedDepth) ? -1 : 1;
    QByteArray text;
    {
        QTextStream stream(&text, QIODevice::WriteOnly);
        m_dom.save(stream, indent, QDomNode::EncodingFromDocument);
    }
    m_buffer.close();
    m_source = text;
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
        if (!point.attribute(QStringLiteral("id")).isEmpty() && !point.attribute(PosXAttribute).isEmpty()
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
    QVector<const SvgElement *> locators;
    locators.reserve(m_adjustablePoints.size());
    for (const auto &point : m_adjustablePoints)
        locators.append(point.get());
    const QVector<QDomNode> nodes = SvgElement::nodes(m_dom.documentElement(), locators);
    QVector<PointReferences> points;
    points.reserve(nodes.size());
    for (const QDomNode &node : nodes) {
        const QDomElement element = node.toElement();
        points.append({element.attribute(QStringLiteral("id")).toUtf8(), element.attribute(PosXAttribute).toUtf8(),
                       element.attribute(PosYAttribute).toUtf8()});
    }
    if (replaceReferencesInOnePass(bytes, points))
        return;

    for (const PointReferences &point : qAsConst(points)) {
        if (point.id.isEmpty())
            continue;
        replaceReference(bytes, point.id + ".posX", point.posX);
        replaceReference(bytes, point.id + ".posY", point.posY);
    }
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
    bound.setContent(substituted);
    const QDomElement root = bound.documentElement();
    for (const auto &attribute : qAsConst(m_attributes))
        attribute->bindToPoints(root);
}

int SvgDocument::parseClockValue(const QString &text)
{
    return ClockValue::parse(text);
}

void SvgDocument::parseInterval(const QString &beginText, const QString &durText, int &begin, int &end)
{
    ClockValue::parseInterval(beginText, durText, begin, end);
}

void SvgDocument::composeFrame(int t)
{
    FrameComposer::composeFrame(*this, t);
}

bool SvgDocument::applyDefsVisibility(const QDomNode &root, const std::shared_ptr<AnimatableAttribute> &attribute,
                                      const QString &text)
{
    return FrameComposer::applyDefsVisibility(*this, root, attribute, text);
}

void SvgDocument::renderFrame(QPainter *painter, int time)
{
    // The frame renderer composes documents with animate elements; the others
    // may still hold renderer animations that must stop at their end.
    if (!m_hasAnimation)
        composeFrame(time);
    FrameRenderer::renderFrame(*this, painter, time);
}

std::shared_ptr<SvgDocument> SvgDocument::buildClipDocument()
{
    return ClipDocumentBuilder::buildClipDocument(*this);
}

void SvgDocument::registerStyleAttributes(const QStringList &names)
{
    StyleRegistry::registerStyleAttributes(*this, names);
}

void SvgDocument::collectStyleAttribute(const QString &name, const QVector<QDomNode> &nodes)
{
    StyleRegistry::collectStyleAttribute(*this, name, nodes);
}

void SvgDocument::setStyleAttribute(const QString &name, const QString &value, const QString &id)
{
    StyleRegistry::setStyleAttribute(*this, name, value, id);
}

void SvgDocument::moveAdjustablePoint(const QString &id, const QString &x, const QString &y)
{
    StyleRegistry::moveAdjustablePoint(*this, id, x, y);
}

void SvgDocument::collectGradientStops()
{
    GradientRecolourer::collectGradientStops(*this);
}

void SvgDocument::recolourGradientStops(const QColor &fill)
{
    GradientRecolourer::recolourGradientStops(*this, fill);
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
    AnimationParser::parseAnimations(*this, maxEnd);
}

void SvgDocument::collectUseReferences()
{
    StructuralRewriter::collectUseReferences(*this);
}

void SvgDocument::findConclusion()
{
    ConditionalTiming::findConclusion(*this);
}

void SvgDocument::fixDefsVisibility()
{
    StructuralRewriter::fixDefsVisibility(*this);
}
