// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DOMWRITER_H
#define TINYSVG_DOMWRITER_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class QDomDocument;
class QXmlStreamReader;

/*!
    Serialises a DOM in the layout of QDomDocument::toString(), with the same
    bytes in every process.

    QDomDocument keeps an element's attributes in a hash whose order follows
    the process's hash seed, so its own serialisation differs from run to
    run. This writer takes the order from a text instead: the attributes of an
    element come in the order in which the text wrote them at the same place
    (the same chain of element child indices, with the same tag name), and
    attributes the text did not have follow, by name:
    \code
        order text:  <svg viewBox="0 0 9 9"><rect y="1" x="2"/></svg>
        DOM:         rect with x, y and fill (added since)
        written:     <rect y="1" x="2" fill="red"/>
    \endcode
    An element without a counterpart in the text has all its attributes by
    name. The XML declaration always says UTF-8, the encoding of the bytes
    that the writer's callers hand on; a document type's entities and
    notations are written by name.
*/
class DomWriter
{
public:
    //! The attribute order of every element of a text, as a tree of elements.
    class AttributeOrder
    {
    public:
        //! The order of the elements in \a text (as far as it parses).
        static AttributeOrder read(const QByteArray &text);
        //! The same for decoded text (an encoding that it declares is disregarded).
        static AttributeOrder read(const QString &text);

        //! The child index-th element child of entry \a parent (0: the
        //! document), when its tag is \a tag; else -1, also for a parent -1.
        int child(int parent, int index, const QString &tag) const;
        //! The attribute names of entry \a entry, in order.
        const QStringList &attributes(int entry) const { return m_elements.at(entry).attributes; }
        //! Appends an element as the last child of entry \a parent; returns its entry.
        int append(int parent, const QString &tag, const QStringList &attributes);

    private:
        static AttributeOrder read(QXmlStreamReader &reader);

        struct Element
        {
            QString tag;
            QStringList attributes;
            QVector<int> children;
        };

        // Entry 0 stands for the document; the others are elements.
        QVector<Element> m_elements{Element()};
    };

    /*!
        The text of \a dom, indented by \a indent spaces per level (-1: no
        line breaks between elements), attributes ordered after \a order.
        When \a written is given, it receives the order of the text written.
    */
    static QString toString(const QDomDocument &dom, int indent, const AttributeOrder &order,
                            AttributeOrder *written = nullptr);

    //! Appends \a value in UTF-8, escaped as toString() writes an attribute value.
    static void appendAttributeValue(QByteArray &out, const QString &value);

    //! The data of an XML declaration with its encoding, if it names one, as UTF-8.
    static QString declaredAsUtf8(const QString &declaration);
};

#endif // TINYSVG_DOMWRITER_H
