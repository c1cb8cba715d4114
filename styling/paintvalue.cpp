#include "styling/paintvalue.h"

bool PaintValue::isSpecialPaint(const QString &value)
{
    Q_UNUSED(value)
    return false;
}

void PaintValue::overridePaint(QDomNode node, const QColor &colour, const QString &attributeName)
{
    Q_UNUSED(node)
    Q_UNUSED(colour)
    Q_UNUSED(attributeName)
}
