#include "model/defaultframes.h"

#include "document/framecomposer.h"
#include "document/svgdocument.h"

bool DefaultFrames::prepare(const SvgDocument &document, QDomDocument &dom)
{
    Q_UNUSED(document)
    Q_UNUSED(dom)
    return false;
}

bool DefaultFrames::compose(const SvgDocument &document, QDomDocument &dom, int t)
{
    return FrameComposer::compose(document, dom, t);
}
