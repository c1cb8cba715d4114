#include "common/iteminspector.h"

#include "document/svgdocument.h"

#include <tinysvg/tinysvgitem.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QXmlStreamReader>

namespace {

// The frame that the last paint composed into the document's source, with
// the point references replaced as the renderer receives them.
QString composedText(const TinySvgItem &item)
{
    const SvgDocument &document = ItemInspector::document(item);
    QByteArray frame = document.source();
    document.substituteAdjustablePoints(frame);
    return ItemInspector::untilRootEnd(QString::fromUtf8(frame));
}

} // namespace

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

    return composedText(item);
}

QString ItemInspector::frameSvgAtDocumentTime(TinySvgItem &item, int documentTime)
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&scratch);
        drawDocumentTime(item, &painter, documentTime);
    }
    return composedText(item);
}

void ItemInspector::drawDocumentTime(TinySvgItem &item, QPainter *painter, int documentTime)
{
    DrawContextSVG context(painter, item.boundingRect(), QTransform(), documentTime);
    item.drawFrame(&context);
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
