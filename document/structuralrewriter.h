// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STRUCTURALREWRITER_H
#define TINYSVG_STRUCTURALREWRITER_H

#include <QDomNode>
#include <QVector>

class SvgDocument;

/*!
    Rewrites made once on load for content shown through use elements.
*/
class StructuralRewriter
{
public:
    static void collectUseReferences(SvgDocument &document);
    static void fixDefsVisibility(SvgDocument &document);
    //! Appends \a node and all its descendants to \a list, in pre-order.
    static void collectSubtree(const QDomNode &node, QVector<QDomNode> &list);
};

#endif // TINYSVG_STRUCTURALREWRITER_H
