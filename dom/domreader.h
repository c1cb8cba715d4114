// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DOMREADER_H
#define TINYSVG_DOMREADER_H

#include "dom/domwriter.h"

#include <QByteArray>
#include <QDomDocument>

/*!
    Parses UTF-8 text into a QDomDocument without namespace processing, in one
    pass whose cost grows with the text's length alone.

    QDomDocument::setContent() adds each node and attribute to a tree that
    is already in the document, and Qt looks up the owner document of the
    node that gains it by walking up its ancestors: a chain of N nested
    groups costs N * N steps. Qt 5 also reads through its slow SAX reader.
    This reader builds each element, its attributes and its content while
    it is apart from the document, and lets it join its parent when it
    closes. It reads the common subset of XML that SVG files are written in:
    \list
    \li an optional XML declaration (version, encoding UTF-8) without
        \c standalone;
    \li elements, attributes, character data, CDATA sections, comments and
        processing instructions;
    \li the predefined entities and character references other than to
        white space.
    \endlist
    Text outside that subset (a document type declaration, other entity
    references, carriage returns, a byte order mark, other encodings,
    anything not well-formed) is parsed by QDomDocument::setContent()
    instead, so that the tree, and the answer whether the text parsed, are
    always those of setContent(): the same node kinds, names, values and
    order, white-space-only text left out, attribute values as that Qt
    version reads them (Qt 5 keeps line breaks and tabs in them, Qt 6
    reads them as spaces). Only the nodes' source positions
    (QDomNode::lineNumber()) are not kept by the fast path.

    \code
        QDomDocument dom;
        DomWriter::AttributeOrder order;
        const bool parsed = DomReader::read(dom, text, &order);
    \endcode
*/
class DomReader
{
public:
    /*!
        Parses \a text into a new document, assigned to \a document (copies of
        the old one keep their tree), as QtCompat::setContent() does, and
        returns whether it parsed to its end. \a ordered (may be null) tells
        whether the fast path read the text; then \a order, where given,
        receives the order of the elements' attributes in the text, as
        DomWriter::AttributeOrder::read(text) gives it, and is otherwise left
        as it is.
    */
    static bool read(QDomDocument &document, const QByteArray &text, DomWriter::AttributeOrder *order = nullptr,
                     bool *ordered = nullptr);

    /*!
        The fast path alone: false, leaving \a document as it was, where the
        text is outside the subset it reads.
    */
    static bool readSubset(QDomDocument &document, const QByteArray &text,
                           DomWriter::AttributeOrder *order = nullptr);

    /*!
        Whether the fast path reads \a text, checked without building a
        tree. Text of the subset is well-formed XML: QXmlStreamReader
        (without namespace processing) reads it to its end without error.
    */
    static bool isSubset(const QByteArray &text);
};

#endif // TINYSVG_DOMREADER_H
