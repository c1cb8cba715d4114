// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_COMPUTEDSTYLE_H
#define TINYSVG_COMPUTEDSTYLE_H

#include <QPair>
#include <QString>
#include <QVector>

class QDomElement;

/*!
    The style values that the browser model's animations start from: what an
    element declares (in its style attribute or as a presentation attribute),
    what it inherits, and the initial values of the common properties.
    \code
        <g fill="red"><rect style="stroke: blue"/></g>
        rect: declaredValue(stroke) blue, computedValue(fill) red,
              underlyingText(fill) red (inherited), underlyingText(x) 0
    \endcode
*/
class ComputedStyle
{
public:
    //! The declarations of a style attribute, in order: (property, value).
    static QVector<QPair<QString, QString>> declarations(const QString &style);
    //! The last declaration of \a property in the style attribute of \a element.
    static bool declaredValue(const QDomElement &element, const QString &property, QString *value);
    //! The value that an undeclared attribute animates from.
    static QString underlyingText(const QDomElement &element, const QString &attribute);
    //! The computed value of \a property on \a element: its own declaration,
    //! else (inherited or not) its parent's, up to the initial value.
    static QString computedValue(const QDomElement &element, const QString &property);
    //! \a values (a values, from, to or by text) of a colour animation on \a
    //! target with "currentColor" and "inherit" replaced by the colours they name,
    //! so that they interpolate as colours.
    static QString resolveColourKeywords(const QString &values, const QDomElement &target, const QString &attribute,
                                         const QString &currentColor = QString());
};

#endif // TINYSVG_COMPUTEDSTYLE_H
