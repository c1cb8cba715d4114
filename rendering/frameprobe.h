// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMEPROBE_H
#define TINYSVG_FRAMEPROBE_H

#include "document/rendererprobe.h"

/*!
    Answers a loading document's questions with Qt's renderer, reading the
    text lowered and sanitised as every frame is (FrameSanitizer). A renderer
    with frames per second 0, so that animated content starts no repaint
    timer; its animation length is read only after it reports the text valid
    (it reads the loaded document without a check). Given the text's parse,
    the probe reads the parse to decide whether the text needs mending, and
    mends a copy of it (FrameSanitizer::sanitizeFromParse()).
*/
class FrameProbe : public RendererProbe
{
public:
    bool accepts(const QByteArray &text, int *animationLength) const override;
    bool acceptsParsed(const QByteArray &text, const QDomDocument &parsed, bool ofSubset,
                       int *animationLength) const override;

private:
    static bool load(const QByteArray &sanitized, int *animationLength);
};

#endif // TINYSVG_FRAMEPROBE_H
