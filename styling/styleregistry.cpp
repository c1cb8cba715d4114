#include "styling/styleregistry.h"

#include "attributes/adjustableattribute.h"
#include "document/documenttiming.h"
#include "document/svgdocument.h"
#include "styling/stylestate.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "styling/browserrestyle.h"
#include "styling/paintvalue.h"

#include <QDomElement>
#include <QDomNamedNodeMap>

#include <memory>

using namespace SvgNames;

namespace {

const QString RetainMarker = QStringLiteral("retain");

// Clip-path content is drawn as an eraser (see ClipDocumentBuilder): restyling
// it would change what is cut away. Point positions inside it still move.
const QStringList ClipSensitiveNames = {FillProperty, StrokeProperty, StrokeOpacityProperty, FillOpacityProperty,
                                        StrokeWidthProperty};

// Whether the attribute \a name of \a node, met by \a walk, is an overridable occurrence.
bool isOccurrence(const TreeWalker &walk, const QDomNamedNodeMap &attributes, const QString &name)
{
    const QDomNode attribute = attributes.namedItem(name);
    if (attribute.isNull())
        return false;
    const QDomNode &node = walk.node();
    // On animation elements "fill" means freeze or remove, not a paint.
    if (name == FillProperty && AnimationTags.contains(node.nodeName()))
        return false;
    if ((name == FillProperty || name == StrokeProperty) && PaintValue::isSpecialPaint(attribute.nodeValue()))
        return false;
    return !(walk.inClipPath() && ClipSensitiveNames.contains(name));
}

} // namespace

void StyleRegistry::registerStyleAttributes(SvgDocument &document, StyleState &style, const QStringList &names)
{
    // The registry always reflects the saved document, overrides included.
    document.reloadDom();
    style.occurrences.clear();

    // A name listed twice keeps what its first listing found.
    QStringList unique;
    for (const QString &name : names) {
        if (!unique.contains(name))
            unique.append(name);
    }
    QVector<StyleState::Occurrences> found(unique.size());
    QStringList markers;
    for (const QString &name : qAsConst(unique))
        markers.append(RetainMarker + name);

    // Every node under and including the document element, of every kind.
    for (TreeWalker walk(document.dom().documentElement()); !walk.atEnd(); walk.next()) {
        const QDomNamedNodeMap attributes = walk.node().attributes();
        if (attributes.isEmpty())
            continue;
        const QString id = attributes.namedItem(IdAttribute).nodeValue();
        for (int n = 0; n < unique.size(); ++n) {
            const QString &name = unique.at(n);
            if (id.indexOf(markers.at(n), 0, Qt::CaseInsensitive) >= 0 || !isOccurrence(walk, attributes, name))
                continue;
            found[n].append(std::make_shared<AdjustableAttribute>(walk.node(), walk.element(), name, id));
        }
    }
    for (int n = 0; n < unique.size(); ++n)
        style.occurrences.insert(unique.at(n), found.at(n));
    // The browser model's overrides reach the computed style instead.
    if (document.timing().restylesComputedStyle())
        BrowserRestyle::registerOverrides(document.dom().documentElement(), style, unique);
}

void StyleRegistry::setStyleAttribute(SvgDocument &document, const StyleState &style, const QString &name,
                                      const QString &value, const QString &id)
{
    const bool browser = document.timing().restylesComputedStyle() && BrowserRestyle::isOverrideName(name);
    const bool wroteTexts = browser && id.isEmpty() && BrowserRestyle::writeKeywordTexts(document, style, name, value);
    if (!writeStyleAttribute(document, style, name, value, id) && !wroteTexts)
        return;
    // Values only: the source is written when it is next read.
    document.markDomChanged();
    if (name == PosXAttribute || name == PosYAttribute)
        document.bindAdjustablePoints();
}

bool StyleRegistry::writeStyleAttribute(SvgDocument &document, const StyleState &style, const QString &name,
                                        const QString &value, const QString &id, bool *onPointsOnly)
{
    const auto entry = style.occurrences.constFind(name);
    if (entry == style.occurrences.constEnd())
        return false;

    // The working DOM is written as the previous step left it, last parsed
    // from or saved into the source bytes; it is not re-parsed first.
    QVector<const AdjustableAttribute *> targets;
    QVector<const SvgElement *> locators;
    for (const auto &occurrence : *entry) {
        if (!id.isEmpty() && occurrence->id() != id)
            continue;
        targets.append(occurrence.get());
        locators.append(&occurrence->element());
    }
    if (targets.isEmpty())
        return false;

    // All occurrences are located in one walk of the tree. An occurrence whose
    // element is gone writes nothing but still counts: the document is saved.
    // One that holds the value already is no edit.
    const QVector<QDomNode> elements = SvgElement::nodes(document.workingDom().documentElement(), locators);
    // In the browser model the override also leaves the style attribute.
    const bool browser = document.timing().restylesComputedStyle() && BrowserRestyle::isOverrideName(name);
    bool changed = false;
    for (int i = 0; i < targets.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        if (!element.isNull() && element.hasAttribute(name) && element.attribute(name) == value
            && !(browser && BrowserRestyle::declaresInStyle(element, name)))
            continue;
        changed = true;
        targets.at(i)->setValueOn(elements.at(i), value);
        if (browser)
            BrowserRestyle::removeStyleDeclaration(elements.at(i), name);
        if (onPointsOnly && !elements.at(i).isNull() && elements.at(i).nodeName() != AdjustablePointTag)
            *onPointsOnly = false;
    }
    return changed;
}

void StyleRegistry::moveAdjustablePoint(SvgDocument &document, const StyleState &style, const QString &id,
                                        const QString &x, const QString &y)
{
    // Both coordinates are written before the one save and the one binding:
    // the result is that of setting posX and then posY, at half the cost.
    bool pointsOnly = true;
    const bool wroteX = writeStyleAttribute(document, style, PosXAttribute, x, id, &pointsOnly);
    const bool wroteY = writeStyleAttribute(document, style, PosYAttribute, y, id, &pointsOnly);
    if (!wroteX && !wroteY)
        return;
    // Frames follow a move of points alone without being made anew.
    if (pointsOnly)
        document.markPointsMoved();
    else
        document.markDomChanged();
    document.bindAdjustablePoints();
}
