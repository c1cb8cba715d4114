/*
 * Runs a small CSS cascade over the DOM and records in a StyleState where each override has to be
 * written. registerOverrides and pinRootDependents both flatten the tree into a list of elements
 * with a parallel list of parent indices, then let cascade() compute one row of properties per
 * element. registerOverrides turns the rows into occurrences, routes, values and animation texts.
 * writeKeywordTexts and paintedValues read those lists later, so they find nothing for a name
 * until it has been registered. removeStyleDeclaration and declaresInStyle work on one node's
 * style attribute and need no registration.
 */
#include "styling/browserrestyle.h"

#include "attributes/adjustableattribute.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "styling/stylesheet.h"
#include "styling/stylestate.h"

#include <QDomElement>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <memory>

using namespace SvgNames;

namespace {

using Route = BrowserRestyle::Route;

const QString RetainMarker = QStringLiteral("retain");
const QString CurrentColor = QStringLiteral("currentColor");

// The properties the cascade follows: the five overrides and the colour
// that currentColor names.
enum Property { Fill, Stroke, FillOpacity, StrokeOpacity, StrokeWidth, Color, PropertyCount };
// Indexed by Property, as InitialValues and every ComputedSet are, so the order of the three must
// change together. Color stays last: loops over the overridable properties stop at p < Color.
const std::array<QString, PropertyCount> PropertyNames = {FillProperty, StrokeProperty, FillOpacityProperty,
                                                          StrokeOpacityProperty, StrokeWidthProperty, ColorProperty};
const std::array<const char *, PropertyCount> InitialValues = {"black", "none", "1", "1", "1", "black"};

// Elements that paint a fill or a stroke with the style they compute, and
// use, whose style the content it shows inherits.
const QSet<QString> PaintingTags = {
    QStringLiteral("path"), QStringLiteral("rect"), QStringLiteral("circle"), QStringLiteral("ellipse"),
    QStringLiteral("line"), QStringLiteral("polyline"), QStringLiteral("polygon"), QStringLiteral("text"),
    QStringLiteral("tspan"), QStringLiteral("textPath"), UseTag,
};

// Animation elements whose values may name currentColor.
const QSet<QString> ColourAnimationTags = {AnimateTag, AnimateColorTag, SetTag};
const QStringList ValueAttributes = {ValuesAttribute, QStringLiteral("from"), QStringLiteral("to"),
                                     QStringLiteral("by")};

// One property's value on one element, with where it came from. The declarer survives inheritance,
// so a descendant can still be traced to the element whose declaration it uses, while the route
// then changes to Inherited.
struct Computed
{
    QString value;
    Route route = Route::Initial;
    int declarer = -1; //!< index of the element that declared it, -1 for the initial value, UseSite
};

using ComputedSet = std::array<Computed, PropertyCount>;

// What \a element declares for each property, by the browser's precedence:
// an important style declaration, an important sheet rule, a style
// declaration, a sheet rule, the presentation attribute.
std::array<Computed, PropertyCount> ownDeclarations(const QDomElement &element, const StyleSheet &sheet, int index)
{
    std::array<Computed, PropertyCount> own;
    // The pointers taken below point into this list and into rules, so both must live until the
    // chosen value has been copied into own.
    const auto styled = StyleSheet::declarations(element.attribute(StyleAttribute));
    const QHash<QString, StyleSheet::Declaration> rules =
        sheet.isEmpty() ? QHash<QString, StyleSheet::Declaration>() : sheet.winners(element);
    for (int p = 0; p < PropertyCount; ++p) {
        const QString &name = PropertyNames.at(p);
        const StyleSheet::Declaration *inStyle = nullptr;
        // The last declaration wins unless an earlier one is important and it is not:
        // "fill:red;fill:blue" gives blue, while an important red followed by a plain blue stays
        // red.
        for (const auto &[property, declaration] : styled) {
            if (property == name && (!inStyle || declaration.important || !inStyle->important))
                inStyle = &declaration;
        }
        const auto rule = rules.constFind(name);
        const StyleSheet::Declaration *inSheet = rule != rules.constEnd() ? &*rule : nullptr;
        Computed &c = own[p]; // declarer -1: the element declares nothing
        // Example: fill="blue" with style="fill:red" and an important sheet rule of green gives
        // green by Route::Sheet. Without the important flag the style's red wins, and blue counts
        // only when neither style nor sheet names the property.
        if (inStyle && inStyle->important)
            c = {inStyle->value, Route::Style, index};
        else if (inSheet && inSheet->important)
            c = {inSheet->value, Route::Sheet, index};
        else if (inStyle)
            c = {inStyle->value, Route::Style, index};
        else if (inSheet)
            c = {inSheet->value, Route::Sheet, index};
        else if (element.hasAttribute(name))
            c = {element.attribute(name).trimmed(), Route::Attribute, index};
    }
    return own;
}

bool isRetained(const QDomElement &element, const QString &name)
{
    // The id dot_retainFill matches the name fill, since "retainfill" is searched for without
    // regard to case. An element without an id never matches.
    return element.attribute(IdAttribute).indexOf(RetainMarker + name, 0, Qt::CaseInsensitive) >= 0;
}

// Whether a computed paint paints at all, and whether with one colour.
bool paints(const QString &paint)
{
    // An empty value does not paint. This also drops definitions whose paint is left to the use
    // site, because cascade() gives them a null value.
    return !paint.isEmpty() && paint != QLatin1String("none");
}

// "transparent" is a colour that shows nothing (a hit area, say): an
// override would make it show, so it is left as none is.
bool paintsColour(const QString &paint)
{
    // A paint such as url(#g) fails here but passes paints(), so a fill override leaves it alone
    // while a fill-opacity override still reaches it.
    return paints(paint) && !paint.startsWith(QLatin1String("url"))
        && paint.compare(QLatin1String("transparent"), Qt::CaseInsensitive) != 0;
}

// Definitions shown by use inherit where each use stands: the use carries
// the override for what they inherit, and they take none themselves.
constexpr int UseSite = -2;

// Only the top of a definition needs this test. In a defs holding a g with a rect, the g receives
// the UseSite marker and the rect then copies it by ordinary inheritance. Other children of defs,
// such as gradients, inherit normally.
bool showsThroughUse(const QString &parentTag, const QString &tag)
{
    return parentTag == SymbolTag
        || (parentTag == DefsTag && (PaintingTags.contains(tag) || tag == GroupTag || tag == SvgTag));
}

// The computed style of \a elements (pre-order, with their parents' indices),
// parents before children; \a excluded receives which lie in a clip path or mask.
QVector<ComputedSet> cascade(const QVector<QDomElement> &elements, const QVector<int> &parents,
                             const StyleSheet &sheet, QVector<bool> *excludedOut)
{
    QVector<ComputedSet> computed(elements.size());
    QVector<bool> &excluded = *excludedOut;
    excluded = QVector<bool>(elements.size(), false);
    // Parents come before their children in the list, so the parent's row and excluded flag are
    // final when a child reads them.
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        const int parent = parents.at(i);
        const QString tag = element.tagName();
        excluded[i] = (parent >= 0 && excluded.at(parent)) || tag == ClipPathTag || tag == MaskTag;
        const auto own = ownDeclarations(element, sheet, i);
        for (int p = 0; p < PropertyCount; ++p) {
            Computed &c = computed[i][p];
            // An explicit "inherit" is treated as if nothing were declared and falls through to
            // the parent. On an element without a parent it ends at the initial value.
            if (own[p].declarer >= 0 && own[p].value != QLatin1String("inherit")) {
                c = own[p];
            } else if (parent >= 0 && showsThroughUse(elements.at(parent).tagName(), tag)) {
                c = {QString(), Route::Inherited, UseSite};
            } else if (parent >= 0) {
                // The text is inherited unresolved: a currentColor declared on a group reaches the
                // child as that keyword, and is resolved with the child's own computed color.
                c = computed.at(parent)[p];
                // An initial value keeps its route all the way down, so Inherited means that some
                // ancestor declared the value or that it comes from the use site.
                if (c.route != Route::Initial)
                    c.route = Route::Inherited;
            } else {
                c = {QLatin1String(InitialValues.at(p)), Route::Initial, -1};
            }
        }
    }
    return computed;
}

} // namespace

