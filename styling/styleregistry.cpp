#include "styling/styleregistry.h"

#include "attributes/adjustableattribute.h"
#include "document/structuralrewriter.h"
#include "document/svgdocument.h"
#include "styling/stylestate.h"
#include "document/svgelement.h"
#include "styling/paintvalue.h"

#include <QDomElement>
#include <QDomNamedNodeMap>

#include <memory>

namespace {

const QString IdAttribute = QStringLiteral("id");
const QString RetainMarker = QStringLiteral("retain");
const QString FillName = QStringLiteral("fill");
const QString StrokeName = QStringLiteral("stroke");
const QString ClipPathTag = QStringLiteral("clipPath");
const QString DefsTag = QStringLiteral("defs");
const QString VisibilityAttribute = QStringLiteral("visibility");

// On animation elements "fill" means freeze or remove, not a paint.
const QStringList AnimationTags = {QStringLiteral("animate"), QStringLiteral("animateMotion"),
                                   QStringLiteral("animateColor"), QStringLiteral("animateTransform")};

// Clip-path content is drawn as an eraser (see ClipDocumentBuilder): restyling
// it would change what is cut away. Point positions inside it still move.
const QStringList ClipSensitiveNames = {FillName, StrokeName, QStringLiteral("stroke-opacity"),
                                        QStringLiteral("fill-opacity"), QStringLiteral("stroke-width")};

/*
    Where each node of a pre-order node list sits: its parent's position in
    the list, its child index and the ancestor facts a locator needs. Worked
    out in one pass, so that locating the n-th of many siblings does not walk
    back over the n - 1 before it, as SvgElement's own constructor does.

    A node whose parent is not on the current chain of the walk (a list that
    is not the pre-order of its first node) is left unplaced and located the
    ordinary way.
*/
class NodePlacements
{
public:
    explicit NodePlacements(const QVector<QDomNode> &nodes)
        : m_places(nodes.size())
    {
        if (nodes.isEmpty())
            return;
        QVector<int> chain{0};
        m_places[0].placed = true;
        describeAsParent(0, nodes.at(0));
        for (int i = 1; i < nodes.size(); ++i) {
            const QDomNode parent = nodes.at(i).parentNode();
            while (!chain.isEmpty() && nodes.at(chain.constLast()) != parent)
                chain.removeLast();
            if (chain.isEmpty())
                continue;
            Place &parentPlace = m_places[chain.constLast()];
            Place &place = m_places[i];
            place.placed = true;
            place.parent = chain.constLast();
            place.index = parentPlace.childCount++;
            place.underVisibility = parentPlace.childrenUnderVisibility;
            place.inDefs = parentPlace.childrenInDefs;
            place.inClipPath = parentPlace.childrenInClipPath;
            describeAsParent(i, nodes.at(i));
            chain.append(i);
        }
    }

    bool isPlaced(int i) const { return i < m_places.size() && m_places.at(i).placed; }
    bool inClipPath(int i) const { return m_places.at(i).inClipPath; }

    SvgElement locator(int i, const QDomNode &node) const
    {
        QVector<int> path;
        for (int at = i; m_places.at(at).parent >= 0; at = m_places.at(at).parent)
            path.prepend(m_places.at(at).index);
        return SvgElement(node, path, m_places.at(i).underVisibility, m_places.at(i).inDefs);
    }

private:
    struct Place
    {
        bool placed = false;
        int parent = -1;
        int index = 0;
        int childCount = 0;
        bool underVisibility = false;
        bool inDefs = false;
        bool inClipPath = false;
        // What the node passes on to its children.
        bool childrenUnderVisibility = false;
        bool childrenInDefs = false;
        bool childrenInClipPath = false;
    };

    void describeAsParent(int i, const QDomNode &node)
    {
        Place &place = m_places[i];
        place.childrenUnderVisibility = place.underVisibility || node.attributes().contains(VisibilityAttribute);
        place.childrenInDefs = place.inDefs || node.nodeName() == DefsTag;
        place.childrenInClipPath = place.inClipPath || node.nodeName() == ClipPathTag;
    }

