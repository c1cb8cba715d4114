// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_AUTHORELEMENTS_H
#define TINYSVG_AUTHORELEMENTS_H

#include "dom/svgnames.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QVector>

/*!
    How the diagnostic rules read the author's DOM (the text parsed again,
    as written): elements by tag in document order, attributes by a name
    written in the rule, the keys of an animate element.
    \code
        elementsOf(author, AnimateTag)   every <animate>, in document order
        keyTexts(<animate values="0;1;">)   "0", "1", ""
    \endcode
*/
namespace AuthorElements {

//! The elements that begin references can name in the default model.
inline const QStringList TimedTags = {SvgNames::AnimateTag, SvgNames::AnimateColorTag, SvgNames::AnimateTransformTag};
//! Every animation element: the ones the browser model times.
inline const QStringList AnimationTags = {SvgNames::AnimateTag, SvgNames::SetTag, SvgNames::AnimateColorTag,
                                          SvgNames::AnimateTransformTag, SvgNames::AnimateMotionTag};

QString attr(const QDomElement &element, const char *name);
//! The elements of \a document with tag \a tag, in document order.
QVector<QDomElement> elementsOf(const QDomDocument &document, const QString &tag);
//! Every element below \a node, in document order, appended to \a elements.
void allElements(const QDomNode &node, QVector<QDomElement> &elements);
//! The key texts of an animate element, as the engine splits them.
QStringList keyTexts(const QDomElement &animate);

} // namespace AuthorElements

#endif // TINYSVG_AUTHORELEMENTS_H
