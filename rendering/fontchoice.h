// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FONTCHOICE_H
#define TINYSVG_FONTCHOICE_H

#include <QString>
#include <QStringList>

/*!
    The installed family that a web browser on this machine draws a
    \c font-family list with, so that Qt's renderer, given that one family,
    draws the same face.

    Qt's renderer hands the whole list to Qt's font matching, which falls
    back on its own when the first family is missing and knows no generic
    family. A browser walks the list instead:
    \list
    \li a named family counts when fontconfig's match for it is that family,
        the family the configuration substitutes for it, or a font made to
        its metrics (Liberation Sans for Arial); Helvetica, Courier and Times
        are also tried as Arial, Courier New and Times New Roman, and back;
    \li \c serif, \c sans-serif, \c monospace, \c cursive and \c fantasy
        stand for the browser's own settings (Times New Roman, Arial,
        Monospace, Comic Sans MS, Impact), tried like named families;
        \c system-ui is the system's sans face; the \c ui-* families are
        unknown off macOS and are passed over;
    \li when no family counts, the standard font (Times New Roman) is tried,
        then the configuration's face for the first generic family of the
        list (\c serif, \c monospace, else \c sans).
    \endlist

    Worked example, with fontconfig's Debian setup and fonts-liberation:
    \code
        "Inter, Arial, sans-serif"       -> "Liberation Sans"  (Inter missing)
        "ui-monospace, Menlo, monospace" -> "DejaVu Sans Mono"
        "cursive"                        -> "Liberation Serif" (no Comic Sans MS: the standard font)
    \endcode

    Without fontconfig (a build on another platform) only families that
    Qt's font database lists count, and a generic family maps to Qt's face
    for its style hint.
*/
class FontChoice
{
public:
    //! The families of a \c font-family value, unquoted, in order.
    static QStringList families(const QString &fontFamily);
    /*!
        The family a browser draws \a fontFamily with (an empty value: the
        standard font); empty when no font can be found at all. Answers are
        kept for the life of the process, per value.
    */
    static QString resolve(const QString &fontFamily);

    //! Whether \a family (unquoted, any case) is one of CSS's generic families.
    static bool isGeneric(const QString &family);
};

#endif // TINYSVG_FONTCHOICE_H
