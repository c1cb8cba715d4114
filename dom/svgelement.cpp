#include "dom/svgelement.h"

#include "dom/svgnames.h"
#include "dom/treewalker.h"

#include <QDomElement>
#include <QDomNamedNodeMap>

#include <algorithm>

using namespace SvgNames;

SvgElement::SvgElement(const QDomNode &node, const QDomNode &root)
{
    // Walk back through the siblings to count the index at each level, then
    // climb to the parent; indices are collected innermost first.
    QVector<int> reversed;
    QDomNode current = node;
    int index = 0;
    while (!current.isNull() && current != root) {
        const QDomNode previous = current.previousSibling();
        if (!previous.isNull()) {
            current = previous;
            ++index;
            continue;
        }
        reversed.append(index);
        current = current.parentNode();
        if (current.attributes().contains(VisibilityProperty))
            m_underVisibility = true;
        if (current.nodeName() == DefsTag)
            m_inDefs = true;
        index = 0;
    }
    m_path.reserve(reversed.size());
    for (auto it = reversed.crbegin(); it != reversed.crend(); ++it)
        m_path.append(*it);
    const QDomElement element = node.toElement();
    if (!element.isNull() && element.hasAttribute(IdAttribute))
        m_id = element.attribute(IdAttribute);
}

SvgElement::SvgElement(const QDomNode &node, const QVector<int> &path, bool underVisibility, bool inDefs)
    : m_path(path)
    , m_underVisibility(underVisibility)
    , m_inDefs(inDefs)
{
    const QDomElement element = node.toElement();
    if (!element.isNull() && element.hasAttribute(IdAttribute))
        m_id = element.attribute(IdAttribute);
}

QString SvgElement::pathKey() const
{
    if (m_pathKey.isNull()) {
        m_pathKey = QLatin1String(""); // the key of the root itself: empty, not null
        for (const int index : m_path)
            m_pathKey += QString::number(index);
    }
    return m_pathKey;
}

QDomNode SvgElement::node(const QDomNode &root) const
{
    QDomNode current = root;
    for (int index : m_path) {
        current = current.firstChild();
        for (int i = 0; i < index && !current.isNull(); ++i)
            current = current.nextSibling();
        if (current.isNull())
            break;
    }
    return current;
}

// Resolving each path from the root walks every sibling list from its first
// child, which is quadratic in the length of a long list of siblings. Visiting
// the paths in document order instead lets each level resume from the node
// that the previous path reached there: every sibling list is walked at most
// once, plus one step per level of every path.
QVector<QDomNode> SvgElement::nodes(const QDomNode &root, const QVector<const SvgElement *> &elements)
{
    QVector<int> order(elements.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&elements](int a, int b) { return elements.at(a)->m_path < elements.at(b)->m_path; });

    // The nodes reached by the previous path at each level, with their indices.
    QVector<QDomNode> reached;
    QVector<int> reachedIndex;
    QVector<QDomNode> result(elements.size());
    for (int i : qAsConst(order)) {
        const QVector<int> &path = elements.at(i)->m_path;
        int level = 0;
        while (level < path.size() && level < reachedIndex.size() && reachedIndex.at(level) == path.at(level))
            ++level;
        if (level < path.size()) {
            // Resume along the sibling list of this level when the previous
            // path went through the same parent and stopped at an earlier sibling.
            QDomNode current;
            int index = 0;
            if (level < reachedIndex.size() && reachedIndex.at(level) < path.at(level)) {
                current = reached.at(level);
                index = reachedIndex.at(level);
            } else {
                current = (level == 0 ? root : reached.at(level - 1)).firstChild();
            }
            reached.resize(level);
            reachedIndex.resize(level);
            for (; level < path.size(); ++level) {
                for (; index < path.at(level) && !current.isNull(); ++index)
                    current = current.nextSibling();
                reached.append(current);
                reachedIndex.append(path.at(level));
                if (level + 1 < path.size()) {
                    current = current.firstChild();
                    index = 0;
                }
            }
            result[i] = reached.constLast();
        } else {
            result[i] = level == 0 ? root : reached.at(level - 1);
        }
    }
    return result;
}

void SvgElement::setVisibleOn(const QDomNode &node, bool visible) const
{
    if (m_underVisibility)
        return;
    QDomElement element = node.toElement();
    if (!element.isNull())
        element.setAttribute(VisibilityProperty, visibilityText(visible));
}

QString SvgElement::visibilityText(bool visible)
{
    return visible ? QStringLiteral("visible") : QStringLiteral("hidden");
}

// The wanted nodes are met in the order of the walk; one that is not met when
// its turn comes (not under the root, or listed out of document order) is left
// for the ordinary constructor, and the walk goes on with the next.
QVector<std::shared_ptr<SvgElement>> SvgElement::locate(const QDomNode &root, const QVector<QDomNode> &nodes)
{
    QVector<std::shared_ptr<SvgElement>> result(nodes.size());
    int next = 0;
    for (TreeWalker walk(root); !walk.atEnd() && next < nodes.size(); walk.next()) {
        while (next < nodes.size() && nodes.at(next) == walk.node())
            result[next++] = std::make_shared<SvgElement>(walk.element());
    }
    for (int i = 0; i < result.size(); ++i) {
        if (!result.at(i))
            result[i] = std::make_shared<SvgElement>(nodes.at(i), root);
    }
    return result;
}
