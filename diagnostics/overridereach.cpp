/*
 * Measures what style overrides reach in a document and which animations cover it. The constructor
 * does the whole analysis: the style registry and the gradient recolourer fill a local StyleState,
 * one walk over the DOM gathers ids and played animations, and a loop over names() turns these
 * into Override and Hidden records. Animation targets are resolved after that walk, because an
 * href may name an element further down. Occurrences and animations meet on a shared key, the
 * attribute name plus the element's path. The static functions at the end turn names and spans
 * into the wording used in messages.
 */
#include "diagnostics/overridereach.h"

#include "attributes/animatableattribute.h"
#include "document/browsercomposer.h"
#include "document/rendererreading.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "styling/browserrestyle.h"
#include "model/framemodel.h"
#include "styling/gradientrecolourer.h"
#include "styling/paintvalue.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace SvgNames;

namespace {

// Put directly before an attribute name and looked for anywhere in an id, ignoring case: for
// stroke, an id such as my-RetainStroke keeps its element out of the count.
const QString RetainMarker = QStringLiteral("retain");

// Whether the model of \a document plays the animation element \a tag on an attribute.
bool playsAttribute(const SvgDocument &document, const QString &tag)
{
    return FrameModel::of(document).playsAnimationElement(tag);
}

// The element an animation element acts on: its parent, or in the browser
// model the element its href names.
QDomElement targetOf(const SvgDocument &document, const QDomElement &animation, const QHash<QString, QDomElement> &ids)
{
    if (FrameModel::of(document).animationsTargetHref()) {
        // XlinkHrefAttribute wins by being present, not by having content. If it is there but
        // empty, HrefAttribute is not consulted and the parent becomes the target.
        const QString href = animation.hasAttribute(XlinkHrefAttribute) ? animation.attribute(XlinkHrefAttribute)
                                                                         : animation.attribute(HrefAttribute);
        // The reference #dot looks up the id dot. An unknown id, or a reference that does not
        // start with #, gives a null element, which the constructor drops instead of falling back
        // to the parent.
        if (!href.isEmpty())
            return href.startsWith(QLatin1Char('#')) ? ids.value(href.mid(1)) : QDomElement();
    }
    return animation.parentNode().toElement();
}

QString counted(int count, const char *thing)
{
    // A count of 1 gives "1 element", 2 gives "2 elements".
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(thing)).arg(count == 1 ? "" : "s");
}

// How \a name is written in the document where no override reaches it.
QStringList unreachedForms(const SvgDocument &document, const QString &name)
{
    // A declaration of name, not of a longer name that starts with it (fill-opacity).
    const QRegularExpression declaration(
        QStringLiteral("(?:^|[;{\\s])%1\\s*:").arg(QRegularExpression::escape(name)));
    // The currentColor and url forms are looked for on the two paint attributes alone; inherit is
    // counted for whichever name is asked about.
    const bool paint = name == FillProperty || name == StrokeProperty;
    int currentColor = 0, inherit = 0, paintServer = 0, styleAttribute = 0, styleSheet = 0, animated = 0;
    for (TreeWalker walk(document.dom().documentElement()); !walk.atEnd(); walk.next()) {
        const QDomElement element = walk.node().toElement();
        // Clip paths are drawn as erasers, and a retain marker is the author's choice.
        if (element.isNull() || walk.inClipPath()
            || element.attribute(IdAttribute).contains(RetainMarker + name, Qt::CaseInsensitive))
            continue;
        const QString tag = element.tagName();
        if (tag == StyleTag) {
            // A sheet counts once however many of its rules declare the name. The brace in the
            // pattern lets the first declaration of a rule match, as in rect{fill:red}.
            styleSheet += declaration.match(element.text()).hasMatch() ? 1 : 0;
            continue;
        }
        if (AnimationTags.contains(tag) || BrowserComposer::isAnimationElement(tag)) {
            if (playsAttribute(document, tag) && element.attribute(AttributeNameAttribute).trimmed() == name)
                ++animated;
            // An animation element's own fill attribute says what happens after its end, so it
            // must not reach the paint checks below.
            continue;
        }
        if (element.hasAttribute(name)) {
            const QString value = element.attribute(name).trimmed();
            if (value == QLatin1String("inherit"))
                ++inherit;
            else if (paint && value == QLatin1String("currentColor"))
                ++currentColor;
            else if (paint && value.startsWith(QLatin1String("url")))
                ++paintServer;
        }
        // Checked independently of the attribute above, so an element with both fill="inherit" and
        // a fill declaration in its style is counted under both forms.
        if (declaration.match(element.attribute(StyleAttribute)).hasMatch())
            ++styleAttribute;
    }
    QStringList forms;
    if (currentColor)
        forms << QStringLiteral("currentColor on %1").arg(counted(currentColor, "element"));
    if (inherit)
        forms << QStringLiteral("inherit on %1").arg(counted(inherit, "element"));
    if (paintServer)
        forms << QStringLiteral("a paint server that does not follow it on %1").arg(counted(paintServer, "element"));
    if (styleAttribute)
        forms << QStringLiteral("in the style attribute of %1").arg(counted(styleAttribute, "element"));
    if (styleSheet)
        forms << QStringLiteral("in %1").arg(counted(styleSheet, "style sheet"));
    if (animated)
        forms << QStringLiteral("animated by %1").arg(counted(animated, "animation"));
    return forms;
}

} // namespace

