#include "model/browserframes.h"

#include "document/svgdocument.h"

bool BrowserFrames::prepare(const SvgDocument &document, QDomDocument &dom)
{
    m_targets = document.browserComposer()->prepare(dom);
    return true;
}

bool BrowserFrames::compose(const SvgDocument &document, QDomDocument &dom, int t)
{
    Q_UNUSED(dom)
    document.browserComposer()->compose(m_targets, t);
    return true;
}
