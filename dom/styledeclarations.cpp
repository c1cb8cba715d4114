/*
 * Each lookup builds on the one above it: the style text is split anew on every call, a null
 * result falls back to the attribute, and the ancestor climb repeats both steps per element.
 */
#include "dom/styledeclarations.h"

#include "dom/svgnames.h"

namespace StyleDeclarations {

QString declaration(const QDomElement &element, const QString &name)
{
    const QString style = element.attribute(SvgNames::StyleAttribute);
    if (style.isEmpty())
        return QString();
    for (const QString &declared : style.split(QLatin1Char(';'))) {
        const int colon = declared.indexOf(QLatin1Char(':'));
        if (colon > 0 && declared.left(colon).trimmed() == name) {
            const QString value = declared.mid(colon + 1).trimmed();
            return value.isNull() ? QString(QLatin1String("")) : value; // declared empty is not absent
        }
    }
    return QString();
}

QString property(const QDomElement &element, const QString &name)
{
    const QString declared = declaration(element, name);
    // Tests for null, not empty: style="fill:" with fill="red" gives "", not "red".
    return declared.isNull() ? element.attribute(name).trimmed() : declared;
}

QString inherited(const QDomElement &element, const QString &name, const QString &shorthand)
{
    for (QDomNode node = element; node.isElement(); node = node.parentNode()) {
        const QDomElement e = node.toElement();
        QString value = property(e, name);
        // The shorthand is tried before climbing, so one set here beats the longhand of an
        // ancestor.
        if (value.isEmpty() && !shorthand.isEmpty())
            value = property(e, shorthand);
        if (!value.isEmpty() && value != QLatin1String("inherit"))
            return value;
    }
    return QString();
}

} // namespace StyleDeclarations
