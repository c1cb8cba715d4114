/*
 * Rewrites a DOM so that translucent paints become opaque colours plus a matching opacity. lower()
 * walks the tree and hands lowerElement() what the parent passed down; the result goes to the
 * children, so a parent has to be done before them. lowerElement() finds declarations with
 * declarationOf(), takes colours apart with split() and puts results back with write(). Two
 * opacities travel side by side, the one the source asks for and the one the renderer would use,
 * and an opacity is written where they differ.
 */
#include "document/colouralpha.h"

#include "dom/svgnames.h"
#include "timing/animatedvalue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>
#include <cmath>

namespace {

struct Property
{
    const char *colour;
    const char *opacity;
    bool inherited;
};

// A row's position here is also its index in Inheritance, which takes its size from this table.
const Property Properties[] = {
    {"fill", "fill-opacity", true},
    {"stroke", "stroke-opacity", true},
    {"stop-color", "stop-opacity", false},
    {"flood-color", "flood-opacity", false},
};

// Where an element declares a property: its style wins over its attribute.
struct Declaration
{
    bool present = false;
    bool inStyle = false;
    QString value;
};

Declaration declarationOf(const QDomElement &element, const QString &property)
{
    Declaration declaration;
    const QStringList parts = element.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'));
    // Scanned from the end because the last of several declarations counts: "fill:red;fill:blue"
    // gives blue.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        const int colon = it->indexOf(QLatin1Char(':'));
        if (colon > 0 && it->left(colon).trimmed() == property) {
            declaration.present = true;
            declaration.inStyle = true;
            declaration.value = it->mid(colon + 1).trimmed();
            return declaration;
        }
    }
    if (element.hasAttribute(property)) {
        declaration.present = true;
        declaration.value = element.attribute(property).trimmed();
    }
    return declaration;
}

// Writes value where the element declares property: in its style, else as an attribute.
void write(QDomElement &element, const QString &property, const Declaration &declaration, const QString &value)
{
    if (!declaration.inStyle) {
        element.setAttribute(property, value);
        return;
    }
    // The style is read anew, since the colour may just have been replaced in it and an older copy
    // would undo that. The backward scan hits the same declaration that declarationOf() read;
    // earlier duplicates stay as they are.
    QStringList parts = element.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'));
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const int colon = it->indexOf(QLatin1Char(':'));
        if (colon > 0 && it->left(colon).trimmed() == property) {
            *it = property + QLatin1Char(':') + value;
            break;
        }
    }
    element.setAttribute(SvgNames::StyleAttribute, parts.join(QLatin1Char(';')));
}

QString number(double value)
{
    // Rounding to six decimals removes floating-point noise from products, and seven significant
    // digits bound the text: 127.1234567 becomes 127.1235.
    return QString::number(std::round(value * 1e6) / 1e6, 'g', 7);
}

// What a paint or opacity of one property passes to the children.
struct Inherited
{
    double alpha = 1; //!< of the colour as written
    double opacity = 1; //!< as written
    double drawn = 1; //!< the opacity the renderer inherits from the lowered frame
};

using Inheritance = std::array<Inherited, std::size(Properties)>;

// Lowers the element's own colours; returns what its children inherit.
Inheritance lowerElement(QDomElement &element, const Inheritance &parents)
{
    Inheritance own;
    for (size_t p = 0; p < std::size(Properties); ++p) {
        const Property &property = Properties[p];
        const QString colourName = QLatin1String(property.colour);
        const QString opacityName = QLatin1String(property.opacity);
        // Properties that do not inherit start from 1 on each element, whatever the parent holds.
        const Inherited from = property.inherited ? parents[p] : Inherited();
        const Declaration colour = declarationOf(element, colourName);
        const Declaration opacity = declarationOf(element, opacityName);
        ColourAlpha::Split split;
        const bool translucent = colour.present && ColourAlpha::split(colour.value, &split);
        if (translucent)
            write(element, colourName, colour, split.colour);
        // An undeclared or "inherit" colour keeps the parent's alpha; another colour without an
        // alpha channel resets it to 1.
        const bool inheritsColour = !colour.present || colour.value == QLatin1String("inherit");
        Inherited &mine = own[p];
        mine.alpha = translucent ? split.alpha : inheritsColour ? from.alpha : 1;
        const bool inheritsOpacity = !opacity.present || opacity.value == QLatin1String("inherit");
        mine.opacity = inheritsOpacity ? from.opacity : ColourAlpha::opacity(opacity.value, 1);
        const double wanted = mine.opacity * mine.alpha;
        // What the renderer would use if nothing were written: the element's own opacity, else the
        // parent's lowered one, which may already contain an alpha.
        mine.drawn = inheritsOpacity ? from.drawn : mine.opacity;
        // Under a parent with alpha 0.5 and opacity 1, a child declaring only fill-opacity="1"
        // wants 1 * 0.5 but would draw at 1, so 0.5 is written. A child declaring neither wants
        // 0.5 and inherits 0.5, so it stays untouched. The tolerance keeps rounding noise from
        // causing writes.
        if (std::abs(wanted - mine.drawn) > 1e-9) {
            write(element, opacityName, opacity, number(wanted));
            mine.drawn = wanted;
        }
    }
    return own;
}

} // namespace

