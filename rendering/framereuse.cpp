#include "rendering/framereuse.h"

#include "attributes/animatableattribute.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/frameanalysis.h"
#include "rendering/framelowering.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

bool isInDocument(const QDomNode &node, const QDomDocument &dom)
{
    QDomNode top = node;
    while (!top.parentNode().isNull())
        top = top.parentNode();
    return top == dom;
}

} // namespace

// The interval in which the renderer plays each of the animations of a
// renderer document loaded from \a text (as it reads their timing). Such a
// document may be drawn again at another time with its clock moved where
// its animations' state does not depend on the draws before: an animation
// node keeps state between draws. Before its begin one keeps the value it
// last computed (none, in a document never drawn past that begin); while
// it runs, one computes its value afresh at every draw; once past its end,
// it has finished and stays so.
QVector<RendererReading::AnimationTiming> FrameReuse::rendererIntervals(const QByteArray &text)
{
    QVector<RendererReading::AnimationTiming> intervals;
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QtCompat::StringRef name = reader.qualifiedName();
        const QtCompat::StringRef local = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        if (local != QLatin1String("animateTransform") && local != QLatin1String("animateColor"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const RendererReading::AnimationTiming timing = RendererReading::readAnimationTiming(
            attributes.value(QLatin1String("begin")).toString(), attributes.value(QLatin1String("dur")).toString(),
            attributes.value(QLatin1String("repeatCount")).toString());
        if (timing.played)
            intervals.append(timing);
    }
    return intervals;
}

// What the sanitiser reads of the values that frames write into \a targets:
// nothing, only transform attributes (which a kept analysis can check again
// on their own), or more. Routed visibility counts as more. \a transforms
// receives the places of the transform attributes.
FrameReuse::ValuesRead FrameReuse::valuesReadByTheAnalysis(const SvgDocument &document,
                                                            const FrameComposer::Targets &targets,
                                                            QVector<QDomElement> &transforms, QVector<int> &groups)
{
    for (const auto *uses : targets.visibility) {
        if (uses)
            return ValuesRead::More;
    }
    const QVector<std::shared_ptr<AnimatableAttribute>> &attributes = document.attributes();
    ValuesRead read = ValuesRead::Nothing;
    for (int g = 0; g < targets.firstOfGroup.size(); ++g) {
        const QString tag = targets.nodes.at(g).nodeName();
        const QString local = tag.mid(tag.indexOf(QLatin1Char(':')) + 1);
        const QString name = attributes.at(targets.firstOfGroup.at(g))->name();
        if (!FrameAnalysis::isReadAttribute(QtCompat::ref(local), QtCompat::ref(name)))
            continue;
        // An element whose every attribute the analysis reads (a use, an
        // image, ...) may change more than its transform.
        if (name != QLatin1String("transform") || FrameAnalysis::readsEveryAttribute(QtCompat::ref(local)))
            return ValuesRead::More;
        transforms.append(targets.nodes.at(g).toElement());
        groups.append(g);
        read = ValuesRead::Transforms;
    }
    return read;
}

// The index of each of \a elements among the elements of \a dom in
// document order: its index in the sanitiser's analysis of the text of \a dom.
QVector<int> FrameReuse::elementIndices(const QDomDocument &dom, const QVector<QDomElement> &elements)
{
    const QVector<QDomElement> all = TreeWalker::elements(dom.documentElement());
    QVector<int> indices(elements.size(), -1);
    for (int index = 0; index < all.size(); ++index) {
        for (int i = 0; i < elements.size(); ++i) {
            if (elements.at(i) == all.at(index))
                indices[i] = index;
        }
    }
    return indices;
}

// Ended renderer animations are renamed, so the ones counted are live. The
// live ones at a time are those that end at or after it: a frame with fewer
// of them holds a part of a frame's with more, and a sanitiser's verdict on
// the larger frame holds for it.
int FrameReuse::rendererAnimationCount(const QByteArray &frame)
{
    return frame.count("<animateTransform") + frame.count("<animateColor");
}

// Whether an animation of \a document writes an attribute that lowering
// reads: a DOM lowered once would not follow it. The viewport of a use that
// refers to no symbol is left as it is by lowering, so a DOM lowered once
// takes its animated values as the document does. \a dom is a copy of the
// document's DOM, not lowered yet.
bool FrameReuse::animatesLoweredAttribute(const SvgDocument &document, const QDomDocument &dom)
{
    // The elements found in one walk: one search per attribute would cost
    // the square of the document's size.
    const SvgDocument::AttributeList &attributes = document.attributes();
    QVector<const SvgElement *> locators;
    locators.reserve(attributes.size());
    for (const auto &attribute : attributes)
        locators.append(&attribute->element());
    const QDomElement root = dom.documentElement();
    const QVector<QDomNode> nodes = SvgElement::nodes(root, locators);
    QVector<QDomElement> symbolUses;
    bool symbolUsesFound = false;
    for (int i = 0; i < attributes.size(); ++i) {
        const QString tag = nodes.at(i).nodeName();
        const QString local = tag.mid(tag.indexOf(QLatin1Char(':')) + 1);
        const QString name = attributes.at(i)->name();
        if (!FrameLowering::lowersAttribute(local, name))
            continue;
        if (local == SvgNames::UseTag && FrameLowering::isViewportAttribute(name)) {
            if (!symbolUsesFound) {
                symbolUses = FrameLowering::symbolUses(root);
                symbolUsesFound = true;
            }
            if (!symbolUses.contains(nodes.at(i).toElement()))
                continue;
        }
        return true;
    }
    return false;
}

// The element of each of \a document's adjustable points in \a dom, which
// has the structure of the document's DOM (null where a point is missing).
QVector<QDomElement> FrameReuse::pointElements(const SvgDocument &document, const QDomDocument &dom)
{
    const SvgDocument::ElementList &points = document.adjustablePoints();
    QVector<const SvgElement *> locators;
    locators.reserve(points.size());
    for (const auto &point : points)
        locators.append(point.get());
    QVector<QDomElement> elements;
    if (locators.isEmpty())
        return elements;
    const QVector<QDomNode> nodes = SvgElement::nodes(dom.documentElement(), locators);
    elements.reserve(nodes.size());
    for (const QDomNode &node : nodes)
        elements.append(node.toElement());
    return elements;
}

// Whether lowering left \a dom with \a before adjustablePoint elements, the
// points of \a places still among them: then no point was copied or dropped.
bool FrameReuse::keepsPoints(const QDomDocument &dom, const QVector<QDomElement> &places, int before)
{
    if (dom.elementsByTagName(AdjustablePointTag).size() != before)
        return false;
    return std::all_of(places.cbegin(), places.cend(),
                       [&dom](const QDomElement &place) { return place.isNull() || isInDocument(place, dom); });
}

/*
    Whether a point reference (".posX", ".posY") lies in an attribute or a
    style sheet that the sanitiser's analysis reads: nothing, only transform
    attributes (a kept analysis checks those again, as animated ones), or
    more. \a transforms receives the elements of those transform attributes.
*/
FrameReuse::ValuesRead FrameReuse::referencesReadByTheAnalysis(const QDomDocument &dom,
                                                                QVector<QDomElement> &transforms)
{
    const auto hasReference = [](const QString &text) {
        return text.contains(QLatin1String(".posX")) || text.contains(QLatin1String(".posY"));
    };
    ValuesRead read = ValuesRead::Nothing;
    for (TreeWalker walk(dom.documentElement()); !walk.atEnd(); walk.next()) {
        const QDomElement element = walk.node().toElement();
        if (element.isNull())
            continue;
        const QString local = SvgNames::localName(element.tagName());
        if (local == QLatin1String("style") && hasReference(element.text()))
            return ValuesRead::More;
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.size(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            const QString name = attribute.name();
            if (!hasReference(attribute.value())
                || !FrameAnalysis::isReadAttribute(QtCompat::ref(local), QtCompat::ref(name)))
                continue;
            if (name != SvgNames::TransformAttribute || FrameAnalysis::readsEveryAttribute(QtCompat::ref(local)))
                return ValuesRead::More;
            transforms.append(element);
            read = ValuesRead::Transforms;
        }
    }
    return read;
}
