#include "common/iteminspector.h"

#include "document/svgdocument.h"

#include <tinysvg/tinysvgitem.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QXmlStreamReader>

const SvgDocument &ItemInspector::document(const TinySvgItem &item)
{
    return *item.m_document;
}

QString ItemInspector::frameSvg(TinySvgItem &item, int itemTime)
{
    // Painting composes the frame into the document's source; a fresh paint
    // is forced, since a cached picture would leave the source as it was.
    item.setCurrentTime(itemTime);
    item.invalidate();
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&scratch);
        const QStyleOptionGraphicsItem option;
        item.paint(&painter, &option, nullptr);
    }

    const SvgDocument &document = *item.m_document;
    QByteArray frame = document.source();
    document.substituteAdjustablePoints(frame);
    return untilRootEnd(QString::fromUtf8(frame));
}

QString ItemInspector::untilRootEnd(const QString &text)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0)
                return text.left(static_cast<int>(reader.characterOffset())) + QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}
