// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STYLEDECLARATIONS_H
#define TINYSVG_STYLEDECLARATIONS_H

#include <QDomElement>
#include <QString>

/*!
    Reading an element's `style` attribute as the drawing stages do: a list
    of `name: value` declarations separated by semicolons.
    \code
        <rect fill="red" style="fill: blue; stroke:none"/>
        declaration(rect, "fill") == "blue"     property(rect, "fill") == "blue"
        declaration(rect, "opacity").isNull()   property(rect, "opacity") == ""
    \endcode
*/
namespace StyleDeclarations {

//! The value of the first declaration of \a name in \a element's style
//! attribute, trimmed; null when it declares none.
QString declaration(const QDomElement &element, const QString &name);

//! \a name as \a element sets it: its style declaration (which wins over the
//! attribute), else its presentation attribute, trimmed; empty when neither.
QString property(const QDomElement &element, const QString &name);

//! An inherited property as \a element computes it: property() of the
//! element or of its nearest ancestor that sets it (`inherit` passes it on),
//! also under \a shorthand where given; empty when none sets it.
QString inherited(const QDomElement &element, const QString &name, const QString &shorthand = QString());

} // namespace StyleDeclarations

#endif // TINYSVG_STYLEDECLARATIONS_H
