#include "styling/exportedstyle.h"

#include "dom/svgnames.h"
#include "styling/browserrestyle.h"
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

// Qt's renderer reads no style on a link and draws its children as if they
// stood in its place: they inherit from the link's parent there.
const QString LinkTag = QStringLiteral("a");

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

// The elements below \a svg on which the value that they inherit for \a name
// is pinned: each drawn child that declares nothing itself, and in place of
// a link that declares nothing, the link's children by the same rule. A
// browser draws the same either way, since the link would have passed the
// value on unchanged; Qt's renderer reads it only there.
QVector<QDomElement> pinnedElements(const QDomElement &svg, const QString &name)
{
    QVector<QDomElement> pinned;
    QVector<QDomElement> parents = {svg}; // links are walked without recursion: they may nest deeply
    while (!parents.isEmpty()) {
        const QDomElement parent = parents.takeLast();
        for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (UnpinnedTags.contains(child.tagName()) || !declaredValue(child, name).isNull())
                continue;
            if (child.tagName() == LinkTag)
                parents.append(child);
            else
                pinned.append(child);
        }
    }
    return pinned;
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
        for (const QDomElement &element : pinnedElements(svg, name))
            appendProperty(element, name, inherited);
    }
    svg.setAttribute(name, value);
}

bool ExportedStyle::writeBrowser(QDomElement svg, const QString &name, const QString &value)
{
    if (svg.attribute(SvgNames::IdAttribute).contains(QStringLiteral("retain") + name, Qt::CaseInsensitive)) {
        if (svg.hasAttribute(name)) {
            const QString own = svg.attribute(name);
            svg.removeAttribute(name);
            if (!BrowserRestyle::declaresInStyle(svg, name))
                appendProperty(svg, name, own);
        }
        return false;
    }
    BrowserRestyle::pinRootDependents(svg, name);
    svg.setAttribute(name, value);
    return true;
}

QString ExportedStyle::initialValue(const QString &name)
{
    if (name == QLatin1String("fill"))
        return QStringLiteral("#000000");
    if (name == QLatin1String("stroke"))
        return QStringLiteral("none");
    return QStringLiteral("1"); // stroke-width, fill-opacity, stroke-opacity
}
