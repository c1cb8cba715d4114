#include "styling/exportedstyle.h"

#include "document/svgnames.h"
#include "styling/paintvalue.h"

#include <QDomNode>
#include <QStringList>
#include <QVector>

namespace {

// Children whose inherited style is not what they draw with: animations,
// the points, and content drawn only through a reference (a use takes its
// style from where the use stands) or not at all.
const QStringList UnpinnedTags = {
    SvgNames::AnimateTag,    SvgNames::AnimateColorTag,   SvgNames::AnimateMotionTag,
    SvgNames::AnimateTransformTag, SvgNames::SetTag,      SvgNames::AdjustablePointTag,
    SvgNames::DefsTag,       SvgNames::TitleTag,          SvgNames::DescTag,
    SvgNames::MetadataTag,   SvgNames::StyleTag,          QStringLiteral("script"),
    SvgNames::LinearGradientTag, SvgNames::RadialGradientTag, SvgNames::ClipPathTag,
    SvgNames::MaskTag,       SvgNames::PatternTag,        SvgNames::SymbolTag,
    SvgNames::MarkerTag,     SvgNames::FilterTag,
};

const QStringList AnimationTags = {SvgNames::AnimateTag, SvgNames::AnimateColorTag,
                                   SvgNames::SetTag};

// The value that \a element declares for \a name, null when it declares none
// and takes its parent's. Qt's renderer lets a presentation attribute win
// over the same property in the element's style attribute.
QString declaredValue(const QDomElement &element, const QString &name)
{
    const QString attribute = element.attribute(name).trimmed();
    if (!attribute.isEmpty() && attribute != QLatin1String("inherit"))
        return attribute;
    const QStringList declarations = element.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'));
    for (const QString &declaration : declarations) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon >= 0 && declaration.left(colon).trimmed() == name) {
            const QString value = declaration.mid(colon + 1).trimmed();
            if (value != QLatin1String("inherit"))
                return value;
        }
    }
    return QString();
}

bool isAnimatedOn(const QDomElement &element, const QString &name)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (AnimationTags.contains(child.tagName()) && child.attribute(SvgNames::AttributeNameAttribute) == name)
            return true;
    }
    return false;
}

void appendProperty(QDomElement element, const QString &name, const QString &value)
{
    QString style = element.attribute(SvgNames::StyleAttribute).trimmed();
    if (!style.isEmpty() && !style.endsWith(QLatin1Char(';')))
        style += QLatin1Char(';');
    element.setAttribute(SvgNames::StyleAttribute, style + name + QLatin1Char(':') + value);
}

} // namespace

void ExportedStyle::write(QDomElement svg, const QString &name, const QString &value, bool overridden)
{
    const bool paint = name == QLatin1String("fill") || name == QLatin1String("stroke");
    if (paint && PaintValue::isSpecialPaint(svg.attribute(name)))
        return;

    // What the children inherited in the edited item: what the svg element
    // declared, which no override replaced, or the initial value.
    QString inherited = declaredValue(svg, name);
    if (inherited.isNull())
        inherited = initialValue(name);
    if (!overridden && inherited != value && !isAnimatedOn(svg, name)) {
        QVector<QDomElement> pinned;
        for (QDomElement child = svg.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (!UnpinnedTags.contains(child.tagName()) && declaredValue(child, name).isNull())
                pinned.append(child);
        }
        for (const QDomElement &child : qAsConst(pinned))
            appendProperty(child, name, inherited);
    }
    svg.setAttribute(name, value);
}

QString ExportedStyle::initialValue(const QString &name)
{
    if (name == QLatin1String("fill"))
        return QStringLiteral("#000000");
    if (name == QLatin1String("stroke"))
        return QStringLiteral("none");
    return QStringLiteral("1"); // stroke-width, fill-opacity, stroke-opacity
}