bool BrowserRestyle::isOverrideName(const QString &name)
{
    return name == FillProperty || name == StrokeProperty || name == FillOpacityProperty
        || name == StrokeOpacityProperty || name == StrokeWidthProperty;
}

void BrowserRestyle::registerOverrides(const QDomNode &root, StyleState &style, const QStringList &names)
{
    // Filled alongside elements: parents.at(i) is the index of the parent of elements.at(i),
    // negative where there is none.
    QVector<int> parents;
    const QVector<QDomElement> elements = TreeWalker::elements(root, &parents);
    const StyleSheet sheet(root.toElement());

    QVector<bool> excluded;
    const QVector<ComputedSet> computed = cascade(elements, parents, sheet, &excluded);

    // The reached elements of each name, then their locators in one walk.
    struct Reached
    {
        int property;
        int element;
        Route route;
    };
    QVector<Reached> reached;
    QVector<QDomNode> nodes;
    // Maps an element's index to its place in nodes, -1 until it is added. An element reached for
    // both fill and stroke is thus located once and shared by its entries.
    QVector<int> nodeOf(elements.size(), -1);
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        if (excluded.at(i) || !PaintingTags.contains(element.tagName()))
            continue;
        const ComputedSet &c = computed.at(i);
        for (int p = 0; p < Color; ++p) {
            const QString &name = PropertyNames.at(p);
            if (!names.contains(name))
                continue;
            const Computed &value = c[p];
            bool reaches = false;
            Route route = value.route;
            // For the two paints the element's own value decides. Opacities and the width depend
            // on the matching paint instead: stroke-width on an element with stroke none is not
            // reached, whatever its width.
            if (p == Fill || p == Stroke) {
                reaches = paintsColour(value.value);
                // cascade() never assigns this route. It replaces Attribute, Style, Sheet or
                // Inherited here, and tells the code below to record the resolved colour instead
                // of the keyword.
                if (value.value == CurrentColor)
                    route = Route::CurrentColor;
            } else {
                reaches = paints(c[p == FillOpacity ? Fill : Stroke].value);
            }
            // The marker counts on the element and on the declarer of its value. Under a group
            // marked retainFill that declares a red fill, a plain rect is kept, but a rect with
            // its own fill is reached. The test for a negative declarer also keeps -1 and UseSite
            // from being used as an index.
            if (!reaches || isRetained(element, name)
                || (value.declarer >= 0 && isRetained(elements.at(value.declarer), name)))
                continue;
            if (nodeOf.at(i) < 0) {
                nodeOf[i] = nodes.size();
                nodes.append(element);
            }
            reached.append({p, i, route});
        }
    }

    // Animations of a paint on an element outside clip paths and masks whose
    // values name currentColor; the element they act on is their parent.
    struct Keyword
    {
        int property;
        int element;
        QString attribute;
    };
    QVector<Keyword> keywords;
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        if (excluded.at(i) || !ColourAnimationTags.contains(element.tagName()))
            continue;
        const QString animated = element.attribute(AttributeNameAttribute).trimmed();
        const int p = animated == FillProperty ? Fill : animated == StrokeProperty ? Stroke : -1;
        // The retain marker is looked for on the parent, the element being animated, and not on
        // the animation's own id.
        if (p < 0 || !names.contains(animated) || (parents.at(i) >= 0 && isRetained(elements.at(parents.at(i)), animated)))
            continue;
        for (const QString &attribute : ValueAttributes) {
            if (!element.attribute(attribute).contains(CurrentColor))
                continue;
            if (nodeOf.at(i) < 0) {
                nodeOf[i] = nodes.size();
                nodes.append(element);
            }
            // One entry per attribute: an animation naming currentColor in both from and to gets
            // two entries that share one node.
            keywords.append({p, i, attribute});
        }
    }

    // The result runs parallel to nodes, which is why nodeOf can index it below.
    const QVector<std::shared_ptr<SvgElement>> located = SvgElement::locate(root, nodes);
    for (int p = 0; p < Color; ++p) {
        const QString &name = PropertyNames.at(p);
        if (!names.contains(name))
            continue;
        StyleState::Occurrences occurrences;
        QVector<int> routes;
        QStringList values;
        // The three lists grow together, so index i means the same element in occurrences, routes
        // and values. They keep the document order in which reached was filled.
        for (const Reached &r : qAsConst(reached)) {
            if (r.property != p)
                continue;
            const QDomElement &element = elements.at(r.element);
            occurrences.append(std::make_shared<AdjustableAttribute>(element, *located.at(nodeOf.at(r.element)), name,
                                                                     element.attribute(IdAttribute)));
            // A use is written for what it shows, and not counted as painted itself.
            routes.append(element.tagName() == UseTag ? -1 : int(r.route));
            const Computed &c = computed.at(r.element)[p];
            values.append(r.route == Route::CurrentColor ? computed.at(r.element)[Color].value : c.value);
        }
        // Each requested name is stored even when nothing was reached, so registering again
        // replaces the earlier lists instead of leaving old entries behind.
        style.occurrences.insert(name, occurrences);
        style.routes.insert(name, routes);
        style.computedValues.insert(name, values);
        StyleState::Occurrences texts;
        for (const Keyword &k : qAsConst(keywords)) {
            if (k.property != p)
                continue;
            const QDomElement &element = elements.at(k.element);
            texts.append(std::make_shared<AdjustableAttribute>(element, *located.at(nodeOf.at(k.element)), k.attribute,
                                                               element.attribute(IdAttribute)));
        }
        style.keywordTexts.insert(name, texts);
    }
}

