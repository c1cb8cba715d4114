// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ADJUSTABLEATTRIBUTE_H
#define TINYSVG_ADJUSTABLEATTRIBUTE_H

#include "dom/svgelement.h"

#include <QString>

/*!
    One attribute of one element, addressed through an SvgElement locator, with
    the text it had when the object was built (its base text).

    Used directly for the overridable style occurrences and gradient stops, and
    as the base of every animated attribute. Objects are held through
    std::shared_ptr and never copied.
*/
class AdjustableAttribute
{
public:
    //! \a node carries the attribute and \a element locates it (from a TreeWalker
    //! or SvgElement's own constructor); \a id is a grouping id chosen by the
    //! creator (the element id, a gradient id, or empty).
    AdjustableAttribute(const QDomNode &node, const SvgElement &element, const QString &name,
                        const QString &id);
    virtual ~AdjustableAttribute();

    AdjustableAttribute(const AdjustableAttribute &) = delete;
    AdjustableAttribute &operator=(const AdjustableAttribute &) = delete;

    //! Sets the attribute on \a node, the node that element().node(root) resolved
    //! (callers resolve many locators at once with SvgElement::nodes()); nothing
    //! happens when it is not an element.
    void setValueOn(const QDomNode &node, const QString &text) const;
    //! Writes the base text back onto \a node, or removes the attribute when there
    //! was none; nothing happens when \a node is not an element.
    void restoreValueOn(const QDomNode &node) const;

    QString value() const { return m_value; }
    QString name() const { return m_name; }
    QString id() const { return m_id; }
    const SvgElement &element() const { return m_element; }

    //! The element's path key followed by the attribute name ("0312fill").
    QString key() const;

private:
    SvgElement m_element;
    QString m_value;
    QString m_name;
    QString m_id;
};

#endif // TINYSVG_ADJUSTABLEATTRIBUTE_H
