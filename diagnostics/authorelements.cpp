/*
 * Collects elements and attribute texts from a parsed DOM tree, without trimming or converting the
 * texts.
 */
#include "diagnostics/authorelements.h"

namespace AuthorElements {

QString attr(const QDomElement &element, const char *name)
{
    return element.attribute(QString::fromLatin1(name));
}

QVector<QDomElement> elementsOf(const QDomDocument &document, const QString &tag)
{
    QVector<QDomElement> elements;
    const QDomNodeList nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i) {
        if (const QDomElement element = nodes.item(i).toElement(); !element.isNull())
            elements.append(element);
    }
    return elements;
}

// Appends descendants in document order, each parent before its children; the starting node is
// left out and existing entries stay.
void allElements(const QDomNode &node, QVector<QDomElement> &elements)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            elements.append(child.toElement());
            allElements(child, elements);
        }
    }
}

QStringList keyTexts(const QDomElement &animate)
{
    const QString values = attr(animate, "values");
    // A non-empty list wins over from and to: "0;5;0" gives three texts, "0;5;" also three, the
    // last empty.
    if (!values.isEmpty())
        return values.split(QLatin1Char(';'));
    // Two entries even when an attribute is missing; its text is then empty.
    return {attr(animate, "from"), attr(animate, "to")};
}

} // namespace AuthorElements
