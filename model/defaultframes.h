// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DEFAULTFRAMES_H
#define TINYSVG_DEFAULTFRAMES_H

#include "model/documentframes.h"

/*!
    Frames of the default timing model: the values of the document's
    animated attributes written in (FrameComposer), the renderer's own
    animations (animateColor, animateTransform) left to play, those that
    have ended by the frame's time renamed so that Qt's renderer skips them.
*/
class DefaultFrames : public DocumentFrames
{
public:
    DefaultFrames() = default;

protected:
    bool prepare(const SvgDocument &document, QDomDocument &dom) override;
    bool compose(const SvgDocument &document, QDomDocument &dom, int t) override;
};

#endif // TINYSVG_DEFAULTFRAMES_H