bool BrowserRestyle::declaresInStyle(const QDomNode &node, const QString &name)
{
    const QDomElement element = node.toElement();
    if (element.isNull() || !element.hasAttribute(StyleAttribute))
        return false;
    for (const auto &[property, declaration] : StyleSheet::declarations(element.attribute(StyleAttribute))) {
        Q_UNUSED(declaration)
        if (property == name)
            return true;
    }
    return false;
}

bool BrowserRestyle::removeStyleDeclaration(const QDomNode &node, const QString &name)
{
    // Returning early leaves the attribute's text untouched when the property is not there.
    if (!declaresInStyle(node, name))
        return false;
    QDomElement element = node.toElement();
    QStringList kept;
    // The raw text is split again so that the other declarations keep their own wording. Every
    // occurrence of the property goes: "fill:red; stroke:blue; fill:green" becomes "stroke:blue"
    // for fill. The part's name is lower-cased before comparing, so the name passed in must be
    // lower case.
    for (const QString &part : element.attribute(StyleAttribute).split(QLatin1Char(';'))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        if (colon > 0 && part.left(colon).trimmed().toLower() == name)
            continue;
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    }
    // An emptied style attribute is removed, so hasAttribute() reports it as absent afterwards.
    if (kept.isEmpty())
        element.removeAttribute(StyleAttribute);
    else
        element.setAttribute(StyleAttribute, kept.join(QLatin1Char(';')));
    return true;
}

