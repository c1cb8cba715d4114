#include "document/structuralrewriter.h"

#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"

#include <QDomElement>
#include <QStringList>

using namespace SvgNames;

SvgDocument::UseIndex StructuralRewriter::collectUseReferences(SvgDocument &document)
{
    document.reloadDom();
    const QDomElement root = document.dom().documentElement();
    const QDomNodeList uses = document.dom().elementsByTagName(UseTag);
    SvgDocument::UseIndex index;
    QVector<QDomNode> indexed;
    QStringList ids;
    for (int i = 0; i < uses.size(); ++i) {
        const QDomElement use = uses.item(i).toElement();
        if (use.isNull())
            continue;
        // Only same-document fragment references ("#id") are followed; the
        // SVG 2 plain href counts where xlink:href is absent.
        const QString href = use.hasAttribute(XlinkHrefAttribute) ? use.attribute(XlinkHrefAttribute)
                                                                   : use.attribute(HrefAttribute);
        if (!href.startsWith(QLatin1Char('#')))
            continue;
        indexed.append(use);
        ids.append(href.mid(1));
    }
    const QVector<std::shared_ptr<SvgElement>> located = SvgElement::locate(root, indexed);
    for (int i = 0; i < located.size(); ++i)
        index[ids.at(i)].append(located.at(i));
    return index;
}

void StructuralRewriter::fixDefsVisibility(SvgDocument &document)
{
    document.reloadDom();

    // Every node inside a defs element, each defs first. A defs nested in
    // another is listed twice; writing the same visibility again is harmless.
    QVector<QDomNode> nodes;
    const QDomNodeList defs = document.workingDom().elementsByTagName(DefsTag);
    for (int i = 0; i < defs.size(); ++i) {
        for (TreeWalker walk(defs.item(i)); !walk.atEnd(); walk.next())
            nodes.append(walk.node());
    }

    // The writes are gathered first and their use elements located in one walk
    // of the tree; they are then made in the same order, so that a use element
    // written twice keeps the later value.
    QVector<const SvgElement *> targets;
    QVector<bool> visibilities;
    for (const QDomNode &node : qAsConst(nodes)) {
        const QDomElement element = node.toElement();
        if (element.isNull() || !element.hasAttribute(IdAttribute) || !element.hasAttribute(VisibilityProperty))
            continue;
        const auto uses = document.useIndex().constFind(element.attribute(IdAttribute));
        if (uses == document.useIndex().constEnd() || uses->isEmpty())
            continue;
        // Only "visible" shows; hidden, collapse, inherit and anything else hide.
        const bool visible = element.attribute(VisibilityProperty) == QLatin1String("visible");
        for (const auto &use : *uses) {
            targets.append(use.get());
            visibilities.append(visible);
        }
    }
    if (targets.isEmpty())
        return;
    const QVector<QDomNode> elements = SvgElement::nodes(document.workingDom().documentElement(), targets);
    for (int i = 0; i < targets.size(); ++i)
        targets.at(i)->setVisibleOn(elements.at(i), visibilities.at(i));
    document.saveDom();
}
