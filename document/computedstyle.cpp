/*
 * Finds style values by climbing from an element through its ancestors and ending at a table of
 * initial values. underlyingText() starts at the parent and climbs for inherited properties alone,
 * while computedValue() starts at the element itself and climbs for whatever property it is given.
 * Both ask declaredValue(), which parses the style attribute through declarations(), before they
 * look at the presentation attribute of the same element. resolveColourKeywords() builds on
 * computedValue() to turn keywords into colours. The DOM is only read.
 */
#include "document/computedstyle.h"

#include "dom/svgnames.h"

#include <QDomElement>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Properties that an element inherits from its parent when it declares none,
// and the initial values of the common presentation properties: the
// underlying value of a to- or by-animation of an undeclared attribute.
bool isInherited(const QString &property)
{
    // A property absent from this set skips the ancestors in underlyingText(): with opacity 0.5 on
    // the parent, a child without its own still animates from 1.
    static const QSet<QString> inherited = {
        SvgNames::FillProperty, SvgNames::FillOpacityProperty, QStringLiteral("fill-rule"),
        SvgNames::StrokeProperty, SvgNames::StrokeOpacityProperty, SvgNames::StrokeWidthProperty,
        QStringLiteral("stroke-dasharray"), QStringLiteral("stroke-dashoffset"), QStringLiteral("stroke-linecap"),
        QStringLiteral("stroke-linejoin"), QStringLiteral("stroke-miterlimit"), SvgNames::ColorProperty,
        SvgNames::VisibilityProperty, QStringLiteral("font-size"), QStringLiteral("font-family"),
        QStringLiteral("font-weight"), QStringLiteral("font-style"), SvgNames::ClipRuleProperty,
        QStringLiteral("text-anchor"),
    };
    return inherited.contains(property);
}

QString initialValue(const QString &property)
{
    static const QHash<QString, QString> initial = {
        {SvgNames::FillProperty, QStringLiteral("black")},
        {SvgNames::StrokeProperty, QStringLiteral("none")},
        {SvgNames::OpacityProperty, QStringLiteral("1")},
        {SvgNames::FillOpacityProperty, QStringLiteral("1")},
        {SvgNames::StrokeOpacityProperty, QStringLiteral("1")},
        {QStringLiteral("stop-opacity"), QStringLiteral("1")},
        {SvgNames::StrokeWidthProperty, QStringLiteral("1")},
        {QStringLiteral("stroke-dasharray"), QStringLiteral("none")},
        {QStringLiteral("stroke-miterlimit"), QStringLiteral("4")},
        {SvgNames::VisibilityProperty, QStringLiteral("visible")},
        {QStringLiteral("display"), QStringLiteral("inline")},
        {SvgNames::ColorProperty, QStringLiteral("black")},
        {SvgNames::StopColorProperty, QStringLiteral("black")},
        {QStringLiteral("font-size"), QStringLiteral("16")},
        {SvgNames::TransformAttribute, QString()},
        {SvgNames::PathDataAttribute, QString()},
        {QStringLiteral("points"), QString()},
    };
    const auto found = initial.constFind(property);
    // "0" suits numeric attributes without an entry, such as x. The entries holding a null string
    // keep transform, path data and points from getting that "0".
    return found != initial.constEnd() ? *found : QStringLiteral("0");
}

} // namespace

QVector<QPair<QString, QString>> ComputedStyle::declarations(const QString &style)
{
    QVector<QPair<QString, QString>> declarations;
    for (const QString &part : style.split(QLatin1Char(';'))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        // Skips pieces without a colon, such as the empty one after a trailing semicolon, and
        // pieces that start with one. Splitting at the first colon leaves later colons in the
        // value.
        if (colon <= 0)
            continue;
        declarations.append({part.left(colon).trimmed(), part.mid(colon + 1).trimmed()});
    }
    return declarations;
}

bool ComputedStyle::declaredValue(const QDomElement &element, const QString &property, QString *value)
{
    if (!element.hasAttribute(SvgNames::StyleAttribute))
        return false;
    const auto declarations = ComputedStyle::declarations(element.attribute(SvgNames::StyleAttribute));
    // Duplicates are kept in order by declarations(), so searching from the end finds the one that
    // counts. When none matches, the caller's value is left unchanged.
    for (auto it = declarations.crbegin(); it != declarations.crend(); ++it) {
        if (it->first == property) {
            *value = it->second;
            return true;
        }
    }
    return false;
}

// The value that an undeclared attribute animates from.
QString ComputedStyle::underlyingText(const QDomElement &element, const QString &attribute)
{
    if (isInherited(attribute)) {
        // Starts at the parent because the element itself declares nothing. The nearest ancestor
        // with a declaration wins, and the climb ends above the root, where the parent is no
        // longer an element.
        for (QDomElement up = element.parentNode().toElement(); !up.isNull(); up = up.parentNode().toElement()) {
            QString value;
            if (ComputedStyle::declaredValue(up, attribute, &value))
                return value;
            if (up.hasAttribute(attribute))
                return up.attribute(attribute);
        }
    }
    return initialValue(attribute);
}

// The computed value of \a property on \a element: its own declaration,
// else (inherited or not) its parent's, up to the initial value.
QString ComputedStyle::computedValue(const QDomElement &element, const QString &property)
{
    for (QDomElement e = element; !e.isNull(); e = e.parentNode().toElement()) {
        QString value;
        // The attribute is read into value inside the condition, and only if the style declares
        // nothing, so style wins on the same element.
        if (ComputedStyle::declaredValue(e, property, &value) || (e.hasAttribute(property) && !(value = e.attribute(property)).isNull())) {
            // "inherit" sends the search on to the parent: a rect with fill="inherit" in a group
            // with fill="red" gives red. If the root also says "inherit", the initial value
            // results.
            if (value.trimmed() != QLatin1String("inherit"))
                return value.trimmed();
        }
    }
    return initialValue(property);
}

// \a values (a values, from, to or by text) of a colour animation on \a
// target with "currentColor" and "inherit" replaced by the colours they name,
// so that they interpolate as colours.
QString ComputedStyle::resolveColourKeywords(const QString &values, const QDomElement &target, const QString &attribute,
                                            const QString &currentColor)
{
    // A quick substring test that returns most texts, null included, untouched; the exact
    // comparison follows item by item.
    if (values.isNull() || (!values.contains(QLatin1String("currentColor")) && !values.contains(QLatin1String("inherit"))))
        return values;
    QStringList items = values.split(QLatin1Char(';'));
    // Items are replaced in place, so their number and order stay the same: with currentColor
    // "#00ff00", "red;currentColor" becomes "red;#00ff00". A single from or to text is a list of
    // one.
    for (QString &item : items) {
        const QString key = item.trimmed();
        // A colour passed by the caller takes precedence over the DOM. When color itself is
        // animated, currentColor means the parent's color, so the lookup starts one level up.
        if (key == QLatin1String("currentColor"))
            item = !currentColor.isNull() ? currentColor
                : computedValue(attribute == QLatin1String("color") ? target.parentNode().toElement() : target,
                                SvgNames::ColorProperty);
        else if (key == QLatin1String("inherit"))
            item = computedValue(target.parentNode().toElement(), attribute);
    }
    return items.join(QLatin1Char(';'));
}
