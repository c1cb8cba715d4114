// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PAINTVALUE_H
#define TINYSVG_PAINTVALUE_H

#include <QColor>
#include <QDomNode>
#include <QString>

/*!
    Rules for paint values (fill, stroke) that may or may not be overridden.
*/
class PaintValue
{
public:
    //! "none", "currentColor", "inherit", or a paint-server reference ("url..."),
    //! compared case-sensitively. The empty text is not special.
    static bool isSpecialPaint(const QString &value);
    //! Writes \a colour as #rrggbb (alpha dropped) into \a node's attribute
    //! \a attributeName, also when it is absent, unless its current value is
    //! special. An invalid colour writes nothing.
    static void overridePaint(QDomNode node, const QColor &colour, const QString &attributeName);
};

#endif // TINYSVG_PAINTVALUE_H
