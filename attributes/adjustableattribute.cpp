/*
 * Reads an attribute's text once, in the constructor, and later writes other texts or that base
 * text onto nodes the caller resolves. The base text never changes afterwards, so setting and
 * restoring may alternate in any order.
 */
#include "attributes/adjustableattribute.h"

#include <QDomElement>

AdjustableAttribute::AdjustableAttribute(const QDomNode &node, const SvgElement &element, const QString &name,
                                         const QString &id)
    : m_element(element)
    , m_name(name)
    , m_id(id)
{
    const QDomElement domElement = node.toElement();
    if (!domElement.isNull() && domElement.hasAttribute(name))
        m_value = domElement.attribute(name);
}

AdjustableAttribute::~AdjustableAttribute() = default;

void AdjustableAttribute::setValueOn(const QDomNode &node, const QString &text) const
{
    // QDomElement is a handle to shared node data, so setting the attribute on this local copy
    // changes the caller's document.
    QDomElement element = node.toElement();
    if (!element.isNull())
        element.setAttribute(m_name, text);
}

void AdjustableAttribute::restoreValueOn(const QDomNode &node) const
{
    QDomElement element = node.toElement();
    if (element.isNull())
        return;
    if (m_value.isEmpty())
        element.removeAttribute(m_name);
    else
        element.setAttribute(m_name, m_value);
}

QString AdjustableAttribute::key() const
{
    return m_element.pathKey() + m_name;
}
