#include "document/pointsubstitution.h"

#include "dom/svgelement.h"
#include "dom/svgnames.h"

#include <QDomElement>
#include <QDomNode>

#include <utility>

namespace {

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

    // The exact size, counted first: frames keep these bytes.
    int size = bytes.size();
    for (const Replacement &replacement : qAsConst(replacements))
        size += replacement.value->size() - (replacement.end - replacement.start);
    QByteArray result;
    result.reserve(size);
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

// Bytes that point ids and coordinates may hold for a binding from DOM values: with
// these only, a reference reads the same in the text and in a DOM value (no
// quote, markup or escape character can take part in a match, and no white
// space, which the parser normalises in values, can be part of an id).
bool isPlainReferenceText(const QByteArray &text, bool spaces)
{
    return std::all_of(text.cbegin(), text.cend(), [spaces](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-' || c == '+' || c == ':' || c == ',' || (spaces && c == ' ');
    });
}

} // namespace

PointSubstitution::PointSubstitution(QVector<PointReferences> points)
    : m_points(std::move(points))
    , m_ids(m_points)
{
    constexpr int MaxNestedPasses = 8;
    int nestedValues = 0;
    for (const PointReferences &point : qAsConst(m_points)) {
        nestedValues += (containsReferenceSuffix(point.posX) || containsReferenceSuffix(point.posY)) ? 1 : 0;
        m_plain = m_plain && isPlainReferenceText(point.id, false) && isPlainReferenceText(point.posX, true)
            && isPlainReferenceText(point.posY, true);
    }
    m_passes = std::min(nestedValues, MaxNestedPasses);
}

bool PointSubstitution::apply(QByteArray &bytes) const
{
    bool replaced = false;
    for (int pass = 0; pass <= m_passes; ++pass) {
        if (!replaceReferences(bytes, m_points, m_ids))
            break;
        replaced = true;
    }
    return replaced;
}

PointSubstitution PointSubstitution::of(const QVector<std::shared_ptr<SvgElement>> &located, const QDomElement &root)
{
    QVector<const SvgElement *> locators;
    locators.reserve(located.size());
    for (const auto &point : located)
        locators.append(point.get());
    const QVector<QDomNode> nodes = SvgElement::nodes(root, locators);
    QVector<PointReferences> points;
    points.reserve(nodes.size());
    for (const QDomNode &node : nodes) {
        const QDomElement element = node.toElement();
        points.append({element.attribute(SvgNames::IdAttribute).toUtf8(),
                       element.attribute(SvgNames::PosXAttribute).toUtf8(),
                       element.attribute(SvgNames::PosYAttribute).toUtf8()});
    }
    return PointSubstitution(std::move(points));
}
