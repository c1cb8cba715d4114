// Drawing helpers shared by the tests: paint an item or a document frame into
// an image and read simple facts back from its pixels.
#ifndef TINYSVG_TESTS_RENDERING_H
#define TINYSVG_TESTS_RENDERING_H

#include "document/svgdocument.h"

#include <QColor>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QXmlStreamReader>

namespace TestRendering {

//! Paints \a item at the image origin, in an image of its bounding rectangle's size.
inline QImage paintItem(QGraphicsItem &item, QStyle::State state = QStyle::State_None)
{
    QImage image(item.boundingRect().size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    option.state = state;
    item.paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

//! Renders \a document at document time \a time, into an image of \a size
//! (the document rectangle's size when empty).
inline QImage renderFrame(SvgDocument &document, int time, QSize size = QSize())
{
    if (size.isEmpty())
        size = document.rect().size().toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    document.renderFrame(&painter, time);
    painter.end();
    return image;
}

inline bool isRed(const QColor &c)
{
    return c.red() > 200 && c.alpha() > 200 && c.green() < 50;
}

//! The first x along row \a y whose pixel matches, or -1 (the middle row when \a y is -1).
inline int leftEdge(const QImage &image, int y = -1, bool (*matches)(const QColor &) = isRed)
{
    if (y < 0)
        y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        if (matches(image.pixelColor(x, y)))
            return x;
    }
    return -1;
}

inline bool isTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() != 0)
                return false;
        }
    }
    return true;
}

// \a text with every element's attributes sorted by name and without the
// whitespace between elements: composing into the source reorders the
// attributes of an element whose name a frame changed, and indents a source
// that an earlier frame rewrote.
inline QString canonical(const QByteArray &text)
{
    QString out;
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.qualifiedName() + QLatin1Char('=') + a.value();
            attributes.sort();
            out += QLatin1Char('<') + reader.qualifiedName() + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
        } else if (reader.isEndElement()) {
            out += QStringLiteral("</>");
        } else if ((reader.isCharacters() && !reader.isWhitespace()) || reader.isComment()) {
            out += reader.text().trimmed();
        }
    }
    return reader.hasError() ? QString::fromUtf8(text) : out;
}

} // namespace TestRendering

#endif // TINYSVG_TESTS_RENDERING_H
