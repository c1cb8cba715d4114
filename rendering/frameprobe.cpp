#include "rendering/frameprobe.h"

#include "document/svgdocument.h"
#include "model/framemodel.h"
#include "rendering/framesanitizer.h"

#include <QSvgRenderer>

bool FrameProbe::accepts(const QByteArray &text, int *animationLength) const
{
    return load(FrameSanitizer::sanitize(text, 0), animationLength);
}

bool FrameProbe::acceptsParsed(const QByteArray &text, const QDomDocument &parsed, int *animationLength) const
{
    bool provisional = false;
    if (load(FrameSanitizer::sanitizeFromParse(text, 0, parsed, provisional), animationLength))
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

// The document's everyday constructors ask Qt's renderer through a
// FrameProbe and time the document by the frame model of a TimingModel.
// They are defined here, with the code they reach, so that the document
// itself includes nothing above it: its load asks the timing model through
// DocumentTiming and the renderer through RendererProbe.
SvgDocument::SvgDocument(const QString &text, TimingModel model)
    : SvgDocument(text, FrameProbe(), FrameModel::of(model))
{
}

SvgDocument::SvgDocument(const QString &text, const RendererProbe &renderer, TimingModel model)
    : SvgDocument(text, renderer, FrameModel::of(model))
{
}
