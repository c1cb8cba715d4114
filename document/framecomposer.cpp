#include "document/framecomposer.h"

#include "document/svgdocument.h"

void FrameComposer::composeFrame(SvgDocument &document, int t)
{
    Q_UNUSED(document)
    Q_UNUSED(t)
}

bool FrameComposer::applyDefsVisibility(SvgDocument &document, const QDomNode &root,
                                        const std::shared_ptr<AnimatableAttribute> &attribute,
                                        const QString &text)
{
    Q_UNUSED(document)
    Q_UNUSED(root)
    Q_UNUSED(attribute)
    Q_UNUSED(text)
    return false;
}
