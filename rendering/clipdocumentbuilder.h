// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPDOCUMENTBUILDER_H
#define TINYSVG_CLIPDOCUMENTBUILDER_H

#include <memory>

class SvgDocument;

/*!
    Builds the companion document that gathers every clip shape of a document.

    The item draws the main document and then this wrapper over it in the
    destination-out composition mode, so wherever a clip shape paints, the
    main picture is erased:
    \code
        <svg viewBox="0 0 100 100" id="s" fill="red">      <svg viewBox="0 0 100 100">
          <clipPath id="c"><rect width="50"/></clipPath>  ->   <rect width="50"/>
          <circle r="40" clip-path="url(#c)"/>               </svg>
        </svg>
    \endcode
    The wrapper root keeps only the namespace, version and size attributes of
    the main root, so both documents share one rectangle. The clipPath
    elements, their attributes and the references to them play no part: all
    clip shapes act on the whole picture. Elements of the main document that
    the clip shapes show through \c use elements are copied into a \c defs
    of the wrapper, so that those uses resolve, and so are the adjustable
    points, whose coordinates clip shapes may refer to. The wrapper is a full SvgDocument,
    so clip shapes that carry \c animate elements animate with the main
    document, both being drawn at the same document time.
*/
class ClipDocumentBuilder
{
public:
    //! A new wrapper document built from the current working DOM of \a document,
    //! or null when \a document has no clip path. The caller shares ownership.
    static std::shared_ptr<SvgDocument> buildClipDocument(SvgDocument &document);
};

#endif // TINYSVG_CLIPDOCUMENTBUILDER_H
