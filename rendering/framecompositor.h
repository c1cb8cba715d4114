// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMECOMPOSITOR_H
#define TINYSVG_FRAMECOMPOSITOR_H

#include <QByteArray>
#include <QVector>

#include <functional>

class QPainter;
class QRectF;

/*!
    A stage that draws what Qt's SVG Tiny renderer cannot draw from one
    text: it splits a frame into layers, draws each through the next stage
    and composes them (filter effects, FilterCompositor; clip paths, masks
    and group opacity, ClipCompositor). FrameRenderer hands a
    frame whose model composes (FrameModel::composesClips()) to compose(),
    which tries the compositors in order:
    \code
        frame -> first compositor that mayCompose(frame)
                   layer -> the compositors after it -> ... -> Qt's renderer
               none: Qt's renderer draws the frame as it is
    \endcode
    A compositor of its own (masks, say) is a subclass added to the list
    in framecompositor.cpp; nothing else of the frame path changes.
*/
class FrameCompositor
{
public:
    //! Draws one text as the renderer would, with the frame's clock.
    using DrawText = std::function<void(const QByteArray &text, QPainter *painter)>;

    virtual ~FrameCompositor() = default;

    //! Whether \a frame may need this compositor (a test of its text, no parsing).
    virtual bool mayCompose(const QByteArray &frame) const = 0;
    //! Draws \a frame into \a bounds with \a painter, each of its layers with \a drawText.
    virtual void draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds,
                      const DrawText &drawText) const = 0;

    //! The compositors, in the order frames go through them.
    static const QVector<const FrameCompositor *> &compositors();
    //! Whether any compositor may be needed for \a frame.
    static bool mayComposeAny(const QByteArray &frame);
    /*!
        Draws \a frame through the first compositor that may need it, its
        layers through the compositors after that one and then \a drawText;
        false, drawing nothing, where no compositor may be needed.
    */
    static bool compose(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText);

protected:
    FrameCompositor() = default;
    FrameCompositor(const FrameCompositor &) = delete;
    FrameCompositor &operator=(const FrameCompositor &) = delete;
};

#endif // TINYSVG_FRAMECOMPOSITOR_H
