// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STYLEREGISTRY_H
#define TINYSVG_STYLEREGISTRY_H

#include <QDomNode>
#include <QString>
#include <QStringList>
#include <QVector>

class StyleState;
class SvgDocument;

/*!
    The overridable occurrences of the style attributes, and the setter that writes them.

    The host restyles a shape as a whole, and only where the author wrote the
    attribute and overriding it makes sense. For each registered name a
    StyleState keeps, in document order, the occurrences that pass these rules:
    \code
        <svg fill="#336699">                    fill: registered (the root element counts)
          <rect fill="#ff0000"/>                fill: registered
          <rect fill="none" fill-opacity=".5"/> fill: kept (paint keyword); fill-opacity: registered
          <rect fill="url(#g)"/>                kept: paint server
          <rect style="fill:red"/>              kept: only attributes count
          <rect id="logo_RetainFill" fill="red" stroke="blue"/>
                                                fill kept (retain marker, any case); stroke registered
          <animate attributeName="x" fill="freeze"/>
                                                kept: an animation's fill is timing, not paint
          <clipPath><path fill="red"/>          kept for the five paint names; posX/posY still count
    \endcode
    The retain marker is "retain" followed by the attribute name, anywhere in
    the id. It matches as a prefix too: "retainfill-opacity" also protects
    "fill", "retainstroke-width" also protects "stroke".

    setStyleAttribute() writes one text into every registered occurrence (or
    into those of one element id) in the working DOM and marks it changed:
    the next step reads the DOM as it is, and the source is written from it
    once, when it is next read (several setters in a row, as at load, cost
    one serialisation).
*/
class StyleRegistry
{
public:
    //! Rebuilds the style index of \a style for \a names from the document's current source bytes.
    static void registerStyleAttributes(SvgDocument &document, StyleState &style, const QStringList &names);
    //! Writes \a value into the registered occurrences of \a name, only those
    //! whose element id is \a id when it is not empty, then marks the document
    //! changed, unless every one of them held that value already.
    //! Moving a point coordinate also re-binds the point-driven animations.
    static void setStyleAttribute(SvgDocument &document, const StyleState &style, const QString &name,
                                  const QString &value, const QString &id);
    //! Writes like setStyleAttribute() without saving or binding; true when an
    //! occurrence was selected that did not hold \a value already (or whose
    //! element no longer resolves).
    //! \a onPointsOnly (may be null) is cleared when an element written is
    //! not an adjustablePoint element.
    static bool writeStyleAttribute(SvgDocument &document, const StyleState &style, const QString &name,
                                    const QString &value, const QString &id, bool *onPointsOnly = nullptr);
    //! Writes a point's posX and posY texts into the occurrences with element id
    //! \a id, then marks the document changed (as a point move, when only
    //! adjustablePoint elements were written) and re-binds the point-driven animations once.
    static void moveAdjustablePoint(SvgDocument &document, const StyleState &style, const QString &id,
                                    const QString &x, const QString &y);
};

#endif // TINYSVG_STYLEREGISTRY_H
