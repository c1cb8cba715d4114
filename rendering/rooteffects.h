// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ROOTEFFECTS_H
#define TINYSVG_ROOTEFFECTS_H

#include <QByteArray>

class QDomElement;
class QString;

/*!
    The opacity of a frame's root \c svg element, which a browser applies
    once to the whole picture (Qt's renderer to each part), moved onto a
    group that holds the root's content, where MaskCompositor composites it
    as on any group:
    \code
        <svg opacity="0.5"><defs/><rect/><rect/></svg>
        <svg><g opacity="0.5"><defs/><rect/><rect/></g></svg>
    \endcode
    A mask or filter on the root is left as it is: a browser applies it in
    the pixels of the page that shows the document (a blur of 2 is 2 pixels
    however large the document is drawn), which a picture drawn at any size
    does not have.
*/
class RootEffects
{
public:
    //! Whether the root of \a frame may carry an opacity (a test of its start tag).
    static bool mayMove(const QByteArray &frame);
    //! \a frame with the root's opacity on a group of its content; empty when it has none below 1.
    static QByteArray moved(const QByteArray &frame);
    //! Why property \a name (mask, filter) of \a element is not drawn: it is on the root; else empty.
    static QString unsupportedReason(const QDomElement &element, const QString &name);
};

#endif // TINYSVG_ROOTEFFECTS_H
