// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERRESTYLE_H
#define TINYSVG_BROWSERRESTYLE_H

#include <QDomNode>
#include <QString>
#include <QStringList>

class StyleState;
class SvgDocument;

/*!
    The host's overrides in the browser model: a rule of the highest
    priority on the computed style of every element that paints.

    Each painting element is given its computed fill, stroke, their opacities
    and the stroke width by the browser's cascade (a \c style attribute and
    the document's style sheets over presentation attributes, \c !important
    over both, then inheritance, then the initial value). An override reaches
    every painting element whose computed value it replaces, whatever route
    gave that value:
    \code
        <style>.a { stroke: red }</style>
        <g color="#00f">
          <rect fill="currentColor"/>        fill: reached (currentColor)
          <rect style="fill:#0f0"/>           fill: reached (style)
          <rect/>                            fill: reached (initial); stroke: not (none)
          <path class="a" fill="none"/>      fill: not (none); stroke: reached (sheet)
          <circle id="dot_retainFill"/>      fill: kept (retain marker)
        </g>
    \endcode
    A paint of none, a paint server (gradients follow the fill by the
    GradientRecolourer rule) and "transparent" take no colour. Opacities and
    the width reach the elements that paint that part (a fill or a stroke
    other than none). An element reached is written the override
    as its presentation attribute, and the property leaves its style
    attribute: Qt's renderer lets the attribute win over style and sheet
    rules, and an animation of the attribute plays over it, as over a style
    rule in a browser. The retain marker of the registry holds on the
    element itself and on the element whose declaration it inherits.
    Content of clip paths and masks is left alone.

    A fill or stroke animation that names currentColor in its values takes
    the override there, and plays its other values as written.
*/
class BrowserRestyle
{
public:
    //! How a reached element came by the value that the override replaces.
    enum class Route { Attribute, Style, Sheet, Inherited, Initial, CurrentColor };

    //! Whether \a name is one of the five override names this class handles.
    static bool isOverrideName(const QString &name);
    //! Fills the occurrences of \a style for the override names among \a names
    //! from \a root (the document's DOM as loaded), with their routes, and the
    //! animation texts that name currentColor.
    static void registerOverrides(const QDomNode &root, StyleState &style, const QStringList &names);
    //! Removes \a name from the style attribute of \a node, which an override
    //! has just been written to; true when it declared it.
    static bool removeStyleDeclaration(const QDomNode &node, const QString &name);
    //! Whether \a node declares \a name in its style attribute.
    static bool declaresInStyle(const QDomNode &node, const QString &name);
    //! Writes \a colour for currentColor into the recorded animation texts of
    //! \a name; true when one changed.
    static bool writeKeywordTexts(SvgDocument &document, const StyleState &style, const QString &name,
                                  const QString &colour);
    //! Writes on every painting element under \a root whose computed \a name
    //! comes from \a root or is the initial value that computed value as its
    //! attribute, so that a change of \a root's own value changes no picture.
    static void pinRootDependents(QDomElement root, const QString &name);
    //! The computed values of \a name on the painted elements that its
    //! override reaches, in document order, as they were before any override.
    static QStringList paintedValues(const StyleState &style, const QString &name);
    //! "attribute", "style", "sheet", "inherited", "initial", "currentColor".
    static QString routeName(Route route);
};

#endif // TINYSVG_BROWSERRESTYLE_H