    QVector<Place> m_places;
};

bool isInsideClipPath(const QDomNode &node)
{
    for (QDomNode ancestor = node.parentNode(); !ancestor.isNull(); ancestor = ancestor.parentNode()) {
        if (ancestor.nodeName() == ClipPathTag)
            return true;
    }
    return false;
}

// Files the occurrences of \a name among \a nodes (see collectStyleAttribute()),
// with the placements of those nodes worked out once for every name.
void collectOccurrences(const QDomElement &root, StyleState &style, const QString &name,
                        const QVector<QDomNode> &nodes, const NodePlacements &placements)
{
    const bool paintSensitive = name == FillName || name == StrokeName;
    const bool clipSensitive = ClipSensitiveNames.contains(name);
    const QString marker = RetainMarker + name;

    StyleState::Occurrences occurrences;
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomNode &node = nodes.at(i);
        const QDomNamedNodeMap attributes = node.attributes();
        // Most nodes lack the attribute: that is asked first.
        const QDomNode attribute = attributes.namedItem(name);
        if (attribute.isNull())
            continue;
        const QString id = attributes.namedItem(IdAttribute).nodeValue();
        if (id.indexOf(marker, 0, Qt::CaseInsensitive) >= 0)
            continue;
        if (name == FillName && AnimationTags.contains(node.nodeName()))
            continue;
        if (paintSensitive && PaintValue::isSpecialPaint(attribute.nodeValue()))
            continue;
        const bool placed = placements.isPlaced(i);
        if (clipSensitive && (placed ? placements.inClipPath(i) : isInsideClipPath(node)))
            continue;
        occurrences.append(placed
                               ? std::make_shared<AdjustableAttribute>(node, placements.locator(i, node), name, id)
                               : std::make_shared<AdjustableAttribute>(node, root, name, id));
    }

    // A name listed twice keeps what its first listing found.
    if (!style.occurrences.contains(name))
        style.occurrences.insert(name, occurrences);
}

} // namespace

void StyleRegistry::registerStyleAttributes(SvgDocument &document, StyleState &style, const QStringList &names)
{
    // The registry always reflects the saved document, overrides included.
    document.reloadDom();
    style.occurrences.clear();

    // Every node under and including the document element, of every kind, in
    // pre-order. Without a document element this is a single null node.
    QVector<QDomNode> nodes;
    StructuralRewriter::collectSubtree(document.dom().documentElement(), nodes);

    const QDomElement root = document.dom().documentElement();
    const NodePlacements placements(nodes);
    for (const QString &name : names)
        collectOccurrences(root, style, name, nodes, placements);
}

void StyleRegistry::collectStyleAttribute(SvgDocument &document, StyleState &style, const QString &name,
                                          const QVector<QDomNode> &nodes)
{
    const QDomElement root = document.dom().documentElement();
    // Paths are taken from the list only when it starts at the document element.
    const NodePlacements placements(!nodes.isEmpty() && nodes.constFirst() == root ? nodes
                                                                                  : QVector<QDomNode>());
    collectOccurrences(root, style, name, nodes, placements);
}

void StyleRegistry::setStyleAttribute(SvgDocument &document, const StyleState &style, const QString &name,
                                      const QString &value, const QString &id)
{
    if (!writeStyleAttribute(document, style, name, value, id))
        return;
    // Values only: the source is written when it is next read.
    document.markDomChanged();
    if (name == PosXAttribute || name == PosYAttribute)
        document.bindAdjustablePoints();
}

bool StyleRegistry::writeStyleAttribute(SvgDocument &document, const StyleState &style, const QString &name,
                                        const QString &value, const QString &id)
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
    const QVector<QDomNode> elements = SvgElement::nodes(document.workingDom().documentElement(), locators);
    for (int i = 0; i < targets.size(); ++i)
        targets.at(i)->setValueOn(elements.at(i), value);
    return true;
}

void StyleRegistry::moveAdjustablePoint(SvgDocument &document, const StyleState &style, const QString &id,
                                        const QString &x, const QString &y)
{
    // Both coordinates are written before the one save and the one binding:
    // the result is that of setting posX and then posY, at half the cost.
    const bool wroteX = writeStyleAttribute(document, style, PosXAttribute, x, id);
    const bool wroteY = writeStyleAttribute(document, style, PosYAttribute, y, id);
    if (!wroteX && !wroteY)
        return;
    document.markDomChanged();
    document.bindAdjustablePoints();
}
