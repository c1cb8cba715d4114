#include <tinysvg/tinysvgdiagnostic.h>

#include <QXmlStreamReader>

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
    }
    return QString();
}

QString TinySvgLoadVerdict::xmlError(const QString &text)
{
    QXmlStreamReader reader(text);
    bool sawElement = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            sawElement = true;
    }
    if (reader.hasError())
        return QStringLiteral("line %1, column %2: %3")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    if (!sawElement)
        return QStringLiteral("no element found");
    return QString();
}
