#include "rendering/clipdocumentbuilder.h"

#include "dom/domwriter.h"
#include "document/svgdocument.h"
#include "rendering/frameprobe.h"
#include "model/framemodel.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <utility>

using namespace SvgNames;

namespace {

// Root attributes that the wrapper keeps, by exact name: namespaces, version
// and the size, so that the wrapper's rectangle is the main document's.
bool isKeptRootAttribute(const QString &name)
{
    static const QStringList kept = {QStringLiteral("xmlns:svg"), QStringLiteral("xmlns"),
                                     XlinkNamespaceAttribute,      QStringLiteral("version"),
                                     WidthAttribute,               HeightAttribute,
                                     ViewBoxAttribute};
    return kept.contains(name);
}

// A deep copy of \a source owned by \a target. QDomDocument::importNode(node,
// true) recurses once per nesting level; this copies node by node along the
// walk instead, keeping the copy of each node on the current chain, so that
// clip content nested thousands of levels deep is copied like any other.
QDomNode importSubtree(QDomDocument &target, const QDomNode &source)
{
    QVector<QDomNode> copies; // the copy of the node at each depth of the chain
    for (TreeWalker walk(source); !walk.atEnd(); walk.next()) {
        QDomNode copy = target.importNode(walk.node(), false);
        copies.resize(walk.depth());
        if (!copies.isEmpty())
            copies.last().appendChild(copy);
        copies.append(copy);
    }
    return copies.isEmpty() ? QDomNode() : copies.constFirst();
}

QString useReference(const QDomElement &use)
{
    const QString href = use.hasAttribute(XlinkHrefAttribute) ? use.attribute(XlinkHrefAttribute)
                                                               : use.attribute(HrefAttribute);
    return href.startsWith(QLatin1Char('#')) ? href.mid(1) : QString();
}

void appendUses(const QDomNode &subtree, QVector<QDomElement> &uses)
{
    for (TreeWalker walk(subtree); !walk.atEnd(); walk.next()) {
        if (walk.node().nodeName() == UseTag)
            uses.append(walk.node().toElement());
    }
}

// The clip shapes may show definitions of the main document through use
// elements: each element they refer to, directly or through what it refers
// to, is copied once into a defs of the wrapper, so that the uses resolve
// there. \a nodes is the main document in pre-order.
void copyReferencedDefinitions(QDomDocument &wrapper, QDomElement &root, const QVector<QDomNode> &nodes)
{
    QVector<QDomElement> pending;
    appendUses(root, pending);
    if (pending.isEmpty())
        return;
    QHash<QString, QDomNode> byId;
    for (const QDomNode &node : nodes) {
        const QString id = node.toElement().attribute(IdAttribute);
        if (!id.isEmpty() && !byId.contains(id))
            byId.insert(id, node);
    }
    QSet<QString> copied;
    QDomElement defs;
    while (!pending.isEmpty()) {
        const QString id = useReference(pending.takeLast());
        const auto target = byId.constFind(id);
        if (target == byId.constEnd() || copied.contains(id))
            continue;
        copied.insert(id);
        if (defs.isNull()) {
            defs = wrapper.createElement(DefsTag);
            root.insertBefore(defs, root.firstChild());
        }
        const QDomNode copy = defs.appendChild(importSubtree(wrapper, *target));
        appendUses(copy, pending);
    }
}

// Clip shapes may place themselves by the adjustable points' coordinates:
// the points come along, ahead of the clip content, so that their
// references resolve in the wrapper as in the main document.
void copyAdjustablePoints(QDomDocument &wrapper, QDomElement &root, const QVector<QDomNode> &nodes)
{
    const QDomNode first = root.firstChild();
    for (const QDomNode &node : nodes) {
        if (node.nodeName() == AdjustablePointTag)
            root.insertBefore(wrapper.importNode(node, true), first);
    }
}

} // namespace

std::shared_ptr<SvgDocument> ClipDocumentBuilder::buildClipDocument(SvgDocument &document)
{
    if (!document.hasClipPath())
        return nullptr;

    const QDomDocument &dom = document.dom();
    QDomDocument wrapper(dom.doctype());
    const QDomElement mainRoot = dom.documentElement();
    QDomElement root = wrapper.importNode(mainRoot, false).toElement();
    wrapper.appendChild(root);

    QStringList dropped;
    const QDomNamedNodeMap attributes = root.attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        const QString name = attributes.item(i).nodeName();
        if (!isKeptRootAttribute(name))
            dropped.append(name);
    }
    for (const QString &name : qAsConst(dropped))
        root.removeAttribute(name);

    const QVector<QDomNode> nodes = TreeWalker::nodes(mainRoot);

    // A clipPath nested in another is met again on its own, so its children
    // are copied twice: once inside the outer copy and once by themselves.
    for (const QDomNode &node : qAsConst(nodes)) {
        if (node.nodeName() != ClipPathTag)
            continue;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            root.appendChild(importSubtree(wrapper, child));
    }
    copyReferencedDefinitions(wrapper, root, nodes);
    copyAdjustablePoints(wrapper, root, nodes);

    return std::make_shared<SvgDocument>(DomWriter::toString(wrapper, 1, document.sourceAttributeOrder()), FrameProbe(),
                                         FrameModel::of(TimingModel::Default));
}
