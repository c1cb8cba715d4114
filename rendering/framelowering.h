// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMELOWERING_H
#define TINYSVG_FRAMELOWERING_H

#include <QDomElement>
#include <QString>
#include <QVector>
#include <QXmlStreamAttributes>
#include <QSizeF>

class QDomDocument;

/*!
    Rewrites SVG 1.1 / SVG 2 constructs that browsers draw but Qt 5.15's SVG
    Tiny renderer does not know into equivalents it draws. It runs on every
    frame text and on the load-time check, before FrameSanitizer decides what
    the renderer cannot draw safely, so that the sanitizer sees the frame as
    the renderer will.

    \list
    \li \c symbol becomes a \c g inside \c defs: the renderer cannot refer to
        a symbol, and a symbol is never drawn by itself.
    \li \c clipPath, \c mask, \c pattern, \c marker and \c filter elements
        outside \c defs move into one: the renderer draws the content of every
        element it does not know, where a browser draws none of theirs.
    \li A \c use of a symbol becomes a \c g (the same node, renamed) that
        keeps the use's transform, presentation attributes, id and animation
        children, around a \c use
        of the symbol's group whose transform maps the symbol's viewBox
        (with preserveAspectRatio) into the viewport x, y, width, height
        (width and height default to 100 % of the enclosing viewport). Unless
        the symbol's overflow is visible, a group marked with
        ClipCompositor::ViewportAttribute lets the content show only inside
        the viewport. A viewport of zero or negative size draws nothing.
    \li A plain SVG 2 \c href is copied to \c xlink:href where that is absent
        (the renderer reads only xlink:href on gradients and images); when
        both are given, xlink:href wins, as in browsers.
    \li A \c radialGradient without cx, cy or r gets them written out, from
        the gradient its href names or as SVG's defaults in its units
        (Qt 6.4 drops such a gradient and its fill).
    \li A colour attribute in rgba() becomes #rrggbb, and an rgb() or
        rgba() left open ("rgba(255,0,0") is closed, or dropped where no
        colour is left.
    \endlist

    Worked example:
    \code
        <defs><symbol id="s" viewBox="0 0 10 10"><circle r="5"/></symbol></defs>
        <use href="#s" x="20" width="20" height="20" fill="red"/>
    \endcode
    is drawn as
    \code
        <defs><g id="s"><circle r="5"/></g></defs>
        <g fill="red"><g tinysvg-viewport="20 0 20 20">
          <use xlink:href="#s" transform="translate(20 0) translate(0 0) scale(2 2)"/></g></g>
    \endcode
*/
class FrameLowering
{
public:
    //! What a lowering pass did, for reports.
    struct Summary
    {
        int symbols = 0; //!< symbols turned into hidden groups
        int symbolUses = 0; //!< uses drawn through a symbol's viewport
        int hrefs = 0; //!< plain href attributes copied to xlink:href
        int hiddenDefinitions = 0; //!< symbols, clip paths, masks, patterns, markers, filters moved into defs
        int colours = 0; //!< rgba() or unclosed colour values rewritten or dropped
        int radialGradients = 0; //!< radial gradients given their centre and radius

        bool isEmpty() const
        {
            return symbols == 0 && symbolUses == 0 && hrefs == 0 && hiddenDefinitions == 0 && colours == 0
                && radialGradients == 0;
        }
    };

    //! Whether an element named \a localName with \a attributes needs lowering;
    //! \a insideDefs tells whether one of its ancestors is a \c defs.
    static bool needsLowering(const QString &localName, const QXmlStreamAttributes &attributes, bool insideDefs);
    //! The same for \a element of a DOM parsed without namespace processing.
    static bool needsLowering(const QString &localName, const QDomElement &element, bool insideDefs);

    /*!
        Lowers \a dom (parsed without namespace processing) in place. No
        element is replaced: elements are renamed, moved into new \c defs or
        given new children, so node handles into \a dom stay valid and keep
        their attributes (except those lowered away, see lowersAttribute()).
    */
    static Summary lower(QDomDocument &dom);

    /*!
        Whether lowering reads attribute \a attribute of an element named
        \a localName into what it writes (a use's viewport, a symbol's
        viewBox, a plain href): a DOM lowered once then no longer follows an
        animation of that attribute.
    */
    static bool lowersAttribute(const QString &localName, const QString &attribute);
    //! Whether \a attribute is one of the viewport attributes of a use (x, y, width, height).
    static bool isViewportAttribute(const QString &attribute);
    /*!
        The uses under \a root (a document parsed without namespace
        processing) that lower() draws through a symbol's viewport: the only
        uses whose viewport attributes it reads. Of the others it reads at
        most the reference.
    */
    static QVector<QDomElement> symbolUses(const QDomElement &root);

    /*!
        Transform text that maps a viewBox with preserveAspectRatio into the
        viewport at \a x, \a y of \a width × \a height; only the translation
        when the viewBox is missing or invalid. The viewport must be positive.
    */
    static QString viewportTransform(double x, double y, double width, double height, const QString &viewBox,
                                     const QString &preserveAspectRatio);
};

#endif // TINYSVG_FRAMELOWERING_H
