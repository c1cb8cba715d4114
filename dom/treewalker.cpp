/*
 * Walks a tree in document order, keeping the chain of nodes from the root to the current one so
 * that index paths and ancestor flags need no climb through parents. A step goes down if it can,
 * else to the next sibling of the nearest node that has one. The index path stays one entry
 * shorter than the chain, as the root has no index.
 */
#include "dom/treewalker.h"

#include "dom/svgnames.h"

#include <QDomNamedNodeMap>

TreeWalker::TreeWalker(const QDomNode &root)
    : m_root(root)
{
    if (!root.isNull())
        m_levels.append(Level{root});
}

const TreeWalker::Level &TreeWalker::parentLevel() const
{
    static const Level none;
    return m_levels.size() > 1 ? m_levels.at(m_levels.size() - 2) : none;
}

// The flags describe the node's children, so they include the node itself: a defs element outside
// any other defs sets childrenInDefs without being in defs.
void TreeWalker::describeAsParent(Level &level, const Level *parent) const
{
    const QString name = level.node.nodeName();
    level.childrenUnderVisibility = (parent && parent->childrenUnderVisibility)
        || level.node.attributes().contains(SvgNames::VisibilityProperty);
    level.childrenInDefs = (parent && parent->childrenInDefs) || name == SvgNames::DefsTag;
    level.childrenInClipPath = (parent && parent->childrenInClipPath) || name == SvgNames::ClipPathTag;
}

void TreeWalker::next()
{
    Q_ASSERT(!atEnd());
    // A skip request holds for one step only.
    const bool descend = !m_skipChildren;
    m_skipChildren = false;
    if (descend) {
        const QDomNode child = m_levels.constLast().node.firstChild();
        if (!child.isNull()) {
            const int size = m_levels.size();
            // Filled in only on descent, since a leaf's flags are never needed; a sibling that
            // replaces the node gets them rewritten here.
            describeAsParent(m_levels[size - 1], size > 1 ? &m_levels.at(size - 2) : nullptr);
            m_levels.append(Level{child});
            m_path.append(0);
            return;
        }
    }
    // The next sibling of the nearest node on the chain that has one, never
    // climbing above the root.
    while (m_levels.size() > 1) {
        Level &last = m_levels.last();
        const QDomNode sibling = last.node.nextSibling();
        if (!sibling.isNull()) {
            last.node = sibling;
            ++m_path.last();
            return;
        }
        m_levels.removeLast();
        m_path.removeLast();
    }
    m_levels.clear();
}

SvgElement TreeWalker::element() const
{
    return SvgElement(node(), m_path, underVisibility(), inDefs());
}

SvgElement TreeWalker::parentElement() const
{
    const int size = m_levels.size();
    // At the root this gives the root's own locator, with an empty path.
    if (size < 2)
        return SvgElement(m_root, QVector<int>(), false, false);
    const bool grandparent = size > 2;
    return SvgElement(m_levels.at(size - 2).node, m_path.mid(0, m_path.size() - 1),
                      grandparent && m_levels.at(size - 3).childrenUnderVisibility,
                      grandparent && m_levels.at(size - 3).childrenInDefs);
}

QVector<QDomNode> TreeWalker::nodes(const QDomNode &root)
{
    QVector<QDomNode> list;
    for (TreeWalker walk(root); !walk.atEnd(); walk.next())
        list.append(walk.node());
    return list;
}

QVector<QDomElement> TreeWalker::elements(const QDomNode &root, QVector<int> *parents)
{
    QVector<QDomElement> list;
    QVector<int> open; // the index of the element at each depth of the current chain
    for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
        if (!walk.node().isElement()) {
            // A root that is not an element, such as a document, still has its children walked.
            if (walk.depth() > 0)
                walk.skipChildren();
            continue;
        }
        const int depth = walk.depth();
        // Drops the branches already left: svg(g(rect), use) gives parents -1, 0, 1, 0.
        open.resize(depth);
        if (parents)
            parents->append(list.isEmpty() || depth == 0 ? -1 : open.constLast());
        open.append(list.size());
        list.append(walk.node().toElement());
    }
    return list;
}

QHash<QString, QDomElement> TreeWalker::idIndex(const QVector<QDomElement> &elements)
{
    QHash<QString, QDomElement> byId;
    for (const QDomElement &element : elements) {
        const QString id = element.attribute(SvgNames::IdAttribute);
        // With duplicate ids the first element in the list wins.
        if (!id.isEmpty() && !byId.contains(id))
            byId.insert(id, element);
    }
    return byId;
}
