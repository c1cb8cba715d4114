/*
 * Indexes a frame's elements once, so that later passes can ask by number what draws, where a
 * subtree ends and which elements are sites. The constructor fills the arrays in dependent steps:
 * a forward pass for drawn state and ids, a backward pass for subtree ends, then the site tests,
 * which look things up in the finished parts. The arrays share one index, the element's place in
 * document order.
 */
#include "rendering/clipsitetree.h"

#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/clipcompositor.h"
#include "rendering/clipgeometry.h"
#include "rendering/maskcompositor.h"

#include <QDomDocument>
#include <QStringList>

#include <algorithm>

using SvgNames::localName;

namespace {

// Elements whose content is never drawn where it stands.
bool isDefinitionContainer(const QString &local)
{
    static const QStringList names = {SvgNames::DefsTag,    SvgNames::ClipPathTag, SvgNames::MaskTag,
                                      SvgNames::PatternTag, SvgNames::MarkerTag,   SvgNames::SymbolTag,
                                      SvgNames::LinearGradientTag, SvgNames::RadialGradientTag,
                                      SvgNames::FilterTag,  SvgNames::StyleTag,    SvgNames::TitleTag,
                                      SvgNames::DescTag,    SvgNames::MetadataTag};
    return names.contains(local);
}

} // namespace

ClipSiteTree::ClipSiteTree(const QDomDocument &dom)
{
    elements = TreeWalker::elements(dom.documentElement(), &parent);
    for (int index = 0; index < elements.size(); ++index) {
        const QDomElement &element = elements.at(index);
        const int p = parent.at(index);
        last.append(index);
        const QString local = localName(element.tagName());
        // An href that is not of the "#id" form gives an empty reference and does not set the
        // flag.
        if (isAnimation(local) && !ClipGeometry::reference(element).isEmpty())
            animatesByReference = true;
        // A parent precedes its children in document order, so its flag is already known, and one
        // definition container turns off its whole subtree.
        drawn.append((p < 0 || drawn.at(p)) && !isDefinitionContainer(local) && !isAnimation(local));
        const QString id = element.attribute(SvgNames::IdAttribute);
        // With duplicate ids the first element in the document wins.
        if (!id.isEmpty() && !byId.contains(id))
            byId.insert(id, index);
    }
    // Going backwards, an element's own end is final before it is passed to its parent. In the
    // header's example element 3 raises 2 to 3, 2 raises 1 to 3, and 4 raises the root to 4.
    for (int i = elements.size() - 1; i > 0; --i)
        last[parent.at(i)] = std::max(last.at(parent.at(i)), last.at(i));
    site.resize(elements.size());
    effect.resize(elements.size());
    // The tests wait until byId is complete, since a clip path may stand after the element that
    // uses it. The root is left out and stays false.
    for (int i = 1; i < elements.size(); ++i) {
        effect[i] = MaskCompositor::isSite(*this, i);
        site[i] = effect.at(i) || isSite(elements.at(i));
    }
}

bool ClipSiteTree::isSite(const QDomElement &element) const
{
    if (element.hasAttribute(ClipCompositor::ViewportAttribute))
        return true;
    if (!element.hasAttribute(SvgNames::ClipPathProperty))
        return false;
    return !clipPath(element).isNull();
}

QDomElement ClipSiteTree::clipPath(const QDomElement &element) const
{
    // The -1 stands for an unknown id. An id of some other kind of element also gives null, so
    // such a reference makes no site.
    const int target = byId.value(ClipGeometry::urlReference(element.attribute(SvgNames::ClipPathProperty)), -1);
    if (target < 0 || localName(elements.at(target).tagName()) != QLatin1String("clipPath"))
        return QDomElement();
    return elements.at(target);
}

bool ClipSiteTree::isAnimation(const QString &local)
{
    return local.startsWith(QLatin1String("animate")) || local == QLatin1String("set");
}

int ClipSiteTree::drawnSiteCount() const
{
    int count = 0;
    for (int i = 0; i < elements.size(); ++i)
        count += drawn.at(i) && site.at(i);
    return count;
}

bool ClipSiteTree::drawsEffects() const
{
    for (int i = 0; i < elements.size(); ++i) {
        if (drawn.at(i) && effect.at(i))
            return true;
    }
    return false;
}

QStringList ClipSiteTree::clipPathIds() const
{
    QStringList ids;
    for (const QDomElement &element : elements) {
        // A clip path without an id still adds an empty entry, so positions in the list match the
        // clip paths' order.
        if (localName(element.tagName()) == SvgNames::ClipPathTag)
            ids.append(element.attribute(SvgNames::IdAttribute));
    }
    return ids;
}
