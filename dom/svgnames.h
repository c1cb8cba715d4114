// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SVGNAMES_H
#define TINYSVG_SVGNAMES_H

#include <QString>
#include <QStringList>

/*!
    The SVG and SMIL names the library reads and writes: element tags,
    attributes and presentation properties, and the names of this library's
    own extension (adjustable points). One instance of each across the
    library; an inline variable is initialised before any namespace-scope
    constant of a file that includes this header, so such constants may be
    built from these.
*/
namespace SvgNames {

// Element tags.
inline const QString SvgTag = QStringLiteral("svg");
inline const QString GroupTag = QStringLiteral("g");
inline const QString DefsTag = QStringLiteral("defs");
inline const QString UseTag = QStringLiteral("use");
inline const QString SymbolTag = QStringLiteral("symbol");
inline const QString ClipPathTag = QStringLiteral("clipPath");
inline const QString MaskTag = QStringLiteral("mask");
inline const QString PatternTag = QStringLiteral("pattern");
inline const QString MarkerTag = QStringLiteral("marker");
inline const QString FilterTag = QStringLiteral("filter");
inline const QString LinearGradientTag = QStringLiteral("linearGradient");
inline const QString RadialGradientTag = QStringLiteral("radialGradient");
inline const QString StyleTag = QStringLiteral("style");
inline const QString TitleTag = QStringLiteral("title");
inline const QString DescTag = QStringLiteral("desc");
inline const QString MetadataTag = QStringLiteral("metadata");
inline const QString AnimateTag = QStringLiteral("animate");
inline const QString AnimateColorTag = QStringLiteral("animateColor");
inline const QString AnimateTransformTag = QStringLiteral("animateTransform");
inline const QString AnimateMotionTag = QStringLiteral("animateMotion");
inline const QString SetTag = QStringLiteral("set");
//! The four SMIL animation elements that the SVG Tiny renderer knows by name.
inline const QStringList AnimationTags = {AnimateTag, AnimateMotionTag, AnimateColorTag, AnimateTransformTag};

// Attributes.
inline const QString IdAttribute = QStringLiteral("id");
inline const QString XlinkHrefAttribute = QStringLiteral("xlink:href");
//! The SVG 2 form of the reference, read where xlink:href is absent.
inline const QString HrefAttribute = QStringLiteral("href");
inline const QString XlinkNamespaceAttribute = QStringLiteral("xmlns:xlink");
inline const QString XlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString StyleAttribute = QStringLiteral("style");
inline const QString TransformAttribute = QStringLiteral("transform");
inline const QString ViewBoxAttribute = QStringLiteral("viewBox");
inline const QString WidthAttribute = QStringLiteral("width");
inline const QString HeightAttribute = QStringLiteral("height");
inline const QString PathDataAttribute = QStringLiteral("d");
inline const QString ClipPathUnitsAttribute = QStringLiteral("clipPathUnits");
// Animation attributes.
inline const QString AttributeNameAttribute = QStringLiteral("attributeName");
inline const QString BeginAttribute = QStringLiteral("begin");
inline const QString DurAttribute = QStringLiteral("dur");
inline const QString ValuesAttribute = QStringLiteral("values");

// Presentation properties (attributes or style declarations).
inline const QString VisibilityProperty = QStringLiteral("visibility");
inline const QString FillProperty = QStringLiteral("fill");
inline const QString FillOpacityProperty = QStringLiteral("fill-opacity");
inline const QString StrokeProperty = QStringLiteral("stroke");
inline const QString StrokeOpacityProperty = QStringLiteral("stroke-opacity");
inline const QString StrokeWidthProperty = QStringLiteral("stroke-width");
inline const QString StopColorProperty = QStringLiteral("stop-color");
inline const QString ColorProperty = QStringLiteral("color");
inline const QString ClipPathProperty = QStringLiteral("clip-path");
inline const QString ClipRuleProperty = QStringLiteral("clip-rule");
inline const QString OpacityProperty = QStringLiteral("opacity");

// The adjustable-point extension: points placed by the user, whose
// coordinates animation values name as "id.posX" and "id.posY".
inline const QString AdjustablePointTag = QStringLiteral("adjustablePoint");
inline const QString PosXAttribute = QStringLiteral("posX");
inline const QString PosYAttribute = QStringLiteral("posY");

//! \a qualifiedName without its namespace prefix: "xlink:href" -> "href".
inline QString localName(const QString &qualifiedName)
{
    const int colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

} // namespace SvgNames

#endif // TINYSVG_SVGNAMES_H
