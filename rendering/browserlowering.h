// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERLOWERING_H
#define TINYSVG_BROWSERLOWERING_H

#include <QByteArray>

class QDomDocument;
class QRectF;

/*!
    What the browser model's frames are lowered by beyond FrameLowering:
    a root element without a viewBox gets the document box (its width and
    height in px, as the model reads them) as its viewBox, so that Qt's
    renderer, which takes absolute units at 90 dpi, scales the content as a
    browser does at 96 dpi; and text is drawn with the fonts and attributes
    a browser gives it (TextLowering).
*/
class BrowserLowering
{
public:
    //! Lowers \a dom (parsed without namespace processing) in place for a
    //! document whose box is \a box.
    static void lower(QDomDocument &dom, const QRectF &box);
    //! \a frame, lowered so; the bytes themselves when nothing in them needs it.
    static QByteArray lowered(const QByteArray &frame, const QRectF &box);
};

#endif // TINYSVG_BROWSERLOWERING_H
