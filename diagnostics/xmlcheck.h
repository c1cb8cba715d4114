// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_XMLCHECK_H
#define TINYSVG_XMLCHECK_H

#include <QDomElement>
#include <QString>
#include <QVector>

/*!
    Whether a text is XML as the library reads it, and if not, where it
    breaks. The library reads a text as Qt's SVG renderer and its DOM parser
    do: well-formed XML 1.0 up to the end of the root element, names taken as
    written. Two things that a namespace-aware reader (and so a web browser)
    refuses are therefore read:

    \code
        <svg viewBox="0 0 9 9"><use xlink:href="#a"/></svg>    xlink never declared: read, drawn
        <svg viewBox="0 0 9 9">...</svg><svg/>junk               after the root: disregarded
    \endcode

    The check behind TinySvgLoadVerdict::NotXml and the "not-xml" diagnostic.
*/
class XmlCheck
{
public:
    //! Where a text stops being XML; isError() is false for XML.
    struct Error {
        int line = 0;   //!< from 1, as the XML reader counts; 0 for XML
        int column = 0; //!< as the XML reader counts (0 before the first character of a line)
        QString message; //!< the XML reader's, or "no element found"; empty for XML

        bool isError() const { return !message.isEmpty(); }
        //! "line 3, column 7: ...", or the message alone without a place.
        QString detail() const;
    };

    //! A prefix that a namespace-aware reader finds undeclared.
    struct UndeclaredPrefix {
        QDomElement element; //!< the first element whose name or attribute uses it
        QString name;        //!< that name, "xlink:href"
        QString prefix;      //!< "xlink"
    };

    //! The first place where \a text stops being XML as the library reads it.
    static Error firstError(const QString &text);
    /*!
        The prefixes of element and attribute names in \a document (parsed
        without namespace processing, as the library parses) that no xmlns
        attribute of the element or of an ancestor declares, each once, at its
        first use in document order.
    */
    static QVector<UndeclaredPrefix> undeclaredPrefixes(const QDomDocument &document);
};

#endif // TINYSVG_XMLCHECK_H
