// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_LAYERDOCUMENTS_H
#define TINYSVG_LAYERDOCUMENTS_H

#include "rendering/clipsitetree.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

#include <optional>

/*!
    The documents that ClipCompositor and MaskCompositor draw layers from:
    copies of a frame's DOM that keep part of what it draws.
    \code
        <svg><rect id="a"/><g mask="url(#m)"><circle/></g><rect id="d"/></svg>
    \endcode
    keepRange() over the group gives the svg with only the group and its
    circle drawn (definitions and animations stay).
*/
namespace LayerDocuments {

//! Removes the id of \a element and of every element under it.
void stripIds(QDomElement element);
/*!
    Replaces drawn uses of content that holds a site by copies of that
    content, until every site stands where it is drawn. False when that
    would take more than ClipCompositor::CopyBudget copies. \a settled, when
    given, receives the site tree of the result.
*/
bool expandUses(QDomDocument &dom, std::optional<ClipSiteTree> *settled = nullptr);
//! The text of \a dom for the renderer.
QByteArray textOf(const QDomDocument &dom);
/*!
    A copy of \a dom that draws only the elements of [first, lastIndex] (in
    the order of \a tree) and their ancestors; definitions and animations of
    the kept elements stay. \a keptElement receives the copy of element
    \a first.
*/
QDomDocument keepRange(const QDomDocument &dom, const ClipSiteTree &tree, int first, int lastIndex,
                       QDomElement *keptElement = nullptr);
//! Whether [first, lastIndex] holds a drawn element whose whole subtree lies
//! in it (ancestors of what follows do not count).
bool drawsAnything(const ClipSiteTree &tree, int first, int lastIndex);

} // namespace LayerDocuments

#endif // TINYSVG_LAYERDOCUMENTS_H
