// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPDOCUMENTBUILDER_H
#define TINYSVG_CLIPDOCUMENTBUILDER_H

#include <memory>

class SvgDocument;

/*!
    Builds the companion document that gathers every clip shape of a document.
*/
class ClipDocumentBuilder
{
public:
    static std::shared_ptr<SvgDocument> buildClipDocument(SvgDocument &document);
};

#endif // TINYSVG_CLIPDOCUMENTBUILDER_H
