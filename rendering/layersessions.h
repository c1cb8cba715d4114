// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_LAYERSESSIONS_H
#define TINYSVG_LAYERSESSIONS_H

#include <QByteArray>

#include <cstddef>

class QPainter;
class QRectF;

/*!
    Renderer documents of layer texts, kept on each thread for the frames
    that follow, so that a layer whose text comes back is drawn without
    parsing it again. In a frame whose clip moves over still content, only
    the clip changes: its content's layer is loaded at the second frame that
    draws it and drawn from that document at every frame after.
    \code
        frame 1   layer "card" seen, drawn by the caller
        frame 2   layer "card" seen again: loaded, kept, drawn
        frame 3   layer "card" drawn from the kept document
    \endcode
    A text seen once is only remembered; a text is kept when it returns, so
    texts that change at every frame never cost a load of their own.

    Only texts without renderer animations are kept: the renderer's
    animation nodes keep state between draws (a finished animation stays
    finished), while a document without them draws the same picture at any
    clock. Texts are found by hash; the cache holds at most Size texts and
    Bytes bytes of them (a text above a quarter of that is not kept), the one
    used longest ago leaving first.
*/
class LayerSessions
{
public:
    //! Texts each thread remembers, kept or seen once.
    static constexpr std::size_t Size = 256;
    //! Bytes of the remembered texts.
    static constexpr qint64 Bytes = qint64(4) << 20;

    //! Whether \a text may be kept: the renderer animates nothing of it.
    static bool mayKeep(const QByteArray &text);

    /*!
        Draws \a text into \a bounds with \a painter from a kept renderer
        document, as a fresh one loaded from \a text draws it, and returns
        true; the first time \a text is seen (and for a text that may not be
        kept) it draws nothing and returns false: the caller draws it.
    */
    static bool draw(const QByteArray &text, QPainter *painter, const QRectF &bounds);

    //! Renderer documents this thread has loaded to keep.
    static int loads();
    //! Forgets every text of this thread.
    static void clear();
};

#endif // TINYSVG_LAYERSESSIONS_H
