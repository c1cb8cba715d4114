// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_RENDERERSESSION_H
#define TINYSVG_RENDERERSESSION_H

#include <QByteArray>

#include <memory>

class QPainter;
class QRectF;
class QSvgTinyDocument;

/*!
    One document of Qt's SVG Tiny renderer, loaded from a frame text: the
    only place that calls the renderer's internal document class.

    The renderer's animation nodes keep state between draws, so a session
    stands for the text it was loaded from, drawn at times whose state does
    not depend on the draws before (see FrameRenderer). Its clock is set from
    the frame's time, never from the wall clock:
    \code
        RendererSession session = RendererSession::load(text);
        session.setSize(rect);
        session.seek(1500, rendererDuration);   // elapsed time 1500 ms
        session.draw(painter, rect);
    \endcode
    A session owns its renderer document; it is moved, never copied.
*/
class RendererSession
{
public:
    RendererSession();
    ~RendererSession();
    RendererSession(RendererSession &&other) noexcept;
    RendererSession &operator=(RendererSession &&other) noexcept;
    RendererSession(const RendererSession &) = delete;
    RendererSession &operator=(const RendererSession &) = delete;

    //! A session of \a text, or a null one when the renderer rejects it.
    static RendererSession load(const QByteArray &text);

    bool isNull() const { return !m_document; }
    explicit operator bool() const { return !isNull(); }

    //! Sets the renderer's size to \a rect's, in whole units (saturating).
    void setSize(const QRectF &rect);
    /*!
        Starts the renderer's clock and moves it to \a time (ms): its own
        animations (animateColor, animateTransform) read \a time when drawn.
        \a rendererDuration is the length of those animations; without any
        the clock only starts.
    */
    void seek(int time, int rendererDuration);
    //! Starts the renderer's clock at 0, as a still text needs.
    void restart();
    void draw(QPainter *painter, const QRectF &bounds);

private:
    std::unique_ptr<QSvgTinyDocument> m_document;
};

#endif // TINYSVG_RENDERERSESSION_H
