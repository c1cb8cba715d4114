#include "styling/gradientrecolourer.h"

#include "attributes/adjustableattribute.h"
#include "document/colouralpha.h"
#include "document/documenttiming.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "styling/browserrestyle.h"
#include "styling/stylestate.h"
#include "styling/stylesheet.h"

#include <QColor>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>

#include <algorithm>
#include <memory>

using namespace SvgNames;

namespace {

bool isRetainedGradient(const QDomElement &gradient)
{
    return gradient.attribute(IdAttribute).contains(QLatin1String("retain"), Qt::CaseInsensitive);
}

// The stop colour as the browser model reads it: the style attribute's
// declaration over the attribute.
QDomNode browserStopColour(const QDomNode &stop, QString *value)
{
    for (const auto &[property, declaration] : StyleSheet::declarations(stop.toElement().attribute(StyleAttribute))) {
        if (property == StopColorProperty)
            *value = declaration.value;
    }
    const QDomNode attribute = stop.attributes().namedItem(StopColorProperty);
    if (value->isNull() && !attribute.isNull())
        *value = attribute.nodeValue();
    return attribute;
}

// The browser model's gradients that follow the fill: each linear gradient,
// or where it has no stops of its own, the gradient its href chain takes
// them from (of either kind), unless that one keeps its colours.
QVector<QDomElement> browserStopHolders(const QDomDocument &dom)
{
    QHash<QString, QDomElement> gradients;
    for (const QString &tag : {LinearGradientTag, RadialGradientTag}) {
        const QDomNodeList list = dom.elementsByTagName(tag);
        for (int g = 0; g < list.size(); ++g) {
            const QDomElement gradient = list.item(g).toElement();
            if (gradient.hasAttribute(IdAttribute))
                gradients.insert(gradient.attribute(IdAttribute), gradient);
        }
    }
    QVector<QDomElement> holders;
    const QDomNodeList linear = dom.elementsByTagName(LinearGradientTag);
    for (int g = 0; g < linear.size(); ++g) {
        QDomElement holder = linear.item(g).toElement();
        if (isRetainedGradient(holder))
            continue;
        // A chain is followed no further than there are gradients: a loop ends it.
        for (int hops = 0; hops <= gradients.size() && !holder.isNull()
             && holder.elementsByTagName(QStringLiteral("stop")).isEmpty();
             ++hops) {
            QString href = holder.attribute(XlinkHrefAttribute, holder.attribute(HrefAttribute)).trimmed();
            holder = href.startsWith(QLatin1Char('#')) ? gradients.value(href.mid(1)) : QDomElement();
        }
        if (!holder.isNull() && !isRetainedGradient(holder) && !holders.contains(holder))
            holders.append(holder);
    }
    return holders;
}

} // namespace

void GradientRecolourer::collectGradientStops(SvgDocument &document, StyleState &style)
{
    style.gradientStops.clear();
    style.authorStopColours.clear();
    document.reloadDom();
    const QDomElement root = document.dom().documentElement();

    // The stops are gathered first and located in one walk of the tree.
    struct Stop
    {
        QDomNode node;
        QString gradientId;
        StyleState::ColourOffsets offsets;
        QString written;
    };
    QVector<Stop> found;
    const bool browser = document.timing().restylesComputedStyle();
    const QDomNodeList list = document.dom().elementsByTagName(LinearGradientTag);
    QVector<QDomElement> gradients;
    if (browser) {
        gradients = browserStopHolders(document.dom());
    } else {
        for (int g = 0; g < list.size(); ++g)
            gradients.append(list.item(g).toElement());
    }
    for (const QDomElement &gradient : qAsConst(gradients)) {
        if (gradient.isNull())
            continue;
        const QString gradientId = gradient.attributes().namedItem(IdAttribute).nodeValue();
        if (isRetainedGradient(gradient))
            continue;

        QColor previous;
        const QDomNodeList stops = gradient.elementsByTagName(QStringLiteral("stop"));
        for (int s = 0; s < stops.size(); ++s) {
            const QDomNode stop = stops.item(s);
            QString written;
            const QDomNode attribute = browser ? browserStopColour(stop, &written)
                                               : stop.attributes().namedItem(StopColorProperty);
            if (!browser && !attribute.isNull())
                written = attribute.nodeValue();
            if (written.isNull())
                continue;
            // The browser model keeps colours with alpha as written; their
            // colour is what the steps measure.
            ColourAlpha::Split split;
            QColor colour;
            colour.setNamedColor(ColourAlpha::split(written, &split) ? split.colour : written);
            // An invalid colour reads as black here, so the stop after it is
            // measured from black only if it is itself the first valid one.
            StyleState::ColourOffsets offsets{0, 0, 0};
            if (previous.isValid())
                offsets = {colour.red() - previous.red(), colour.green() - previous.green(),
                           colour.blue() - previous.blue()};
            found.append({stop, gradientId, offsets, written});
            previous = colour;
        }
    }
    QVector<QDomNode> nodes;
    nodes.reserve(found.size());
    for (const Stop &stop : qAsConst(found))
        nodes.append(stop.node);
    const QVector<std::shared_ptr<SvgElement>> located = SvgElement::locate(root, nodes);
    for (int i = 0; i < found.size(); ++i) {
        const Stop &stop = found.at(i);
        const auto recorded =
            std::make_shared<AdjustableAttribute>(stop.node, *located.at(i), StopColorProperty, stop.gradientId);
        style.gradientStops.emplace(recorded, stop.offsets);
        if (browser)
            style.authorStopColours.emplace(recorded, stop.written);
    }
}

void GradientRecolourer::recolourGradientStops(SvgDocument &document, const StyleState &style, const QColor &fill)
{
    if (style.gradientStops.empty())
        return;

    // The working DOM holds the fill setter's edit: the stops are written into it as it is.
    QVector<const AdjustableAttribute *> targets;
    QVector<const SvgElement *> locators;
    QStringList colours;
    for (const auto &[stop, offsets] : style.gradientStops) {
        QColor colour;
        colour.setRgb(std::clamp(offsets[0] + fill.red(), 0, 255), std::clamp(offsets[1] + fill.green(), 0, 255),
                      std::clamp(offsets[2] + fill.blue(), 0, 255), 255);
        targets.append(stop.get());
        locators.append(&stop->element());
        colours.append(colour.name());
    }

    // All stops are located in one walk of the tree. stop-opacity is left as it is.
    const QVector<QDomNode> elements = SvgElement::nodes(document.workingDom().documentElement(), locators);
    const bool browser = document.timing().restylesComputedStyle();
    for (int i = 0; i < targets.size(); ++i) {
        targets.at(i)->setValueOn(elements.at(i), colours.at(i));
        if (browser)
            BrowserRestyle::removeStyleDeclaration(elements.at(i), StopColorProperty);
    }
    document.markDomChanged();
}

void GradientRecolourer::restoreAuthorStops(const QDomElement &root, const StyleState &style)
{
    QVector<const AdjustableAttribute *> targets;
    QVector<const SvgElement *> locators;
    for (const auto &[stop, text] : style.authorStopColours) {
        Q_UNUSED(text)
        targets.append(stop.get());
        locators.append(&stop->element());
    }
    const QVector<QDomNode> elements = SvgElement::nodes(root, locators);
    int i = 0;
    for (const auto &[stop, text] : style.authorStopColours) {
        Q_UNUSED(stop)
        targets.at(i)->setValueOn(elements.at(i), text);
        ++i;
    }
}
