// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SOURCENORMALISER_H
#define TINYSVG_SOURCENORMALISER_H

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;

/*!
    Brings source text into the form that the engine and the renderer expect.
*/
class SourceNormaliser
{
public:
    //! Rewrites whole double-quoted rgba(r, g, b, a) attribute values as #rrggbb, in place.
    static void fixRgbaColors(QByteArray &bytes);
    //! The #rrggbb text of the first three of \a channels (the texts between
    //! the commas of an rgba() value), read as fixRgbaColors() reads them.
    static QByteArray hexOfChannels(const QList<QByteArray> &channels);
    //! Makes the XML declaration at the start of \a bytes, if any, name UTF-8,
    //! for bytes that are UTF-8 whatever the text they came from declared.
    static void declareUtf8(QByteArray &bytes);
    //! The longest side of a document rectangle: Qt's renderer refuses a
    //! viewBox whose width or height does not fit an int.
    static constexpr double MaxViewBoxSide = 2147483647.0;

    //! (0, 0, width, height) from the viewBox of the first svg element; null
    //! when absent or when its size is out of range (outOfRange()).
    static QRectF viewBoxRect(const QDomDocument &dom);
    /*!
        (0, 0, width, height) from the width and height of the first svg
        element when it has no viewBox, in px as browsers convert them at
        96 dpi (a number or px; in, cm, mm, pt, pc; em as 16 px); null when
        it has a viewBox, when either is missing, a percentage or another
        unit, not positive, or out of range.
        \code
            width="2in" height="1in" -> (0, 0, 192, 96)
        \endcode
    */
    static QRectF sizeRect(const QDomDocument &dom);
    //! The length \a text (a number with an optional absolute unit) in px at 96 dpi; NaN when unreadable.
    static double absoluteLength(const QString &text);
    //! The width and height a viewBox text gives (its third and fourth numbers; 0 where one is missing).
    static QSizeF viewBoxSize(const QString &viewBox);
    //! A width or height of \a size is not finite (NaN, inf, beyond a double)
    //! or above MaxViewBoxSide: no rectangle of that size can be drawn.
    static bool outOfRange(const QSizeF &size);
    //! The numbers of a viewBox text as the library splits them: at commas and spaces only.
    static QStringList viewBoxParts(const QString &viewBox);
    //! The first element of \a dom in document order whose name is \a tag, as
    //! elementsByTagName(tag).item(0) gives it but without listing the others.
    static QDomElement firstElement(const QDomDocument &dom, const QString &tag);
};

#endif // TINYSVG_SOURCENORMALISER_H
