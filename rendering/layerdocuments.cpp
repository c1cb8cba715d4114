/*
 * Edits and copies frame DOMs by the element numbers of a ClipSiteTree, where an element's subtree
 * is the run from its own index to its entry in last. expandUses() changes the given document in
 * place and builds a new tree for each pass; keepRange() works on a clone and leaves its input
 * alone. The numbers hold only while the document keeps the elements the tree was built from.
 */
#include "rendering/layerdocuments.h"

#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/clipcompositor.h"
#include "rendering/clipgeometry.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QVector>

namespace LayerDocuments {

// QDomElement is a handle, so the by-value parameter still edits the caller's nodes. Cloned
// content needs this, as its ids would otherwise stand twice in one document.
void stripIds(QDomElement element)
{
    for (TreeWalker walk(element); !walk.atEnd(); walk.next()) {
        if (walk.node().isElement())
            walk.node().toElement().removeAttribute(SvgNames::IdAttribute);
    }
}

bool expandUses(QDomDocument &dom, std::optional<ClipSiteTree> *settled)
{
    // Counts copied elements over all passes, not uses.
    int copies = 0;
    for (;;) {
        // Rebuilt each pass, because the replacements below shift the element numbers and may
        // bring in further uses from the copied content.
        ClipSiteTree tree(dom);
        const int count = tree.elements.size();
        // Whether each element's subtree, or what its uses show, holds a site.
        QVector<bool> holds = tree.site;
        // Parents are numbered before their children, so one backward walk carries each mark up to
        // the root.
        for (int i = count - 1; i > 0; --i)
            holds[tree.parent.at(i)] = holds.at(tree.parent.at(i)) || holds.at(i);
        // Through uses: repeat until nothing changes (the sanitizer has
        // broken every reference cycle, so this settles within the depth of
        // use nesting).
        bool changed = true;
        for (int round = 0; changed && round < count; ++round) {
            changed = false;
            for (int i = count - 1; i >= 0; --i) {
                if (holds.at(i) || SvgNames::localName(tree.elements.at(i).tagName()) != QLatin1String("use"))
                    continue;
                const int target = tree.byId.value(ClipGeometry::reference(tree.elements.at(i)), -1);
                if (target >= 0 && holds.at(target)) {
                    // Stops at the first marked ancestor, since those above it are marked already.
                    for (int a = i; a >= 0 && !holds.at(a); a = tree.parent.at(a))
                        holds[a] = true;
                    changed = true;
                }
            }
        }
        QVector<int> pending;
        for (int i = 0; i < count; ++i) {
            if (tree.drawn.at(i) && SvgNames::localName(tree.elements.at(i).tagName()) == QLatin1String("use")) {
                const int target = tree.byId.value(ClipGeometry::reference(tree.elements.at(i)), -1);
                if (target >= 0 && holds.at(target))
                    pending.append(i);
            }
        }
        if (pending.isEmpty()) {
            if (settled)
                settled->emplace(std::move(tree));
            return true;
        }

        // When the budget runs out midway, the uses replaced so far stay replaced; dom is not
        // rolled back.
        for (const int i : qAsConst(pending)) {
            QDomElement use = tree.elements.at(i);
            const int target = tree.byId.value(ClipGeometry::reference(use));
            // A target at index 5 whose subtree ends at 8 costs 4 copies.
            copies += tree.last.at(target) - target + 1;
            if (copies > ClipCompositor::CopyBudget)
                return false;
            // The use's transform (animated by its children) comes first, then
            // its x and y, then what it shows.
            QDomElement group = dom.createElement(SvgNames::GroupTag);
            const QDomNamedNodeMap attributes = use.attributes();
            // The group takes over everything else, the id included, so references to the use find
            // the group.
            for (int a = 0; a < attributes.size(); ++a) {
                const QString name = attributes.item(a).nodeName();
                if (name != QLatin1String("x") && name != QLatin1String("y") && name != QLatin1String("width")
                    && name != QLatin1String("height") && name != QLatin1String("xlink:href")
                    && name != QLatin1String("href"))
                    group.setAttribute(name, attributes.item(a).nodeValue());
            }
            // Appending a node moves it away from the use, which is what ends this loop.
            while (!use.firstChild().isNull())
                group.appendChild(use.firstChild());
            QDomElement content = tree.elements.at(target).cloneNode(true).toElement();
            stripIds(content);
            const QString x = use.attribute(QStringLiteral("x"));
            const QString y = use.attribute(QStringLiteral("y"));
            if (!x.isEmpty() || !y.isEmpty()) {
                QDomElement offset = dom.createElement(SvgNames::GroupTag);
                // With x="5" and no y this gives translate(5 0).
                offset.setAttribute(SvgNames::TransformAttribute,
                                    QStringLiteral("translate(%1 %2)").arg(x.isEmpty() ? QStringLiteral("0") : x,
                                                                            y.isEmpty() ? QStringLiteral("0") : y));
                offset.appendChild(content);
                group.appendChild(offset);
            } else {
                group.appendChild(content);
            }
            use.parentNode().replaceChild(group, use);
        }
    }
}

QByteArray textOf(const QDomDocument &dom)
{
    return dom.toByteArray(-1);
}

QDomDocument keepRange(const QDomDocument &dom, const ClipSiteTree &tree, int first, int lastIndex,
                       QDomElement *keptElement)
{
    QDomDocument copy = dom.cloneNode(true).toDocument();
    // The clone lists its elements in the same order as dom, so the indices of tree apply to it
    // too.
    const QVector<QDomElement> elements = TreeWalker::elements(copy.documentElement());
    Q_ASSERT(elements.size() == tree.elements.size());
    if (keptElement)
        *keptElement = elements.value(first);
    QVector<QDomElement> removed;
    for (int i = 1; i < elements.size(); ++i) {
        // An element that is not drawn stays, but the walk goes on into its children.
        if (!tree.drawn.at(i))
            continue;
        // For the range [4, 6], an element spanning 2 to 3 goes and so does one at 7, while an
        // ancestor spanning 1 to 9 overlaps the range and stays.
        const bool disjoint = tree.last.at(i) < first || i > lastIndex;
        if (disjoint) {
            removed.append(elements.at(i));
            i = tree.last.at(i); // its subtree goes with it
        }
    }
    for (QDomElement &element : removed)
        element.parentNode().removeChild(element);
    return copy;
}

bool drawsAnything(const ClipSiteTree &tree, int first, int lastIndex)
{
    // Starts past the root at index 0. An element that ends after lastIndex is an ancestor of what
    // follows and is passed over.
    for (int i = std::max(first, 1); i <= lastIndex; ++i) {
        if (tree.drawn.at(i) && tree.last.at(i) <= lastIndex)
            return true;
    }
    return false;
}

} // namespace LayerDocuments
