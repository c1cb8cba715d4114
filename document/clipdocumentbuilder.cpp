#include "document/clipdocumentbuilder.h"

#include "document/domwriter.h"
#include "document/structuralrewriter.h"
#include "document/svgdocument.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QStringList>
#include <QVector>

#include <utility>

namespace {

// Root attributes that the wrapper keeps, by exact name: namespaces, version
// and the size, so that the wrapper's rectangle is the main document's.
bool isKeptRootAttribute(const QString &name)
{
    static const QStringList kept = {QStringLiteral("xmlns:svg"), QStringLiteral("xmlns"),
                                     QStringLiteral("xmlns:xlink"), QStringLiteral("version"),
                                     QStringLiteral("width"), QStringLiteral("height"),
                                     QStringLiteral("viewBox")};
    return kept.contains(name);
}

// A deep copy of \a source owned by \a target. QDomDocument::importNode(node,
// true) recurses once per nesting level; this copies node by node along the
// pre-order instead, keeping for every source node on the way its copy, so
// that clip content nested thousands of levels deep is copied like any other.
QDomNode importSubtree(QDomDocument &target, const QDomNode &source)
{
    QVector<QDomNode> nodes;
    StructuralRewriter::collectSubtree(source, nodes);

    const QDomNode copy = target.importNode(source, false);
    // Open ancestors: each source node beside its copy, innermost last.
    QVector<std::pair<QDomNode, QDomNode>> open = {{source, copy}};
    for (int i = 1; i < nodes.size(); ++i) {
        const QDomNode &node = nodes.at(i);
        const QDomNode parent = node.parentNode();
        while (open.last().first != parent)
            open.removeLast();
        QDomNode nodeCopy = target.importNode(node, false);
        open.last().second.appendChild(nodeCopy);
        open.append({node, nodeCopy});
    }
    return copy;
}

} // namespace

std::shared_ptr<SvgDocument> ClipDocumentBuilder::buildClipDocument(SvgDocument &document)
{
    if (!document.m_hasClipPath)
        return nullptr;

    const QDomDocument &dom = document.m_dom;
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

    QVector<QDomNode> nodes{mainRoot};
    for (QDomNode child = mainRoot.firstChild(); !child.isNull(); child = child.nextSibling())
        StructuralRewriter::collectSubtree(child, nodes);

    // A clipPath nested in another is met again on its own, so its children
    // are copied twice: once inside the outer copy and once by themselves.
    for (const QDomNode &node : qAsConst(nodes)) {
        if (node.nodeName() != QLatin1String("clipPath"))
            continue;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            root.appendChild(importSubtree(wrapper, child));
    }

    return std::make_shared<SvgDocument>(
        DomWriter::toString(wrapper, 1, DomWriter::AttributeOrder::read(document.m_source)));
}
