// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMETEMPLATE_H
#define TINYSVG_FRAMETEMPLATE_H

#include "document/framecomposer.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QVector>

class SvgDocument;

/*!
    The text of a frame DOM, serialised once with the places where frames
    write left open: the animated attributes of every group, the visibility
    of the uses that definitions route it to, the names of renderer
    animations that end, and the coordinates of adjustable points. A frame
    then writes only those places:
    \code
        template:  <rect width="9"[ height="…"]/>      per frame:  <rect width="9" height="4.5"/>
    \endcode
    An attribute that a frame removes (an animation restoring an absent base
    value) leaves its place empty.

    Made from the frame composer's targets, the template is the writer of its
    frames (FrameComposer::compose() with it as the writer): the values are
    kept in the places, the DOM it was made from is not needed afterwards and
    changes no more. Made from places of a DOM, it reads the places' current
    values from their elements when the text is written (the browser timing
    model composes into its DOM). Built once per lowered DOM; valid while
    the DOM keeps its structure, which frames never change.
*/
class FrameTemplate : public FrameComposer::Writer
{
public:
    //! One open place: an attribute of an element, or the element's name.
    struct Place
    {
        QDomElement element;
        QString attribute; //!< empty for the element's name
    };

    FrameTemplate() = default;
    /*!
        The template of \a dom, whose values \a targets resolve, holding the
        values that \a dom has now; \a dom is left as it was. \a points (may
        be empty) holds the element of each of the document's adjustable
        points in \a dom, or a null element: their coordinates are places
        too (setPoint()).
    */
    FrameTemplate(QDomDocument &dom, const SvgDocument &document, const FrameComposer::Targets &targets,
                  const QVector<QDomElement> &points, int indent, const DomWriter::AttributeOrder &order);
    //! The template of \a dom with \a places open (each once), read from
    //! their elements; \a dom is left as it was.
    FrameTemplate(QDomDocument &dom, const QVector<Place> &places, int indent, const DomWriter::AttributeOrder &order);

    bool isNull() const { return m_segments.isEmpty(); }
    //! The text (UTF-8) with the current values of the open places.
    QByteArray text() const;
    /*!
        Counts the writes that changed a value, for a template made from
        targets: the same count means the same text. A template that reads
        its places from their elements cannot tell (-1).
    */
    qint64 revision() const { return m_readsElements ? -1 : m_revision; }

    // The writer of frames, for a template made from targets: a write to a
    // node or animation without a place (its element is missing) is dropped.
    void setAttribute(int node, const QString &name, const QString &value) override;
    void removeAttribute(int node, const QString &name) override;
    bool setTagName(int animation, const QString &tag) override;
    //! Gives adjustable point \a point the coordinates \a x and \a y.
    void setPoint(int point, const QString &x, const QString &y);
    //! The value that target node \a node's place holds now: null when the
    //! attribute is absent or the node has no place.
    QString value(int node) const;
    //! The tag that renderer animation \a animation's place holds now: null when it has no place.
    QString tagName(int animation) const;

private:
    void build(QDomDocument &dom, int indent, const DomWriter::AttributeOrder &order);

    struct Value
    {
        bool present = false;
        QString text;
    };

    //! Writes \a value into place \a place; counts it, and returns true, when it changes the text.
    bool write(int place, bool present, const QString &value);

    QVector<QByteArray> m_segments; //!< text (UTF-8) around the open spots: one more than m_spots
    QVector<int> m_spots; //!< per open spot of the text, its place (an element's name opens two)
    QVector<Place> m_places; //!< kept only when the places are read from their elements
    QVector<QString> m_names; //!< per place, its attribute (empty for an element's name)
    QVector<QByteArray> m_openings; //!< per place, ` name="` in UTF-8 (empty for an element's name)
    int m_segmentBytes = 0; //!< the size of all segments together
    qint64 m_revision = 0;
    QVector<Value> m_values; //!< per place, its value, when the template is the writer
    bool m_readsElements = false;
    QVector<int> m_nodePlaces; //!< per target node, its place or -1
    QVector<int> m_animationPlaces; //!< per renderer animation, its place or -1
    QVector<int> m_pointPlaces; //!< per point, the place of its posX (posY follows), or -1
};

#endif // TINYSVG_FRAMETEMPLATE_H
