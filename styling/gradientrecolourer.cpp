#include "styling/gradientrecolourer.h"

#include "attributes/adjustableattribute.h"
#include "document/colouralpha.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "styling/stylestate.h"

#include <QColor>
#include <QDomElement>
#include <QDomNamedNodeMap>

#include <algorithm>
#include <memory>

using namespace SvgNames;

void GradientRecolourer::collectGradientStops(SvgDocument &document, StyleState &style)
{
    style.gradientStops.clear();
    document.reloadDom();
    const QDomElement root = document.dom().documentElement();

    // The stops are gathered first and located in one walk of the tree.
    struct Stop
    {
        QDomNode node;
        QString gradientId;
        StyleState::ColourOffsets offsets;
    };
    QVector<Stop> found;
    const QDomNodeList gradients = document.dom().elementsByTagName(LinearGradientTag);
    for (int g = 0; g < gradients.size(); ++g) {
        const QDomElement gradient = gradients.item(g).toElement();
        if (gradient.isNull())
            continue;
        const QString gradientId = gradient.attributes().namedItem(IdAttribute).nodeValue();
        if (gradientId.contains(QLatin1String("retain"), Qt::CaseInsensitive))
            continue;

        QColor previous;
        const QDomNodeList stops = gradient.elementsByTagName(QStringLiteral("stop"));
        for (int s = 0; s < stops.size(); ++s) {
            const QDomNode stop = stops.item(s);
            const QDomNode attribute = stop.attributes().namedItem(StopColorProperty);
            if (attribute.isNull())
                continue;
            // The browser model keeps colours with alpha as written; their
            // colour is what the steps measure.
            ColourAlpha::Split split;
            QColor colour;
            colour.setNamedColor(ColourAlpha::split(attribute.nodeValue(), &split) ? split.colour
                                                                                  : attribute.nodeValue());
            // An invalid colour reads as black here, so the stop after it is
            // measured from black only if it is itself the first valid one.
            StyleState::ColourOffsets offsets{0, 0, 0};
            if (previous.isValid())
                offsets = {colour.red() - previous.red(), colour.green() - previous.green(),
                           colour.blue() - previous.blue()};
            found.append({stop, gradientId, offsets});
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
        style.gradientStops.emplace(
            std::make_shared<AdjustableAttribute>(stop.node, *located.at(i), StopColorProperty, stop.gradientId),
            stop.offsets);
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
    for (int i = 0; i < targets.size(); ++i)
        targets.at(i)->setValueOn(elements.at(i), colours.at(i));
    document.markDomChanged();
}