bool BrowserRestyle::writeKeywordTexts(SvgDocument &document, const StyleState &style, const QString &name,
                                       const QString &colour)
{
    const auto entry = style.keywordTexts.constFind(name);
    if (entry == style.keywordTexts.constEnd() || entry->isEmpty())
        return false;
    QVector<const SvgElement *> locators;
    for (const auto &text : *entry)
        locators.append(&text->element());
    // The recorded locators are resolved against the working DOM, and the node at index i belongs
    // to entry i.
    const QVector<QDomNode> nodes = SvgElement::nodes(document.workingDom().documentElement(), locators);
    static const QRegularExpression keyword(QStringLiteral("\\bcurrentColor\\b"));
    bool changed = false;
    for (int i = 0; i < entry->size(); ++i) {
        const AdjustableAttribute &text = *entry->at(i);
        // The replacement starts from the recorded text, not from the working DOM's attribute,
        // where an earlier call may already have replaced the keyword. The values
        // "currentColor;red" with the colour #00f are written as "#00f;red".
        const QString written = QString(text.value()).replace(keyword, colour);
        const QDomElement element = nodes.at(i).toElement();
        // A text that already reads this way is not written and does not count as a change, so
        // repeating a call with the same colour returns false.
        if (element.isNull() || element.attribute(text.name()) == written)
            continue;
        text.setValueOn(nodes.at(i), written);
        changed = true;
    }
    return changed;
}

void BrowserRestyle::pinRootDependents(QDomElement root, const QString &name)
{
    // An unknown name yields PropertyCount and "color" yields Color, so the check below turns both
    // away.
    const int p = int(std::find(PropertyNames.cbegin(), PropertyNames.cend(), name) - PropertyNames.cbegin());
    if (p >= Color)
        return;
    QVector<int> parents;
    const QVector<QDomElement> elements = TreeWalker::elements(root, &parents);
    const StyleSheet sheet(root);
    QVector<bool> excluded;
    // This has to run before the root's own value is changed, because the values to pin are
    // computed from what the root declares now.
    const QVector<ComputedSet> computed = cascade(elements, parents, sheet, &excluded);
    // Index 0 is the root itself, which is not pinned.
    for (int i = 1; i < elements.size(); ++i) {
        QDomElement element = elements.at(i);
        const Computed &value = computed.at(i)[p];
        // Declarer 0 is the root and -1 the initial value. With stroke-width 2 on the root, a rect
        // that declares none is given 2; with none on the root it is given 1. Definitions marked
        // UseSite are skipped, since the use that shows them carries the value. Content of clip
        // paths and masks is pinned too.
        if (PaintingTags.contains(element.tagName()) && (value.declarer == 0 || value.declarer == -1))
            element.setAttribute(name, value.value);
    }
}

QStringList BrowserRestyle::paintedValues(const StyleState &style, const QString &name)
{
    const QVector<int> routes = style.routes.value(name);
    const QStringList values = style.computedValues.value(name);
    QStringList painted;
    // A route of -1 marks a use, which is written but not counted as painted. A name that was
    // never registered gives empty lists and an empty result.
    for (int i = 0; i < routes.size() && i < values.size(); ++i) {
        if (routes.at(i) >= 0)
            painted.append(values.at(i));
    }
    return painted;
}

QString BrowserRestyle::routeName(Route route)
{
    switch (route) {
    case Route::Attribute:
        return QStringLiteral("attribute");
    case Route::Style:
        return QStringLiteral("style");
    case Route::Sheet:
        return QStringLiteral("sheet");
    case Route::Inherited:
        return QStringLiteral("inherited");
    case Route::Initial:
        return QStringLiteral("initial");
    // Leaves the switch for the final return, so every path returns a string and the switch still
    // names each route.
    case Route::CurrentColor:
        break;
    }
    return QStringLiteral("currentColor");
}
