// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STRUCTURALREWRITER_H
#define TINYSVG_STRUCTURALREWRITER_H

#include "document/svgdocument.h"

#include <QDomNode>
#include <QVector>


/*!
    Rewrites made once on load for content shown through \c use elements.

    Content defined once inside \c defs and shown through \c use elements
    carries its visibility over to the elements that show it:
    \code
        <defs><path id="a" visibility="hidden"/></defs>
        <use xlink:href="#a"/>          becomes   <use xlink:href="#a" visibility="hidden"/>
        <g visibility="visible">
          <use xlink:href="#a"/>        unchanged: the group's own visibility governs
        </g>
    \endcode
    The \c use index built here (referenced id -> the \c use elements showing
    it, in document order) is kept by the document, so that frame composition
    can route an animated visibility of a definition the same way at draw time.
*/
class StructuralRewriter
{
public:
    //! Fills the document's use index from the "xlink:href" (or plain "href") of every \c use element.
    static SvgDocument::UseIndex collectUseReferences(SvgDocument &document);
    //! Copies the visibility of referenced definitions onto their \c use elements
    //! and saves the result into the source when anything was written.
    static void fixDefsVisibility(SvgDocument &document);
};

#endif // TINYSVG_STRUCTURALREWRITER_H
