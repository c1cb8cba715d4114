// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DEFAULTFRAMES_H
#define TINYSVG_DEFAULTFRAMES_H

#include "document/framecomposer.h"
#include "model/documentframes.h"

/*!
    Frames of the default timing model: the values of the document's
    animated attributes written in (FrameComposer), the renderer's own
    animations (animateColor, animateTransform) left to play, those that
    have ended by the frame's time renamed so that Qt's renderer skips them.

    A copy that a later stage keeps for many frames (FrameTextCache, which
    lowers it) is written through the same composition: targetsIn() once,
    write() per frame.
*/
class DefaultFrames : public DocumentFrames
{
public:
    DefaultFrames() = default;

    //! Where the frames' values go in \a dom, a copy of the working DOM of \a document.
    static FrameComposer::Targets targetsIn(const SvgDocument &document, const QDomDocument &dom);
    /*!
        Writes the frame at \a t into the copy that \a targets were found
        in, or through \a writer where one is given (a template of its
        text); true when anything was written.
    */
    static bool write(const SvgDocument &document, const FrameComposer::Targets &targets, int t,
                      FrameComposer::Writer *writer = nullptr);

protected:
    bool prepare(const SvgDocument &document, QDomDocument &dom) override;
    bool compose(const SvgDocument &document, QDomDocument &dom, int t) override;
};

#endif // TINYSVG_DEFAULTFRAMES_H
