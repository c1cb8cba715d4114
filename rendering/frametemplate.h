// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMETEMPLATE_H
#define TINYSVG_FRAMETEMPLATE_H

#include "document/framecomposer.h"

#include <QDomElement>
#include <QString>
#include <QVector>

class SvgDocument;

/*!
    The text of a frame DOM, serialised once with the places where frames
    write left open: the animated attributes of every group, the visibility
    of the uses that definitions route it to, the names of renderer
    animations that end, and the coordinates of adjustable points. A frame then writes only those places, from the
    nodes that FrameComposer wrote:
    \code
        template:  <rect width="9"[ height="…"]/>      per frame:  <rect width="9" height="4.5"/>
    \endcode
    An attribute that a frame removes (an animation restoring an absent base
    value) leaves its place empty. Built once per lowered DOM; valid while the
    DOM keeps its structure, which frames never change.
*/
class FrameTemplate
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
        The template of \a dom, whose values \a targets resolve; \a dom is
        left as it was. \a points (may be empty) holds the element of each of
        the document's adjustable points in \a dom, or a null element: their
        coordinates are open places too.
    */
    FrameTemplate(QDomDocument &dom, const SvgDocument &document, const FrameComposer::Targets &targets,
                  const QVector<QDomElement> &points, int indent, const DomWriter::AttributeOrder &order);
    //! The template of \a dom with \a places open (each once); \a dom is left as it was.
    FrameTemplate(QDomDocument &dom, const QVector<Place> &places, int indent, const DomWriter::AttributeOrder &order);

    bool isNull() const { return m_segments.isEmpty(); }
    //! The text with the current values of the open places.
    QString text() const;

private:
    void build(QDomDocument &dom, int indent, const DomWriter::AttributeOrder &order);

    QVector<QString> m_segments; //!< text around the places: one more than m_places
    QVector<Place> m_places;
};

#endif // TINYSVG_FRAMETEMPLATE_H
