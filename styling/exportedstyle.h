// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_EXPORTEDSTYLE_H
#define TINYSVG_EXPORTEDSTYLE_H

#include <QDomElement>
#include <QString>

/*!
    Writes the item's style overrides on the svg element of an exported text,
    so that the item loaded from it draws what the edited item drew.

    An item loaded from text applies the styles declared on its svg element
    as overrides, which reach the same occurrences as the edited item's
    overrides did. But the svg element's attributes are also inherited by
    every element that does not declare the property itself, and those
    elements kept their inherited value in the edited item, unless the svg
    element was itself an overridden occurrence:
    \code
        edited: <svg>                        stroke override #ff0000
                  <path stroke="#00f"/>      drawn red (overridden)
                  <g><path/></g>             no outline (initial "none")
        export: <svg stroke="#ff0000">
                  <path stroke="#00f"/>      reloaded: red again
                  <g style="stroke:none">    keeps what it inherited
    \endcode
    The kept value goes into the child's style attribute, which the loaded
    item does not override, as the edited item did not. A link (a) that
    declares nothing passes the pin on to its children: Qt's renderer reads
    no style on it, and a browser draws the same either way. Children that
    declare the property, animations and elements that are not drawn where
    they stand (defs, gradients, clip paths ...) get nothing, and neither
    does any child when an animation of the svg element animates the
    property. What the svg element declared counts as Qt's renderer reads
    it: its attribute, else the property in its own style attribute.
*/
class ExportedStyle
{
public:
    //! Writes \a value as \a svg's attribute \a name; \a overridden tells whether
    //! the svg element was an overridden occurrence of \a name in the edited item.
    //! A paint keyword or paint-server reference on the svg element is kept, and
    //! the colour is then not stored.
    static void write(QDomElement svg, const QString &name, const QString &value, bool overridden);

    /*!
        The browser model's export of one override onto \a svg, the root of a
        copy of the edited item's document, in which every element that the
        override reaches holds it already. Every painting element whose value
        of \a name comes from the svg element or is the initial value keeps
        that value as its own attribute, and the svg element then declares the
        override, which the loaded item applies again. An svg element whose id
        keeps \a name (a retain marker) moves its own value into its style
        attribute instead: what it passes on stays, and no override is stored.
    */
    //! Returns whether the override is stored (the svg element does not keep \a name).
    static bool writeBrowser(QDomElement svg, const QString &name, const QString &value);

    //! The value that an element takes for \a name when nothing declares it.
    static QString initialValue(const QString &name);
};

#endif // TINYSVG_EXPORTEDSTYLE_H
