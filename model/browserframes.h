// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERFRAMES_H
#define TINYSVG_BROWSERFRAMES_H

#include "document/browsercomposer.h"
#include "model/documentframes.h"

/*!
    Frames of the browser timing model: every animation element on the
    document's timeline evaluated (BrowserComposer), so that a frame is a
    still picture. The composer prepares the copy once (the animation
    elements go, their targets are found) and writes each frame's values
    into those targets. A copy that a later stage keeps for many frames
    (FrameTextCache, which lowers it) is written alike: targetsIn() once,
    write() per frame.
*/
class BrowserFrames : public DocumentFrames
{
public:
    BrowserFrames() = default;

    //! The attributes that the animations of \a document write (element tag, attribute name).
    static QVector<QPair<QString, QString>> animatedAttributes(const SvgDocument &document);
    //! Makes \a dom, a copy of the working DOM of \a document, a frame DOM; where frames write into it.
    static BrowserComposer::Targets targetsIn(const SvgDocument &document, QDomDocument &dom);
    //! Writes the frame at \a t into the copy that \a targets were found in.
    static void write(const SvgDocument &document, const BrowserComposer::Targets &targets, int t);

protected:
    bool prepare(const SvgDocument &document, QDomDocument &dom) override;
    bool compose(const SvgDocument &document, QDomDocument &dom, int t) override;

private:
    BrowserComposer::Targets m_targets; //!< where the composer writes in the copy
};

#endif // TINYSVG_BROWSERFRAMES_H
