#include "styling/styleregistry.h"

#include "document/svgdocument.h"

void StyleRegistry::registerStyleAttributes(SvgDocument &document, const QStringList &names)
{
    Q_UNUSED(document)
    Q_UNUSED(names)
}

void StyleRegistry::collectStyleAttribute(SvgDocument &document, const QString &name,
                                          const QVector<QDomNode> &nodes)
{
    Q_UNUSED(document)
    Q_UNUSED(name)
    Q_UNUSED(nodes)
}

void StyleRegistry::setStyleAttribute(SvgDocument &document, const QString &name, const QString &value,
                                      const QString &id)
{
    Q_UNUSED(document)
    Q_UNUSED(name)
    Q_UNUSED(value)
    Q_UNUSED(id)
}
