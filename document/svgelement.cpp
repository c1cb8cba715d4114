/*
 * Turns a DOM node into a path of child indices below a root, so that the element can be found
 * again in a later parse of the same structure. Reads and edits resolve that path anew against the
 * root they are given. Edits change the caller's tree through shared node handles; writing them
 * back to the source is left to the caller.
 */
#include "document/svgelement.h"

#include <QDomElement>
#include <QDomNamedNodeMap>

namespace {
const QString VisibilityAttribute = QStringLiteral("visibility");
const QString DefsTag = QStringLiteral("defs");
}

SvgElement::SvgElement(const QDomNode &node, const QDomNode &root)
{
    // Walk back through the siblings to count the index at each level, then
    // climb to the parent; indices are collected innermost first.
    QVector<int> reversed;
    QDomNode current = node;
    int index = 0;
    while (!current.isNull() && current != root) {
        // Siblings of every kind count, text and comments included. The third child of the root's
        // second child collects 2, then 1, and is stored as path 1, 2.
        const QDomNode previous = current.previousSibling();
        if (!previous.isNull()) {
            current = previous;
            ++index;
            continue;
        }
        reversed.append(index);
        current = current.parentNode();
        // Tested after the climb, so ancestors count, the root included, but never the node's own
        // attribute.
        if (current.attributes().contains(VisibilityAttribute))
            m_underVisibility = true;
        if (current.nodeName() == DefsTag)
            m_inDefs = true;
        index = 0;
    }
    m_path.reserve(reversed.size());
    for (auto it = reversed.crbegin(); it != reversed.crend(); ++it) {
        m_path.append(*it);
        m_pathKey += QString::number(*it);
    }
    const QDomElement element = node.toElement();
    if (!element.isNull() && element.hasAttribute(QStringLiteral("id")))
        m_id = element.attribute(QStringLiteral("id"));
}

QDomNode SvgElement::node(const QDomNode &root) const
{
    QDomNode current = root;
    for (int index : m_path) {
        current = current.firstChild();
        // An index past the last sibling ends in a null node, which the attribute methods treat as
        // absent.
        for (int i = 0; i < index && !current.isNull(); ++i)
            current = current.nextSibling();
        if (current.isNull())
            break;
    }
    return current;
}

QString SvgElement::attribute(const QDomNode &root, const QString &name) const
{
    const QDomElement element = node(root).toElement();
    return element.isNull() ? QString() : element.attribute(name);
}

void SvgElement::setAttribute(const QDomNode &root, const QString &name, const QString &value) const
{
    QDomElement element = node(root).toElement();
    if (!element.isNull())
        element.setAttribute(name, value);
}

void SvgElement::removeAttribute(const QDomNode &root, const QString &name) const
{
    QDomElement element = node(root).toElement();
    if (!element.isNull())
        element.removeAttribute(name);
}

void SvgElement::setVisible(const QDomNode &root, bool visible) const
{
    // An ancestor's own visibility attribute takes precedence: the element is left as written.
    if (m_underVisibility)
        return;
    QDomElement element = node(root).toElement();
    if (!element.isNull())
        element.setAttribute(VisibilityAttribute,
                             visible ? QStringLiteral("visible") : QStringLiteral("hidden"));
}
