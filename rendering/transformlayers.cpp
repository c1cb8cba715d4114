#include "rendering/transformlayers.h"

#include "document/rendererreading.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/frameanalysis.h"

#include <QRectF>
#include <QSet>
#include <QString>

namespace {

// More animated elements than this are drawn from the whole frame: each one
// adds two layers to every frame.
constexpr int MaxAnimatedElements = 8;

// Elements whose content is drawn only where something refers to it, or not
// at all: they stay in every layer.
bool isDefinition(const QString &local)
{
    static const QSet<QString> definitions = {
        SvgNames::DefsTag, SvgNames::SymbolTag, SvgNames::ClipPathTag, SvgNames::MaskTag,
        SvgNames::PatternTag, SvgNames::MarkerTag, SvgNames::LinearGradientTag,
        SvgNames::RadialGradientTag, SvgNames::FilterTag, SvgNames::TitleTag,
        SvgNames::DescTag, SvgNames::MetadataTag, QStringLiteral("font"), QStringLiteral("font-face"),
    };
    return definitions.contains(local);
}

// Containers that draw nothing themselves, so that splitting their content
// into layers changes nothing they draw.
bool isPlainContainer(const QString &local)
{
    return local == QLatin1String("g") || local == QLatin1String("a");
}

QString localName(const QDomElement &element)
{
    return SvgNames::localName(element.tagName());
}

struct Unit
{
    QDomElement element;
    int segment = 0; //!< static content: how many animated elements come before it
    int animated = -1; //!< an animated element: its index in the build's list
};

// The drawn units of \a dom around \a animated, in paint order: each
// animated element, and each largest subtree that holds none of them.
// Ancestors of animated elements are containers, not units. False when an
// ancestor is not a plain container.
bool collectUnits(const QDomDocument &dom, const QVector<QDomElement> &animated, QVector<Unit> &units,
                  QVector<int> &order)
{
    const QDomElement root = dom.documentElement();
    QVector<QDomNode> ancestors;
    for (const QDomElement &element : animated) {
        for (QDomNode up = element.parentNode(); !up.isNull() && up != root; up = up.parentNode())
            ancestors.append(up);
    }
    int seen = 0;
    for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
        if (walk.depth() == 0)
            continue;
        const QDomElement element = walk.node().toElement();
        const QString local = localName(element);
        bool descend = false;
        const int index = element.isNull() ? -1 : animated.indexOf(element);
        if (element.isNull() || isDefinition(local)) {
            // Definitions stay in every layer.
        } else if (index >= 0) {
            units.append({element, seen, index});
            order.append(index);
            ++seen;
        } else if (ancestors.contains(element)) {
            if (!isPlainContainer(local))
                return false;
            descend = true;
        } else {
            units.append({element, seen, -1});
        }
        if (!descend)
            walk.skipChildren();
    }
    return seen == animated.size();
}

// The ids of elements inside definitions: what a use may show without
// showing a unit.
QSet<QString> definitionIds(const QDomDocument &dom)
{
    QSet<QString> ids;
    for (TreeWalker walk(dom.documentElement()); !walk.atEnd(); walk.next()) {
        const QDomElement element = walk.node().toElement();
        if (walk.depth() == 0 || element.isNull())
            continue;
        if (!isDefinition(localName(element)))
            continue;
        for (TreeWalker inner(element); !inner.atEnd(); inner.next()) {
            const QDomElement definition = inner.node().toElement();
            if (definition.isNull())
                inner.skipChildren();
            else if (definition.hasAttribute(SvgNames::IdAttribute))
                ids.insert(definition.attribute(SvgNames::IdAttribute));
        }
        walk.skipChildren();
    }
    return ids;
}

bool usesShowOnlyDefinitions(const QDomDocument &dom)
{
    const QSet<QString> ids = definitionIds(dom);
    const QDomNodeList uses = dom.elementsByTagName(SvgNames::UseTag);
    for (int i = 0; i < uses.size(); ++i) {
        const QDomElement use = uses.item(i).toElement();
        const QString href = use.hasAttribute(SvgNames::XlinkHrefAttribute) ? use.attribute(SvgNames::XlinkHrefAttribute)
                                                                           : use.attribute(SvgNames::HrefAttribute);
        if (!href.startsWith(QLatin1Char('#')) || !ids.contains(href.mid(1)))
            return false;
    }
    return true;
}

