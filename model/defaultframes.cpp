/*
 * Bridges DocumentFrames to FrameComposer, either straight into a DOM or through targets resolved
 * beforehand.
 */
#include "model/defaultframes.h"

#include "document/framecomposer.h"
#include "document/svgdocument.h"

bool DefaultFrames::prepare(const SvgDocument &document, QDomDocument &dom)
{
    // The copy is untouched here, so text() can return the source bytes until compose() first
    // reports a write.
    Q_UNUSED(document)
    Q_UNUSED(dom)
    return false;
}

bool DefaultFrames::compose(const SvgDocument &document, QDomDocument &dom, int t)
{
    return FrameComposer::compose(document, dom, t);
}

FrameComposer::Targets DefaultFrames::targetsIn(const SvgDocument &document, const QDomDocument &dom)
{
    return FrameComposer::resolve(document, dom);
}

bool DefaultFrames::write(const SvgDocument &document, const FrameComposer::Targets &targets, int t,
                          FrameComposer::Writer *writer)
{
    return writer ? FrameComposer::compose(document, targets, t, *writer) : FrameComposer::compose(document, targets, t);
}