OverrideReach::OverrideReach(SvgDocument &document)
{
    // The occurrences the item writes, by the rule the registry applies.
    StyleState style;
    // This call and the next fill style, which must be complete before the loop over names() reads
    // its occurrences, gradient stops and routes.
    StyleRegistry::registerStyleAttributes(document, style, names());
    GradientRecolourer::collectGradientStops(document, style);
    const QDomElement root = document.dom().documentElement();

    // The animations that the model plays on each attribute, by the element
    // they act on. The default model's animate elements are the engine's
    // attributes, whose resolved timing is known; the rest are read here.
    const bool builtAnimates = FrameModel::of(document).buildsAnimateAttributes();
    // If an id occurs twice, the later element replaces the earlier one.
    QHash<QString, QDomElement> ids;
    QVector<QDomElement> played;
    for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
        const QDomElement element = walk.node().toElement();
        if (element.isNull())
            continue;
        if (element.hasAttribute(IdAttribute))
            ids.insert(element.attribute(IdAttribute), element);
        // Animate elements that the model has built as attributes are left out here, since
        // findHidden() takes them from document.attributes(); otherwise their spans would be
        // listed twice.
        if ((!builtAnimates || element.tagName() != AnimateTag) && playsAttribute(document, element.tagName()))
            played.append(element);
    }
    Animations animations;
    // This waits for the end of the walk because targetOf() needs the complete id table. The
    // multi-hash keeps several animations of the same attribute on the same element.
    for (const QDomElement &animation : qAsConst(played)) {
        const QDomElement target = targetOf(document, animation, ids);
        if (!target.isNull())
            animations.insert({animation.attribute(AttributeNameAttribute).trimmed(), SvgElement(target, root).path()},
                              animation);
    }

    for (const QString &name : names()) {
        Override reach;
        reach.name = name;
        const StyleState::Occurrences occurrences = style.occurrences.value(name);
        // For fill, 2 attributes and 3 gradient stops give 5. Stops alone are therefore enough to
        // leave unreached empty.
        reach.occurrences = occurrences.size() + (name == FillProperty ? int(style.gradientStops.size()) : 0);
        if (reach.occurrences == 0)
            reach.unreached = unreachedForms(document, name);
        countRoutes(style, reach);
        m_overrides.append(reach);
        // Gradient stops are not passed on, so they add to the count but produce no Hidden record.
        for (const auto &occurrence : occurrences)
            findHidden(document, name, occurrence->element(), root, animations);
    }
}

