// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPSKELETON_H
#define TINYSVG_CLIPSKELETON_H

#include <QByteArray>
#include <QDomElement>
#include <QHash>
#include <QStringList>
#include <QVector>

/*!
    A frame's text told apart into its clip paths and the rest, which
    ClipCompositor keys the steps of a frame by: frames whose clip geometry
    alone changes (a clip path's rectangle sliding over still content) share
    the rest, and their layers' texts, which leave those clip paths out.
    \code
        <svg><defs><clipPath id="c"><rect x="12"/></clipPath></defs><g clip-path="url(#c)">...</g></svg>
        rest:       <svg><defs><clipPath id="c"></clipPath></defs><g clip-path="url(#c)">...</g></svg>
        clip paths: <clipPath id="c"><rect x="12"/></clipPath>
    \endcode
*/
struct ClipSkeleton
{
    bool valid = false; //!< false when the clip paths cannot be told apart by their text
    QByteArray rest; //!< the frame with every clip path's content left out
    QVector<QByteArray> clipPaths; //!< each clip path's element, in document order

    //! \a frame told apart; not valid when it holds nested or unusual clip paths.
    static ClipSkeleton of(const QByteArray &frame);

    /*!
        Reads the clip paths into \a documents, one each, and gives their
        elements by id in \a byId and their ids in order in \a ids. False when
        one does not parse, holds an id or a reference (href) inside it, or
        shares its id with another.
    */
    bool readClipPaths(QVector<QDomDocument> *documents, QHash<QString, QDomElement> *byId, QStringList *ids) const;

    /*!
        The text of \a layer, a layer's copy of \a frame, for the renderer:
        clip paths in definitions that nothing refers to but clip-path
        attributes are left out (no id inside them, no style sheet or font, their own
        id named only by clip-path attributes of \a frame). The renderer never
        draws them, so it draws the text alike. \a layer is changed.
    */
    static QByteArray layerText(QDomDocument &layer, const QByteArray &frame);
};

#endif // TINYSVG_CLIPSKELETON_H
