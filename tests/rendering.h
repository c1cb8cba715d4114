// Drawing helpers shared by the tests: paint an item or a document frame into
// an image and read simple facts back from its pixels.
#ifndef TINYSVG_TESTS_RENDERING_H
#define TINYSVG_TESTS_RENDERING_H

#include "document/svgdocument.h"
#include "model/documentframes.h"
#include "model/framemodel.h"
#include "rendering/framerenderer.h"

#include <QColor>
#include <QDirIterator>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace TestRendering {

/*!
    The static frame of \a document at document time \a t as its timing
    model composes it. Each document (and model) keeps one DocumentFrames
    across calls, as a renderer does, so that a test reads the frames of
    one frame DOM written at one time after another.
*/
inline QByteArray frameAt(const SvgDocument &document, int t)
{
    static std::map<std::pair<const SvgDocument *, const FrameModel *>, std::unique_ptr<DocumentFrames>> frames;
    const FrameModel &model = FrameModel::of(document);
    std::unique_ptr<DocumentFrames> &kept = frames[{&document, &model}];
    if (!kept)
        kept = model.frames();
    return kept->text(document, t);
}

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
    FrameRenderer::renderFrame(document, &painter, time);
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
                attributes << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            attributes.sort();
            out += QLatin1Char('<') + reader.qualifiedName().toString() + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
        } else if (reader.isEndElement()) {
            out += QStringLiteral("</>");
        } else if ((reader.isCharacters() && !reader.isWhitespace()) || reader.isComment()) {
            out += reader.text().trimmed();
        }
    }
    return reader.hasError() ? QString::fromUtf8(text) : out;
}


//! A 40 x 40 document around \a content, in which "SQUARE" stands for a
//! 10 x 10 red square with a blue quarter in its top left corner (it shows
//! position, scale and mirroring at once).
inline QString squareDocument(const QString &content)
{
    const QString header = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 40 40\">");
    const QString square = QStringLiteral("<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                                          "<rect width=\"5\" height=\"5\" fill=\"#0000ff\"/>");
    return header + QString(content).replace(QLatin1String("SQUARE"), square) + QStringLiteral("</svg>");
}

//! What Qt's renderer alone draws for \a text into an image of \a size.
inline QImage drawnByQt(const QString &text, const QSize &size = QSize(40, 40))
{
    QSvgRenderer renderer;
    renderer.setFramesPerSecond(0);
    renderer.load(text.toUtf8());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (renderer.isValid())
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

//! Pixels whose channels differ by more than a rounding step.
inline int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
            count += d > 8;
        }
    }
    return count;
}

//! The sample shapes and the corpus files (the renderer's crash reproducers
//! left out), sorted, for tests that run over every real file.
inline QStringList sampleAndCorpusFiles(const QString &corpus);

//! A data table with a "path" column and one row for each of sampleAndCorpusFiles().
inline void addFileRows(const QString &corpus)
{
    QTest::addColumn<QString>("path");
    const QStringList files = sampleAndCorpusFiles(corpus);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file.section(QLatin1Char('/'), -2))) << file;
}

inline QStringList sampleAndCorpusFiles(const QString &corpus)
{
    QStringList files;
    for (const QString &folder : {QStringLiteral(TINYSVG_SOURCE_DIR "/examples/shapes"), corpus}) {
        QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.contains(QLatin1String("qtsvg-fuzz")))
                files.append(file);
        }
    }
    files.sort();
    return files;
}

} // namespace TestRendering

#endif // TINYSVG_TESTS_RENDERING_H
