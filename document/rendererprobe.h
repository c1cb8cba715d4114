// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_RENDERERPROBE_H
#define TINYSVG_RENDERERPROBE_H

#include <QByteArray>
#include <QDomDocument>

/*!
    What a document needs to know of Qt's SVG Tiny renderer while it loads:
    whether the renderer draws a text at all, and how long the animations
    last that the renderer plays itself (animateColor, animateTransform).
    The document asks; the rendering code answers (FrameProbe), reading the
    text as a frame reaches the renderer: lowered and made safe first, so
    that the question itself never makes the renderer open a file.
*/
class RendererProbe
{
public:
    virtual ~RendererProbe() = default;

    /*!
        Whether the renderer accepts \a text; when it does, \a animationLength
        receives the length of its own animations in ms.
    */
    virtual bool accepts(const QByteArray &text, int *animationLength) const = 0;

    /*!
        Like accepts(); \a parsed is the parse of \a text without namespace
        processing, which the answer may read instead of parsing the text
        again. \a ofSubset tells that DomReader's fast path built the parse
        (DomReader::isSubset(text) holds: the text is well-formed). The
        answer is the same. By default the text alone is read.
    */
    virtual bool acceptsParsed(const QByteArray &text, const QDomDocument &parsed, bool ofSubset,
                               int *animationLength) const
    {
        Q_UNUSED(parsed)
        Q_UNUSED(ofSubset)
        return accepts(text, animationLength);
    }
};

#endif // TINYSVG_RENDERERPROBE_H