QString ColourAlpha::opacityOf(const QString &property)
{
    for (const Property &entry : Properties) {
        if (property == QLatin1String(entry.colour))
            return QLatin1String(entry.opacity);
    }
    return QString();
}

QString ColourAlpha::colourOf(const QString &opacity)
{
    for (const Property &entry : Properties) {
        if (opacity == QLatin1String(entry.opacity))
            return QLatin1String(entry.colour);
    }
    return QString();
}

bool ColourAlpha::split(const QString &text, Split *split)
{
    const QString trimmed = text.trimmed();
    // Only the forms that carry an alpha channel; rgb() and hsl() may too.
    const bool hex = trimmed.startsWith(QLatin1Char('#')) && (trimmed.size() == 5 || trimmed.size() == 9);
    if (!hex && !trimmed.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)
        && !trimmed.startsWith(QLatin1String("hsl"), Qt::CaseInsensitive))
        return false;
    const AnimatedValue value = AnimatedValue::parse(AnimatedValue::Type::Color, trimmed);
    // The size check guards the read of the fourth number, the alpha, below. On this and the other
    // false returns the caller's split is left unchanged.
    if (!value.interpolable() || value.numbers().size() != 4)
        return false;
    // Alpha runs from 0 to 255 here, like the colour channels. Plain rgb() with fewer than three
    // commas and full alpha is left alone, while rgba(255, 0, 0, 1) still splits, with alpha 1.
    if (!hex && value.numbers().at(3) >= 255 && trimmed.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive)
        && trimmed.count(QLatin1Char(',')) < 3)
        return false; // rgb(r, g, b), which the renderer reads
    QVector<double> channels = value.numbers();
    split->alpha = std::clamp(channels.at(3) / 255, 0.0, 1.0);
    channels[3] = 255;
    split->colour = AnimatedValue::parse(AnimatedValue::Type::Color,
                                         QStringLiteral("rgb(%1, %2, %3)")
                                             .arg(number(channels.at(0)), number(channels.at(1)), number(channels.at(2))))
                        .toText();
    return true;
}

double ColourAlpha::opacity(const QString &opacity, double fallback)
{
    // "50%" gives 0.5 and "1.7" is clamped to 1; an empty text or a word such as "inherit" gives
    // the fallback.
    QString text = opacity.trimmed();
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return fallback;
    return std::clamp(percent ? value / 100 : value, 0.0, 1.0);
}

void ColourAlpha::lower(QDomDocument &dom)
{
    // Depth first without recursion: documents may nest deeper than the stack allows.
    std::vector<std::pair<QDomElement, Inheritance>> pending;
    pending.emplace_back(dom.documentElement(), Inheritance());
    while (!pending.empty()) {
        // Moved out before pop_back() destroys the entry. The element is a handle to the shared
        // DOM node, so edits through it reach the document.
        auto [element, inherited] = std::move(pending.back());
        pending.pop_back();
        if (element.isNull())
            continue;
        const Inheritance own = lowerElement(element, inherited);
        // Children are pushed last to first, so the stack yields them in document order, each with
        // its own copy of the parent's values.
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            pending.emplace_back(child, own);
    }
}
