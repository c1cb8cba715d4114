// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FONTSHEET_H
#define TINYSVG_FONTSHEET_H

#include <QDomElement>
#include <QVector>

class QDomDocument;

/*!
    The font rules of a document's style sheets, moved where Qt's renderer
    reads them. The renderer applies a sheet's fill or stroke to text but
    not its font-family, font-weight or font-style; a browser applies all.

    The declarations of font-family, font-size, font-weight, font-style,
    text-anchor, letter-spacing and dominant-baseline in rules outside
    at-rules, whose selectors are simple (a type, classes, an id, or \c *,
    as in \c text.title or \c #t1, in a comma list), are written before the
    style attribute's own declarations of each element they select, rules
    in sheet order (a later rule wins, the style attribute over all).
    Other selectors are left to the renderer.
    \code
        <style>.t { font-family: serif }</style><text class="t">
        -> <text class="t" style="font-family:serif">
    \endcode
*/
class FontSheet
{
public:
    //! Moves the font rules of the \c style elements \a sheets of \a dom;
    //! returns the elements whose style attribute changed.
    static QVector<QDomElement> inlineFontRules(QDomDocument &dom, const QVector<QDomElement> &sheets);
};

#endif // TINYSVG_FONTSHEET_H
