// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_MESSAGECAPTURE_H
#define TINYSVG_MESSAGECAPTURE_H

#include <QStringList>

/*!
    Collects what Qt's SVG renderer says (the "qt.svg" logging category)
    while the library draws a shape, instead of letting it reach the host's
    log (the item keeps it for its diagnostics):

    \code
        {
            MessageCapture capture;           // this thread only
            renderer.render(&painter);        // "qt.svg: ... Could not resolve property"
        }                                     // -> capture.messages()
        renderer.render(&painter);            // outside a scope: the host's handler, unchanged
    \endcode

    The first scope installs one message handler for the process, which
    chains to the handler installed before it and is never swapped again. A
    scope is active only on the thread that created it (hosts may draw on
    several threads); scopes nest, the innermost collects. Only renderer
    messages are collected; every other message, and every message on a
    thread without a scope, goes to the previous handler as it came.
*/
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    //! The renderer's messages, each once, in the order first heard.
    QStringList messages() const { return m_messages; }

private:
    friend struct MessageCaptureHandler;
    QStringList m_messages;
    MessageCapture *m_outer;
};

#endif // TINYSVG_MESSAGECAPTURE_H
