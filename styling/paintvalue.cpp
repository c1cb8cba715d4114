#include "styling/paintvalue.h"

#include <QDomElement>

bool PaintValue::isSpecialPaint(const QString &value)
{
    // Case-sensitive on purpose, as the renderer reads these keywords: "None"
    // or "URL(#g)" are not keywords to it and count as colours to override.
    return value == QLatin1String("none") || value == QLatin1String("currentColor")
        || value == QLatin1String("inherit") || value.startsWith(QLatin1String("url"));
}

void PaintValue::overridePaint(QDomNode node, const QColor &colour, const QString &attributeName)
{
    if (!colour.isValid())
        return;
    QDomElement element = node.toElement();
    // An absent attribute reads as empty, which is not special: it is written.
    if (!isSpecialPaint(element.attribute(attributeName)))
        element.setAttribute(attributeName, colour.name());
}
