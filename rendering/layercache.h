// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_LAYERCACHE_H
#define TINYSVG_LAYERCACHE_H

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstddef>

/*!
    Layer images of masked and translucent elements, and of masks, kept on
    each thread for the frames that follow: while a layer's text and the
    place it is drawn to stay, its image is drawn once. In an icon whose
    mask's content draws itself in, the masked shape is drawn at the first
    frame only:
    \code
        frame 1   layer "rect" drawn, kept     mask "stroke at 10 %" drawn, kept
        frame 2   layer "rect" found           mask "stroke at 20 %" drawn, kept
    \endcode
    The layer found last goes first; the cache holds at most Size images and
    Bytes bytes (an image above a quarter of that is not kept).
*/
class LayerCache
{
public:
    //! Layers each thread keeps.
    static constexpr std::size_t Size = 64;
    //! Bytes of the kept layer images and their texts.
    static constexpr qint64 Bytes = qint64(16) << 20;

    //! Everything a layer's pixels depend on.
    struct Key
    {
        QByteArray text; //!< the renderer's text
        QRectF bounds; //!< where the renderer maps the view box
        QTransform transform; //!< the layer painter's transform
        QSize size; //!< the layer image's size
        QPainter::RenderHints hints;
        QPainterPath clip; //!< in layer pixels, empty for none
    };

    //! Whether a layer of \a size and \a text may be kept (its renderer animates nothing of its own).
    static bool mayKeep(const QSize &size, const QByteArray &text);
    //! The kept image of \a key, or a null image.
    static QImage find(const Key &key);
    //! Keeps \a image for \a key, dropping the layers unused longest beyond the bounds.
    static void keep(Key key, const QImage &image);
};

#endif // TINYSVG_LAYERCACHE_H
