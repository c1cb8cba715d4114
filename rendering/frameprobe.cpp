#include "rendering/frameprobe.h"

#include "rendering/framesanitizer.h"

#include <QSvgRenderer>

bool FrameProbe::accepts(const QByteArray &text, int *animationLength) const
{
    return load(FrameSanitizer::sanitize(text, 0), animationLength);
}

bool FrameProbe::acceptsParsed(const QByteArray &text, const QDomDocument &parsed, bool ofSubset,
                               int *animationLength) const
{
    bool provisional = false;
    if (load(FrameSanitizer::sanitizeFromParse(text, 0, parsed, provisional, ofSubset), animationLength))
        return true;
    // Text kept as it is that the renderer rejects may hold what the
    // streaming pass would have mended (content after the root): the text
    // decides.
    return provisional && load(FrameSanitizer::sanitize(text, 0, parsed), animationLength);
}

bool FrameProbe::load(const QByteArray &sanitized, int *animationLength)
{
    QSvgRenderer renderer;
    renderer.setFramesPerSecond(0);
    if (!renderer.load(sanitized) || !renderer.isValid())
        return false;
    if (animationLength)
        *animationLength = renderer.animationDuration();
    return true;
}
