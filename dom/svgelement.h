// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SVGELEMENT_H
#define TINYSVG_SVGELEMENT_H

#include <QDomNode>
#include <QString>
#include <QVector>

#include <memory>

/*!
    Locates one DOM node by its path of child indices from the document
    element, so that it can be found again after the DOM has been re-parsed
    from the document's source bytes.

    Each index counts every preceding sibling node of any kind (elements,
    text, comments): an element preceded by a comment and a text node inside
    its parent has index 2. The locator holds no node handle; it stays valid as
    long as the nodes before the element keep their structure.

    \code
        <svg>                 root (empty path)
          <!-- c -->          path 0
          <g>                 path 1
            <rect/>           path 1,0    pathKey "10"
    \endcode
*/
class SvgElement
{
public:
    //! Locates \a node relative to \a root (normally the document element).
    SvgElement(const QDomNode &node, const QDomNode &root);
    //! A locator for \a node whose path and ancestor flags a TreeWalker has
    //! already worked out (the same values the other constructor finds).
    SvgElement(const QDomNode &node, const QVector<int> &path, bool underVisibility, bool inDefs);

    //! The node that the path reaches from \a root; null when the path no longer resolves.
    QDomNode node(const QDomNode &root) const;
    //! node(root) for each of \a elements, in the same order, found in one walk of the
    //! tree: sibling lists are not walked again from their start for every element.
    static QVector<QDomNode> nodes(const QDomNode &root, const QVector<const SvgElement *> &elements);
    //! A locator for each of \a nodes relative to \a root, the same as the
    //! constructor gives, worked out in one TreeWalker pass: locating the n-th of
    //! many siblings does not walk back over the n - 1 before it. Meant for nodes
    //! in document order (as elementsByTagName() lists them); any other node is
    //! located the ordinary way.
    static QVector<std::shared_ptr<SvgElement>> locate(const QDomNode &root, const QVector<QDomNode> &nodes);

    //! Writes "visibility" as "visible" or "hidden" on \a node, the node that
    //! node(root) resolved, unless an ancestor carries a visibility attribute of
    //! its own (which then governs) or \a node is not an element.
    void setVisibleOn(const QDomNode &node, bool visible) const;
    //! The "visibility" text that setVisibleOn() writes.
    static QString visibilityText(bool visible);

    //! Child indices from the root to the node, outermost first.
    const QVector<int> &path() const { return m_path; }
    //! The indices in decimal, concatenated without separator (0, 3, 12 give
    //! "0312"). Written when first asked for: most locators never are, and a
    //! deep tree's keys would cost the square of its depth to write.
    QString pathKey() const;
    //! The element's "id" when it was located; empty otherwise.
    QString id() const { return m_id; }
    //! Some ancestor up to the root carries a "visibility" attribute.
    bool underVisibility() const { return m_underVisibility; }
    //! Some ancestor up to the root is a "defs" element.
    bool inDefs() const { return m_inDefs; }

private:
    QVector<int> m_path;
    mutable QString m_pathKey; //!< pathKey() once written; null before
    QString m_id;
    bool m_underVisibility = false;
    bool m_inDefs = false;
};

#endif // TINYSVG_SVGELEMENT_H
