#include "document/structuralrewriter.h"

#include "document/svgdocument.h"

void StructuralRewriter::collectUseReferences(SvgDocument &document)
{
    Q_UNUSED(document)
}

void StructuralRewriter::fixDefsVisibility(SvgDocument &document)
{
    Q_UNUSED(document)
}

void StructuralRewriter::collectSubtree(const QDomNode &node, QVector<QDomNode> &list)
{
    list.append(node);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        collectSubtree(child, list);
}
