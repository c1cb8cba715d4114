#include <tinysvg/tinysvgdiagnostic.h>

#include "diagnostics/xmlcheck.h"

QString TinySvgLoadVerdict::message(const QString &name) const
{
    switch (m_kind) {
    case Loaded:
        break;
    case NotXml:
        return QStringLiteral("%1 is not XML: %2").arg(name, m_detail);
    case NoViewBox:
        return QStringLiteral("%1 has no usable viewBox on its svg element, so nothing would be drawn").arg(name);
    case RejectedByRenderer:
        return QStringLiteral("Qt's SVG renderer rejects %1, so nothing would be drawn").arg(name);
    case Unreadable:
        return QStringLiteral("cannot read %1: %2").arg(name, m_detail);
    case NotText:
        return QStringLiteral("%1 %2").arg(name, m_detail);
    }
    return QString();
}

QString TinySvgLoadVerdict::xmlError(const QString &text)
{
    return XmlCheck::firstError(text).detail();
}