void OverrideReach::findHidden(const SvgDocument &document, const QString &name, const SvgElement &occurrence,
                               const QDomElement &root, const Animations &animations)
{
    const QDomElement element = occurrence.node(root).toElement();
    Hidden hidden{name, element, {}};
    if (FrameModel::of(document).buildsAnimateAttributes()) {
        for (const auto &attribute : document.attributes()) {
            // Elements are compared by path, the same identity that keys the animations table.
            if (attribute->name() == name && attribute->element().path() == occurrence.path())
                hidden.spans.append({true, attribute->begin(), attribute->end(), false, attribute->freeze()});
        }
    }
    // values() gives the latest insertion first.
    QList<QDomElement> targeting = animations.values({name, occurrence.path()});
    std::reverse(targeting.begin(), targeting.end());
    for (const QDomElement &animation : qAsConst(targeting)) {
        Span span;
        // FillProperty is read here from the animation element, where the attribute means freeze
        // or remove, not a paint.
        span.frozen = animation.attribute(FillProperty) == QLatin1String("freeze");
        // In a model where the renderer does not animate, timed stays false and spanText() falls
        // back to "while it plays".
        if (FrameModel::of(document).rendererAnimates()) {
            // Qt's renderer plays it, with the begin that the load resolved.
            const RendererReading::AnimationTiming timing = RendererReading::readAnimationTiming(
                animation.attribute(BeginAttribute), animation.attribute(DurAttribute),
                animation.attribute(QStringLiteral("repeatCount")));
            if (!timing.played)
                continue;
            span.timed = true;
            span.begin = timing.begin;
            span.endless = std::isinf(timing.end);
            // An end of 3000.0 becomes 3000. Larger values are capped at INT_MAX, because
            // converting a double outside the range of int is undefined; an endless span repeats
            // its begin.
            span.end = span.endless ? timing.begin : int(std::min(timing.end, double(INT_MAX)));
        }
        hidden.spans.append(span);
    }
    // An occurrence whose animations are all skipped as not played leaves no record.
    if (!hidden.spans.isEmpty())
        m_hidden.append(hidden);
}

void OverrideReach::countRoutes(const StyleState &style, Override &reach)
{
    const auto routes = style.routes.constFind(reach.name);
    // Without recorded routes for the name, painted stays 0 and routes stays empty.
    if (routes == style.routes.constEnd())
        return;
    // The count rests on CurrentColor having the highest Route value. A route numbered above it
    // would be dropped by the range check below, which also guards the index into counts.
    constexpr int RouteCount = int(BrowserRestyle::Route::CurrentColor) + 1;
    QVector<int> counts(RouteCount, 0);
    for (int route : *routes) {
        if (route >= 0 && route < RouteCount)
            ++counts[route];
    }
    // Counts of 3, 0 and 2 for the first three routes add 5 to painted and append two pairs, in
    // route order.
    for (int route = 0; route < RouteCount; ++route) {
        reach.painted += counts.at(route);
        if (counts.at(route) > 0)
            reach.routes.append({BrowserRestyle::routeName(BrowserRestyle::Route(route)), counts.at(route)});
    }
}

const QStringList &OverrideReach::names()
{
    // Built on the first call, not during static initialisation, when constants from other source
    // files might not exist yet. The order here is also the order of overrides().
    static const QStringList names = {FillProperty, StrokeProperty, StrokeWidthProperty, FillOpacityProperty,
                                      StrokeOpacityProperty};
    return names;
}

QString OverrideReach::overrideName(const QString &name)
{
    if (name == FillProperty)
        return QStringLiteral("fill colour");
    if (name == StrokeProperty)
        return QStringLiteral("outline colour");
    if (name == FillOpacityProperty)
        return QStringLiteral("fill opacity");
    if (name == StrokeOpacityProperty)
        return QStringLiteral("outline opacity");
    // This is the fallback for any name not tested above, so an attribute added to names() needs
    // its own branch.
    return QStringLiteral("outline width");
}

QString OverrideReach::spanText(const Span &span)
{
    if (!span.timed)
        return QStringLiteral("while it plays");
    QString text = span.endless ? QStringLiteral("from %1 ms on").arg(span.begin)
                                : QStringLiteral("from %1 to %2 ms").arg(span.begin).arg(span.end);
    // An endless span has no end after which a value could stay, so freeze is left unsaid there.
    if (span.frozen && !span.endless)
        text += QStringLiteral(", and frozen after");
    return text;
}