// The mapping Qt's renderer applies when it draws a document with view box
// \a viewBox into \a bounds of the same size: the view box's origin moves to
// the bounds' origin.
bool viewBoxMapping(const QDomElement &root, const QRectF &bounds, QTransform &mapping)
{
    const QString text = root.attribute(SvgNames::ViewBoxAttribute);
    const QChar *s = text.constData();
    const QVector<double> box = RendererReading::readNumberList(s);
    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0) || box.at(2) != bounds.width()
        || box.at(3) != bounds.height())
        return false;
    mapping = QTransform::fromTranslate(bounds.x() - box.at(0), bounds.y() - box.at(1));
    return true;
}

} // namespace

TransformLayers TransformLayers::build(QDomDocument &dom, const QVector<QDomElement> &animated,
                                       const QRectF &bounds, int indent, const DomWriter::AttributeOrder &order)
{
    TransformLayers none;
    const QDomElement root = dom.documentElement();
    if (root.isNull() || animated.isEmpty() || animated.size() > MaxAnimatedElements
        || root.hasAttribute(SvgNames::TransformAttribute) || !dom.elementsByTagName(SvgNames::StyleTag).isEmpty()
        || !usesShowOnlyDefinitions(dom))
        return none;
    for (const QDomElement &element : animated) {
        if (element.isNull() || element == root || animated.count(element) != 1)
            return none;
    }
    QVector<Unit> units;
    QVector<int> paintOrder;
    if (!collectUnits(dom, animated, units, paintOrder))
        return none;
    QTransform viewBox;
    if (!viewBoxMapping(root, bounds, viewBox))
        return none;

    // One layer per segment of static content that has any, and one per
    // animated element, in paint order.
    TransformLayers layers;
    const int segments = animated.size() + 1;
    for (int s = 0; s < segments; ++s) {
        for (const bool elementLayer : {false, true}) {
            if (elementLayer && s == animated.size())
                break;
            const int shown = elementLayer ? paintOrder.at(s) : -1;
            if (!elementLayer && std::none_of(units.cbegin(), units.cend(), [s](const Unit &u) {
                    return u.animated < 0 && u.segment == s;
                }))
                continue;
            // Remove what the layer does not show from the original, write
            // it, and put it back where it was.
            struct Removed
            {
                QDomNode parent;
                QDomNode next;
                QDomNode node;
            };
            QVector<Removed> removed;
            QString transform;
            for (const Unit &unit : qAsConst(units)) {
                const bool keep = elementLayer ? unit.animated == shown : (unit.animated < 0 && unit.segment == s);
                if (keep)
                    continue;
                QDomNode parent = unit.element.parentNode();
                removed.append({parent, unit.element.nextSibling(), unit.element});
            }
            for (const Removed &r : qAsConst(removed)) {
                QDomNode parent = r.parent;
                parent.removeChild(r.node);
            }
            QDomElement element = elementLayer ? animated.at(shown) : QDomElement();
            const bool hadTransform = elementLayer && element.hasAttribute(SvgNames::TransformAttribute);
            if (elementLayer) {
                transform = element.attribute(SvgNames::TransformAttribute);
                element.removeAttribute(SvgNames::TransformAttribute);
            }
            Layer layer;
            layer.text = DomWriter::toString(dom, indent, order).toUtf8();
            layer.element = shown;
            if (elementLayer) {
                if (hadTransform)
                    element.setAttribute(SvgNames::TransformAttribute, transform);
                QTransform parents;
                for (QDomNode up = element.parentNode(); !up.isNull() && up != root; up = up.parentNode())
                    parents = parents * RendererReading::readTransformList(up.toElement().attribute(SvgNames::TransformAttribute));
                layer.inner = parents * viewBox;
            }
            for (int i = removed.size() - 1; i >= 0; --i) {
                // insertBefore() with no reference node inserts first, not last.
                QDomNode parent = removed.at(i).parent;
                if (removed.at(i).next.isNull())
                    parent.appendChild(removed.at(i).node);
                else
                    parent.insertBefore(removed.at(i).node, removed.at(i).next);
            }
            if (elementLayer && !layer.inner.isInvertible())
                return none;
            layers.m_layers.append(layer);
        }
    }
    return layers;
}

QTransform TransformLayers::layerTransform(const Layer &layer, const QTransform &transform, const QTransform &painter)
{
    return layer.inner.inverted() * transform * layer.inner * painter;
}
