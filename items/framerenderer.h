// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMERENDERER_H
#define TINYSVG_FRAMERENDERER_H

class QPainter;
class SvgDocument;

/*!
    Draws one frame of a document with Qt's SVG Tiny renderer.

    The frame text is taken from the document (SvgDocument::frameAt, which
    changes nothing), lowered and sanitised; a fresh renderer document is
    loaded from those bytes, its own
    animation clock (animateColor, animateTransform) is set to the same time,
    and it is drawn into the document rectangle. A fresh renderer per frame
    is what makes arbitrary times drawable: the renderer's animation nodes keep
    state between draws.
*/
class FrameRenderer
{
public:
    /*!
        Draws \a document at document time \a time (ms) with \a painter.
        Negative times draw the renderer's animations as not yet begun.
        With \a composeClips, symbol viewports and clip-path references clip
        what they contain (ClipCompositor, several renderer loads a frame);
        without, the renderer draws everything uncut.
    */
    static void renderFrame(const SvgDocument &document, QPainter *painter, int time, bool composeClips = false);
};

#endif // TINYSVG_FRAMERENDERER_H
