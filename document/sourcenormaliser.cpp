#include "document/sourcenormaliser.h"

#include <QDomDocument>
#include <QRegExp>
#include <QStringList>

void SourceNormaliser::fixRgbaColors(QByteArray &bytes)
{
    Q_UNUSED(bytes)
}

QRectF SourceNormaliser::viewBoxRect(const QDomDocument &dom)
{
    QRectF rect;
    const QString viewBox =
        dom.elementsByTagName(QStringLiteral("svg")).item(0).toElement().attribute(QStringLiteral("viewBox"));
    if (viewBox.isEmpty())
        return rect;
    // Commas, spaces and runs of both separate the numbers; min-x and min-y are
    // ignored because the document rectangle always starts at the origin.
    const QStringList parts = viewBox.split(QRegExp(QStringLiteral("[, ]")), Qt::SkipEmptyParts);
    if (parts.size() > 2)
        rect.setWidth(parts.at(2).toDouble());
    if (parts.size() > 3)
        rect.setHeight(parts.at(3).toDouble());
    return rect;
}
