// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_TREEWALKER_H
#define TINYSVG_TREEWALKER_H

#include "dom/svgelement.h"

#include <QDomElement>
#include <QHash>
#include <QDomNode>
#include <QVector>

/*!
    The one pre-order walk over a DOM subtree: every node of every kind under
    and including the root, a node before its descendants, siblings in
    document order. It follows the tree's own links and keeps its chain of
    ancestors in a vector, so a document nested thousands of levels deep walks
    like a flat one and cannot exhaust the call stack.

    On every node it knows what the stages ask of its place: the path of child
    indices from the root (as SvgElement counts them), the depth, and whether
    some ancestor up to and including the root carries a "visibility"
    attribute, is a \c defs or a \c clipPath element. The node's own attributes
    do not count for its own flags.
    \code
        <svg>                  depth 0  path ()
          <defs>               depth 1  path (0)
            <rect/>            depth 2  path (0,0)   inDefs
          </defs>
          <g visibility="x">   depth 1  path (1)
            <use/>             depth 2  path (1,0)   underVisibility
    \endcode
    Typical use, with a subtree passed over:
    \code
        for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
            if (walk.node().nodeName() == DefsTag)
                walk.skipChildren();
        }
    \endcode
    The tree must not change under a running walk.
*/
class TreeWalker
{
public:
    //! Starts on \a root; a null root is walked as no node at all.
    explicit TreeWalker(const QDomNode &root);

    bool atEnd() const { return m_levels.isEmpty(); }
    //! The node the walk stands on.
    const QDomNode &node() const { return m_levels.constLast().node; }
    //! Moves to the next node in pre-order, into the current node's children
    //! unless skipChildren() was called on it.
    void next();
    //! Makes the following next() pass over the current node's descendants.
    void skipChildren() { m_skipChildren = true; }

    //! Child indices from the root to the node, outermost first; empty on the root.
    const QVector<int> &path() const { return m_path; }
    //! Levels below the root: 0 on the root, 1 on its children.
    int depth() const { return m_path.size(); }
    //! Some ancestor up to the root carries a "visibility" attribute.
    bool underVisibility() const { return parentLevel().childrenUnderVisibility; }
    //! Some ancestor up to the root is a \c defs element.
    bool inDefs() const { return parentLevel().childrenInDefs; }
    //! Some ancestor up to the root is a \c clipPath element.
    bool inClipPath() const { return parentLevel().childrenInClipPath; }

    //! A locator for the node, relative to the root, without walking back over
    //! its preceding siblings (what SvgElement(node, root) gives).
    SvgElement element() const;
    //! A locator for the node's parent; the root's own locator on the root.
    SvgElement parentElement() const;

    //! Every node under and including \a root, in pre-order.
    static QVector<QDomNode> nodes(const QDomNode &root);
    //! Every element under and including \a root, in pre-order; \a parents, when
    //! given, receives the index of each one's parent element (-1 for the first).
    //! What lies under a node of another kind below the root (an entity
    //! reference) is passed over, as QDomElement's element links do.
    static QVector<QDomElement> elements(const QDomNode &root, QVector<int> *parents = nullptr);
    //! The \a elements by their id; of elements sharing one, the first.
    static QHash<QString, QDomElement> idIndex(const QVector<QDomElement> &elements);

private:
    struct Level
    {
        QDomNode node;
        // What the node passes on to its children; worked out when the walk
        // enters them, so that leaves cost no attribute look-up.
        bool childrenUnderVisibility = false;
        bool childrenInDefs = false;
        bool childrenInClipPath = false;
    };

    const Level &parentLevel() const;
    void describeAsParent(Level &level, const Level *parent) const;

    QVector<Level> m_levels;
    QVector<int> m_path;
    QDomNode m_root;
    bool m_skipChildren = false;
};

#endif // TINYSVG_TREEWALKER_H
