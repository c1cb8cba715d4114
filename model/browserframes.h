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
    into those targets.
*/
class BrowserFrames : public DocumentFrames
{
public:
    BrowserFrames() = default;

protected:
    bool prepare(const SvgDocument &document, QDomDocument &dom) override;
    bool compose(const SvgDocument &document, QDomDocument &dom, int t) override;

private:
    BrowserComposer::Targets m_targets; //!< where the composer writes in the copy
};

#endif // TINYSVG_BROWSERFRAMES_H
