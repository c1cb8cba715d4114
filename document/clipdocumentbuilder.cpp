#include "document/clipdocumentbuilder.h"

#include "document/svgdocument.h"

std::shared_ptr<SvgDocument> ClipDocumentBuilder::buildClipDocument(SvgDocument &document)
{
    Q_UNUSED(document)
    return nullptr;
}
