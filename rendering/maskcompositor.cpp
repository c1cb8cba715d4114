/*
 * Applies SVG masks and group opacity to elements of a frame, by building a document that draws
 * just a mask's content and by multiplying a rendered layer by the resulting pixels. A byte scan
 * rules out frames with nothing to do, then an indexed tree tells which elements are sites,
 * meaning they have a mask or need their parts blended as one group. For a masked site, the mask
 * content is moved into a copy of the frame, under the site's own transforms, together with what
 * its uses refer to. The resulting layer also carries the mask region, which becomes a clip path
 * in pixels, and the choice between luminance and alpha that the pixel step takes. No state is
 * kept between calls.
 */
#include "rendering/maskcompositor.h"

#include "document/rendererreading.h"
#include "dom/styledeclarations.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/clipgeometry.h"
#include "rendering/clipsitetree.h"

#include <QDomNamedNodeMap>
#include <QImage>
#include <QPolygonF>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

const QString MaskUnitsAttribute = QStringLiteral("maskUnits");
const QString MaskContentUnitsAttribute = QStringLiteral("maskContentUnits");
const QString MaskTypeProperty = QStringLiteral("mask-type");
const QString MaskProperty = QStringLiteral("mask");
const QString ObjectBoundingBox = QStringLiteral("objectBoundingBox");
// Elements that uses in one mask's content may copy from elsewhere in the frame.
constexpr int MaxReferencedElements = 20000;

// Together with isContainer this decides what paintsOf counts: an element in neither list is taken
// to draw nothing, and its whole subtree is skipped.
bool isShape(const QString &local)
{
    static const QStringList names = {QStringLiteral("path"),     QStringLiteral("rect"),    QStringLiteral("circle"),
                                      QStringLiteral("ellipse"),  QStringLiteral("line"),    QStringLiteral("polyline"),
                                      QStringLiteral("polygon"),  QStringLiteral("text"),    QStringLiteral("image")};
    return names.contains(local);
}

// A use is listed here because opacity on it may cover several paints, but paintsOf tests for it
// before it looks at containers, since what it shows stands elsewhere in the tree.
bool isContainer(const QString &local)
{
    return local == QLatin1String("g") || local == QLatin1String("a") || local == QLatin1String("switch")
        || local == QLatin1String("svg") || local == QLatin1String("symbol") || local == QLatin1String("use");
}

// \a element's value of property \a name: its style, else its attribute; null when neither.
QString propertyOf(const QDomElement &element, const QString &name)
{
    // A null string means not declared, so a style declaration that is present wins over the
    // attribute, as in CSS.
    const QString styled = StyleDeclarations::declaration(element, name);
    if (!styled.isNull())
        return styled;
    return element.hasAttribute(name) ? element.attribute(name).trimmed() : QString();
}

// QDomElement is a handle to a shared node, so the caller's document changes although the element
// is passed by value. Removing "opacity" from "fill:red;opacity:.5" leaves "fill:red". The whole
// name is compared, so fill-opacity stays.
void removeStyleProperty(QDomElement element, const QString &name)
{
    const QString style = element.attribute(SvgNames::StyleAttribute);
    if (style.isEmpty())
        return;
    QStringList kept;
    for (const QString &declaration : style.split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            continue;
        if (!declaration.trimmed().isEmpty())
            kept.append(declaration);
    }
    // An empty style attribute is not left behind once the last declaration is gone.
    if (kept.isEmpty())
        element.removeAttribute(SvgNames::StyleAttribute);
    else
        element.setAttribute(SvgNames::StyleAttribute, kept.join(QLatin1Char(';')));
}

// An inherited paint of element \a index: the first value its ancestors set.
QString inheritedPaint(const ClipSiteTree &tree, int index, const QString &name, const QString &fallback)
{
    // The walk starts at the element itself and ends past the root, whose parent index is
    // negative. An explicit "none" stops it like any other value; only "inherit" and absent values
    // pass the question on to the parent.
    for (int e = index; e >= 0; e = tree.parent.at(e)) {
        const QString value = propertyOf(tree.elements.at(e), name);
        if (!value.isNull() && value != QLatin1String("inherit"))
            return value;
    }
    return fallback;
}

// How many paint operations shape \a index draws (its fill, its stroke), at most 2.
int paintsOfShape(const ClipSiteTree &tree, int index)
{
    // Text and images count as one operation without a look at their paints.
    const QString local = SvgNames::localName(tree.elements.at(index).tagName());
    if (local == QLatin1String("text") || local == QLatin1String("image"))
        return 1;
    const bool stroked = inheritedPaint(tree, index, SvgNames::StrokeProperty, QStringLiteral("none"))
        != QLatin1String("none");
    // A line has no interior, so its fill never adds a paint. The fallbacks are SVG's initial
    // values: black fill and no stroke.
    const bool filled = local != QLatin1String("line")
        && inheritedPaint(tree, index, SvgNames::FillProperty, QStringLiteral("#000")) != QLatin1String("none");
    return int(stroked) + int(filled);
}

// Paint operations drawn by element \a index and its content, counted up to 2.
int paintsOf(const ClipSiteTree &tree, int index, int depth = 0)
{
    const QString local = SvgNames::localName(tree.elements.at(index).tagName());
    if (isShape(local))
        return paintsOfShape(tree, index);
    if (local == QLatin1String("use")) {
        // The target is counted in place of the use. The depth limit ends chains of uses that lead
        // back to themselves; a missing target draws nothing.
        const int target = tree.byId.value(ClipGeometry::reference(tree.elements.at(index)), -1);
        if (target < 0 || depth > 8)
            return 0;
        return paintsOf(tree, target, depth + 1);
    }
    if (!isContainer(local))
        return 0;
    int paints = 0;
    // Descendants follow their element in index order up to last, so one loop covers the subtree
    // without recursion. It stops at two paints, because callers only ask whether there is more
    // than one: a group of 500 filled rects is settled after the second.
    for (int i = index + 1; i <= tree.last.at(index) && paints < 2; ++i) {
        const QString inner = SvgNames::localName(tree.elements.at(i).tagName());
        if (isShape(inner)) {
            paints += paintsOfShape(tree, i);
        } else if (inner == QLatin1String("use")) {
            paints += paintsOf(tree, i, depth + 1);
        } else if (!isContainer(inner)) {
            // Jumping to the last descendant lets the loop's increment land on the next element
            // outside this subtree.
            i = tree.last.at(i); // definitions, animations and what is not drawn
        }
    }
    return std::min(paints, 2);
}

// A length of the mask region: a fraction of the box (a number or a
// percentage) in bounding-box units, else user units (a percentage of
// \a reference).
double regionLength(const QDomElement &mask, const QString &name, const QString &fallback, bool boxUnits,
                    double reference)
{
    // In box units "-10%" gives -0.1 and "0.2" gives 0.2. In user units with a reference of 200,
    // "-10%" gives -20 and "50" stays 50.
    QString text = mask.attribute(name).trimmed();
    if (text.isEmpty())
        text = fallback;
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    bool ok = false;
    double value = RendererReading::readWholeNumber(text, &ok);
    if (!ok) {
        // Text that does not read as a number gives way to the fallback, which must be a
        // percentage: its last character is dropped without a test.
        text = fallback;
        text.chop(1);
        value = RendererReading::readWholeNumber(text, &ok);
        return boxUnits ? value / 100 : value / 100 * reference;
    }
    if (percent)
        return boxUnits ? value / 100 : value / 100 * reference;
    return value;
}

// The root's view box size, or 100 x 100 without one.
QSizeF viewBoxSize(const QDomElement &root)
{
    const QString text = root.attribute(SvgNames::ViewBoxAttribute);
    const QChar *s = text.constData();
    // Only the width and height are used. A list of another length, or a size that is not
    // positive, counts as no view box.
    const QVector<double> box = RendererReading::readNumberList(s);
    if (box.size() == 4 && box.at(2) > 0 && box.at(3) > 0)
        return QSizeF(box.at(2), box.at(3));
    return QSizeF(100, 100);
}

void keepOnly(QDomElement element, const QStringList &names)
{
    // The attribute map is live, so names are gathered first and removed afterwards; removing
    // inside the loop would shift the entries and skip some.
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList removed;
    for (int i = 0; i < attributes.size(); ++i) {
        const QString name = attributes.item(i).nodeName();
        if (!names.contains(name))
            removed.append(name);
    }
    for (const QString &name : qAsConst(removed))
        element.removeAttribute(name);
}

// Attributes of a mask or its ancestors that do not pass on to the mask's content.
bool passesOn(const QString &name)
{
    // Inheritable attributes such as fill pass because they are not listed. The style attribute
    // passes whole too, so maskLayer afterwards takes opacity and mask out of it.
    static const QStringList ownOnly = {SvgNames::IdAttribute,  SvgNames::TransformAttribute,
                                        QStringLiteral("x"),     QStringLiteral("y"),
                                        SvgNames::WidthAttribute, SvgNames::HeightAttribute,
                                        MaskUnitsAttribute,       MaskContentUnitsAttribute,
                                        MaskTypeProperty,         SvgNames::OpacityProperty,
                                        MaskProperty,   SvgNames::ClipPathProperty,
                                        QStringLiteral("filter"), QStringLiteral("display"),
                                        SvgNames::ViewBoxAttribute};
    return !ownOnly.contains(name) && !name.startsWith(QLatin1String("xmlns"));
}

// Whether the convex \a polygon holds every corner of \a rect.
bool polygonHolds(const QPolygonF &polygon, const QRect &rect)
{
    // A convex shape that holds the four corners holds everything between them. As a QRectF, the
    // rectangle's right and bottom edges lie at the full width and height, not one pixel short.
    const QRectF r(rect);
    for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        if (!polygon.containsPoint(corner, Qt::OddEvenFill))
            return false;
    }
    return true;
}

} // namespace

// Works on raw bytes so that frames without masks or group opacity need no parsing for this. True
// only means that a closer look is worthwhile; isSite decides on the tree.
bool MaskCompositor::mayMask(const QByteArray &frame)
{
    if (frame.contains("mask"))
        return true;
    // An opacity below 1 (not fill-opacity or stroke-opacity) on a container,
    // or on a shape where something may be stroked (a fill and a stroke overlap).
    const bool strokes = frame.contains("stroke");
    // The step of 7 is the length of "opacity". With <g opacity="0.5"> the scan skips the equals
    // sign and quote, finds '0', goes back to '<' and reads the tag g, so the answer is true. A
    // path with the same opacity counts only if "stroke" occurs somewhere in the frame.
    for (int at = frame.indexOf("opacity"); at >= 0; at = frame.indexOf("opacity", at + 7)) {
        if (at > 0 && frame.at(at - 1) == '-')
            continue;
        int v = at + 7;
        while (v < frame.size() && (frame.at(v) == '=' || frame.at(v) == ':' || frame.at(v) == '"'
                                    || frame.at(v) == '\'' || frame.at(v) == ' '))
            ++v;
        if (v >= frame.size() || frame.at(v) == '1')
            continue;
        const int open = frame.lastIndexOf('<', at);
        int end = open + 1;
        while (end < frame.size() && frame.at(end) != ' ' && frame.at(end) != '>' && frame.at(end) != '/'
               && frame.at(end) != '\n' && frame.at(end) != '\t' && frame.at(end) != '\r')
            ++end;
        const QByteArray tag = open < 0 ? QByteArray() : frame.mid(open + 1, end - open - 1);
        // A namespace prefix is cut off, so svg:g is recognised as g.
        const int colon = tag.lastIndexOf(':');
        if (strokes || isContainer(QString::fromLatin1(colon < 0 ? tag : tag.mid(colon + 1))))
            return true;
    }
    return false;
}

QDomElement MaskCompositor::maskOf(const ClipSiteTree &tree, int index)
{
    const QString value = propertyOf(tree.elements.at(index), MaskProperty);
    if (value.isEmpty())
        return QDomElement();
    // A reference that finds nothing, or an element other than a mask, gives a null element, which
    // isSite treats as no mask.
    const int target = tree.byId.value(ClipGeometry::urlReference(value), -1);
    if (target < 0 || SvgNames::localName(tree.elements.at(target).tagName()) != SvgNames::MaskTag)
        return QDomElement();
    return tree.elements.at(target);
}

// Reads only the element's own value, since opacity is not inherited. "50%" gives 0.5, "1.7" is
// clamped to 1, and a missing or unreadable value gives 1.
double MaskCompositor::opacityOf(const QDomElement &element)
{
    const QString value = propertyOf(element, SvgNames::OpacityProperty);
    if (value.isEmpty())
        return 1;
    QString text = value;
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    bool ok = false;
    double opacity = RendererReading::readWholeNumber(text, &ok);
    if (!ok)
        return 1;
    if (percent)
        opacity /= 100;
    return std::clamp(opacity, 0.0, 1.0);
}

// A result of 1 does not mean that the element is opaque, only that it needs no group. At opacity
// 0.5 a rect with fill and stroke gives 0.5, because the overlap would show through if each were
// faded alone; with a fill only it gives 1. The root always gives 1.
double MaskCompositor::groupOpacity(const ClipSiteTree &tree, int index)
{
    if (index == 0)
        return 1;
    const double opacity = opacityOf(tree.elements.at(index));
    // Nothing drawn at all, or what per-part opacity draws alike.
    if (opacity >= 1 || opacity <= 0 || paintsOf(tree, index) < 2)
        return 1;
    return opacity;
}

bool MaskCompositor::isSite(const ClipSiteTree &tree, int index)
{
    return index > 0 && (!maskOf(tree, index).isNull() || groupOpacity(tree, index) < 1);
}

// Both the attribute and the style declaration must go, because propertyOf would still find
// whichever is left.
void MaskCompositor::detach(QDomElement element)
{
    element.removeAttribute(MaskProperty);
    element.removeAttribute(SvgNames::OpacityProperty);
    removeStyleProperty(element, MaskProperty);
    removeStyleProperty(element, SvgNames::OpacityProperty);
}

// Properties are read from the site in the tree, while siteCopy, its counterpart in siteDom, is
// stripped and refilled. Both are shared handles, so the caller's document is changed in place.
// The two early returns for an empty layer come before any such change.
MaskCompositor::MaskLayer MaskCompositor::maskLayer(QDomDocument siteDom, QDomElement siteCopy,
                                                    const ClipSiteTree &tree, int site, const QDomElement &mask)
{
    MaskLayer layer;
    const QDomElement element = tree.elements.at(site);
    const QString maskType = propertyOf(mask, MaskTypeProperty);
    // Anything other than "alpha", including no mask-type at all, means luminance.
    layer.luminance = maskType != QLatin1String("alpha");

    // The site's user space: its transform, and for a use its x and y.
    const bool isUse = SvgNames::localName(element.tagName()) == SvgNames::UseTag;
    bool ok = false;
    const double useX = isUse ? RendererReading::readWholeNumber(element.attribute(QStringLiteral("x"), QStringLiteral("0")), &ok) : 0;
    const double useY = isUse ? RendererReading::readWholeNumber(element.attribute(QStringLiteral("y"), QStringLiteral("0")), &ok) : 0;
    QString transform = element.attribute(SvgNames::TransformAttribute);
    // The offset goes after the element's own transform, so it is applied to the content first:
    // scale(2) with x=5 puts the content's origin at 10. Seventeen significant digits carry a
    // double through text without loss.
    if (useX != 0 || useY != 0)
        transform += QStringLiteral(" translate(%1 %2)").arg(useX, 0, 'g', 17).arg(useY, 0, 'g', 17);

    // The two defaults differ: the region is in box units unless userSpaceOnUse is given, the
    // content in user space unless objectBoundingBox is given.
    const bool boxUnits = mask.attribute(MaskUnitsAttribute) != QLatin1String("userSpaceOnUse");
    const bool contentBoxUnits = mask.attribute(MaskContentUnitsAttribute) == ObjectBoundingBox;
    QRectF box;
    const auto byId = [&tree](const QString &id) {
        const int index = tree.byId.value(id, -1);
        return index < 0 ? QDomElement() : tree.elements.at(index);
    };
    // The box is computed only when one of the units needs it. For a use it is then moved back by
    // x and y, because the transform built above already holds that offset and it would otherwise
    // count twice.
    const bool boxKnown = (boxUnits || contentBoxUnits) && ClipGeometry::boundingBox(element, byId, &box);
    if (boxKnown)
        box.translate(-useX, -useY);
    // Content measured in box units cannot be placed without a box, so the mask is empty. A region
    // in box units without a box is milder: it is only marked unknown further down.
    if (contentBoxUnits && !boxKnown) {
        layer.empty = true;
        return layer;
    }

    // The mask region in the site's user space.
    const QSizeF view = viewBoxSize(tree.elements.at(0));
    const double x = regionLength(mask, QStringLiteral("x"), QStringLiteral("-10%"), boxUnits, view.width());
    const double y = regionLength(mask, QStringLiteral("y"), QStringLiteral("-10%"), boxUnits, view.height());
    const double w = regionLength(mask, SvgNames::WidthAttribute, QStringLiteral("120%"), boxUnits, view.width());
    const double h = regionLength(mask, SvgNames::HeightAttribute, QStringLiteral("120%"), boxUnits, view.height());
    // The negated comparisons also catch NaN. A box without area, such as that of a horizontal
    // line, leaves no region when the region is measured in box units.
    if (!(w > 0) || !(h > 0) || (boxKnown && boxUnits && (box.width() <= 0 || box.height() <= 0))) {
        layer.empty = true;
        return layer;
    }
    // With the default values, a box at (10,20) of 100 by 50 gives a region at (0,15) of 120 by
    // 60.
    layer.region = boxUnits ? QRectF(box.x() + x * box.width(), box.y() + y * box.height(), w * box.width(),
                                     h * box.height())
                            : QRectF(x, y, w, h);
    layer.regionKnown = !boxUnits || boxKnown;
    const QTransform own = transform.isEmpty() ? QTransform() : RendererReading::readTransformList(transform);
    layer.toRoot = own;
    // Each ancestor's transform is multiplied on the right, so the site's own applies first and
    // the outermost last. The root is left out. An ancestor that is animated, has a styled
    // transform or is not a plain group makes the region unknown, and regionClip then cuts
    // nothing.
    for (int e = tree.parent.at(site); e > 0; e = tree.parent.at(e)) {
        const QDomElement ancestor = tree.elements.at(e);
        const QString local = SvgNames::localName(ancestor.tagName());
        if (ClipGeometry::isAnimated(ancestor) || ClipGeometry::hasStyledTransform(ancestor)
            || (local != QLatin1String("g") && local != QLatin1String("a") && local != QLatin1String("switch")))
            layer.regionKnown = false;
        layer.toRoot = layer.toRoot * ClipGeometry::transformOf(ancestor);
    }
    if (ClipGeometry::isAnimated(element) || ClipGeometry::hasStyledTransform(element))
        layer.regionKnown = false;

    // Ancestors keep only what places the site; the site becomes a group of
    // its user space, its own content left out.
    for (QDomElement e = siteCopy.parentNode().toElement(); !e.isNull() && !e.parentNode().isDocument();
         e = e.parentNode().toElement()) {
        // Without this, fill, opacity and the like on the site's ancestors would reach the mask
        // content. A nested svg also keeps the attributes that set up its viewport; the root
        // element is not touched.
        static const QStringList placing = {SvgNames::TransformAttribute, QStringLiteral("x"), QStringLiteral("y"),
                                            SvgNames::WidthAttribute, SvgNames::HeightAttribute,
                                            SvgNames::ViewBoxAttribute, QStringLiteral("preserveAspectRatio")};
        keepOnly(e, SvgNames::localName(e.tagName()) == SvgNames::SvgTag
                        ? placing
                        : QStringList{SvgNames::TransformAttribute});
    }
    keepOnly(siteCopy, {});
    siteCopy.setTagName(SvgNames::GroupTag);
    // For a use this includes the translation from x and y, which a g would not take from
    // attributes.
    if (!transform.isEmpty())
        siteCopy.setAttribute(SvgNames::TransformAttribute, transform.trimmed());
    while (!siteCopy.firstChild().isNull())
        siteCopy.removeChild(siteCopy.firstChild());

    // The content inherits from the mask's ancestors, not from the site's.
    QVector<QDomElement> chain;
    // The chain runs from the outermost ancestor below the root down to the mask itself. Each
    // becomes a g, even a defs or the mask, so that the content is drawn where it stands and still
    // inherits their properties.
    for (QDomElement e = mask; !e.isNull() && !e.parentNode().isDocument(); e = e.parentNode().toElement())
        chain.prepend(e);
    QDomElement holder = siteCopy;
    for (const QDomElement &from : qAsConst(chain)) {
        QDomElement group = siteDom.createElement(SvgNames::GroupTag);
        const QDomNamedNodeMap attributes = from.attributes();
        for (int a = 0; a < attributes.size(); ++a) {
            const QString name = attributes.item(a).nodeName();
            if (passesOn(name))
                group.setAttribute(name, attributes.item(a).nodeValue());
        }
        removeStyleProperty(group, SvgNames::OpacityProperty);
        removeStyleProperty(group, MaskProperty);
        holder.appendChild(group);
        holder = group;
    }
    // The matrix maps the unit square onto the box: for a box at (10,20) of 100 by 50, the content
    // point (0.5,0.5) lands at (60,45). The holder is the mask's own group by now, and it has no
    // transform to overwrite because passesOn holds that back.
    if (contentBoxUnits)
        holder.setAttribute(SvgNames::TransformAttribute, QStringLiteral("matrix(%1 0 0 %2 %3 %4)")
                                                              .arg(box.width(), 0, 'g', 17)
                                                              .arg(box.height(), 0, 'g', 17)
                                                              .arg(box.x(), 0, 'g', 17)
                                                              .arg(box.y(), 0, 'g', 17));
    QVector<QDomElement> copies;
    for (QDomElement child = mask.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (ClipSiteTree::isAnimation(SvgNames::localName(child.tagName())))
            continue;
        QDomElement copy = siteDom.importNode(child, true).toElement();
        holder.appendChild(copy);
        copies.append(copy);
    }
    // What the content's uses show may have been left out of the site's
    // copy of the frame: copies of it, under ids of their own, go first.
    QDomElement definitions = siteDom.createElement(SvgNames::DefsTag);
    int referenced = 0;
    int copied = 0;
    const int direct = copies.size();
    // This list grows while it is walked: each referenced copy is appended, so uses inside it are
    // resolved in turn. The first entries, up to direct, are the mask's own children.
    for (int c = 0; c < copies.size(); ++c) {
        for (TreeWalker walk(copies.at(c)); !walk.atEnd(); walk.next()) {
            QDomElement e = walk.node().toElement();
            if (e.isNull())
                continue;
            // Copied ids would duplicate those of the frame, so they are dropped. Only the top
            // element of a referenced copy keeps its id, the new one its use points to. Targets
            // are looked up in the original tree and are not affected.
            if (c < direct || e != copies.at(c))
                e.removeAttribute(SvgNames::IdAttribute);
            if (SvgNames::localName(e.tagName()) != SvgNames::UseTag)
                continue;
            const int target = tree.byId.value(ClipGeometry::reference(e), -1);
            if (target < 0)
                continue;
            // Counts the target and all its descendants, so a group with two children adds 3. The
            // sum never falls, so once it is past the limit all later uses keep their old
            // reference. This also ends uses that refer to each other, which would otherwise be
            // copied without end.
            copied += tree.last.at(target) - target + 1;
            if (copied > MaxReferencedElements)
                continue;
            QDomElement shown = siteDom.importNode(tree.elements.at(target), true).toElement();
            const QString id = QStringLiteral("tinysvg-mask-content-%1").arg(referenced++);
            e.setAttribute(e.hasAttribute(SvgNames::XlinkHrefAttribute) ? SvgNames::XlinkHrefAttribute
                                                                         : SvgNames::HrefAttribute,
                           QLatin1Char('#') + id);
            shown.setAttribute(SvgNames::IdAttribute, id);
            copies.append(shown);
            definitions.appendChild(shown);
        }
    }
    // With a null reference node, insertBefore makes the definitions the root's first child.
    if (referenced > 0)
        siteDom.documentElement().insertBefore(definitions, QDomNode());
    // The mask itself (its content now stands at the site) and the masks
    // nothing refers to would only be read again by the renderer.
    dropUnusedMasks(siteDom);
    layer.dom = siteDom;
    return layer;
}

// An empty path means that no clip is needed, either because the region is unknown or because it
// covers the whole image. A 100 by 100 image under a region from -10 to 110 both ways gets none.
QPainterPath MaskCompositor::regionClip(const MaskLayer &layer, const QTransform &rootToPixels, const QSize &size)
{
    QPainterPath clip;
    if (!layer.regionKnown)
        return clip;
    // The corners are mapped one by one, so a rotated or skewed site gives a parallelogram, not
    // its bounding box.
    const QPolygonF region = (layer.toRoot * rootToPixels).map(layer.region);
    const QRectF box = region.boundingRect();
    // Beyond the int range of pixels (or not finite) only the box is cut.
    constexpr double Limit = 1 << 30;
    const auto inRange = [](double v) { return std::isfinite(v) && std::abs(v) < Limit; };
    if (!inRange(box.left()) || !inRange(box.top()) || !inRange(box.right()) || !inRange(box.bottom())) {
        // An empty path would read as no clip at all, so a region that misses the image becomes a
        // unit square outside it, a path that holds no pixel.
        const QRectF kept = box.intersected(QRectF(QPointF(0, 0), QSizeF(size)));
        // A region that misses the image cuts all of it.
        clip.addRect(kept.isEmpty() ? QRectF(-2, -2, 1, 1) : kept);
    }
    else if (!polygonHolds(region, QRect(QPoint(0, 0), size)))
        clip.addPolygon(region);
    return clip;
}

// Changes the layer in place. Both images must have the same size and be premultiplied ARGB32;
// this is asserted, not handled.
void MaskCompositor::applyCoverage(const QImage &mask, bool luminance, QImage *layer)
{
    Q_ASSERT(mask.size() == layer->size() && mask.format() == QImage::Format_ARGB32_Premultiplied
             && layer->format() == QImage::Format_ARGB32_Premultiplied);
    const int width = layer->width();
    for (int row = 0; row < layer->height(); ++row) {
        const QRgb *from = reinterpret_cast<const QRgb *>(mask.constScanLine(row));
        QRgb *to = reinterpret_cast<QRgb *>(layer->scanLine(row));
        for (int column = 0; column < width; ++column) {
            // A fully transparent pixel stays so under any coverage, so the mask need not be read.
            const QRgb p = to[column];
            if (p == 0)
                continue;
            const QRgb m = from[column];
            if (m == 0) {
                to[column] = 0; // nothing of the mask here (most of a mask of strokes)
                continue;
            }
            // Premultiplied channels: the luminance of the colour times its alpha.
            const uint coverage = luminance ? (54 * qRed(m) + 183 * qGreen(m) + 19 * qBlue(m) + 128) >> 8
                                            : uint(qAlpha(m));
            // The weights add up to 256, so opaque white gives exactly 255 and leaves the pixel as
            // it is. White at alpha 128 is stored as 128 in each channel and gives 128, with no
            // separate multiplication by alpha.
            if (coverage >= 255)
                continue;
            // All four channels times coverage / 255, two at a time.
            uint even = (p & 0xff00ff) * coverage;
            // Red and blue sit 16 bits apart, and a product is at most 255 * 254, so neither
            // spills into the other. Adding the product's own high byte and 128 before the shift
            // divides by 255 with rounding: 200 at coverage 128 is 25600, plus 100 plus 128 is
            // 25828, which gives 100.
            even = ((even + ((even >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
            uint odd = ((p >> 8) & 0xff00ff) * coverage;
            // Alpha and green were shifted down for the product, and their results already lie in
            // the upper bytes, so they are masked in place and fit between red and blue.
            odd = (odd + ((odd >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
            to[column] = odd | even;
        }
    }
}

// References are collected over the whole document before anything is removed, since a mask may
// stand before or after its users and removal would disturb the walk. A mask referred to only from
// inside a dropped mask therefore stays.
void MaskCompositor::dropUnusedMasks(QDomDocument &dom)
{
    QSet<QString> used;
    QVector<QDomElement> masks;
    for (TreeWalker walk(dom.documentElement()); !walk.atEnd(); walk.next()) {
        const QDomElement element = walk.node().toElement();
        if (element.isNull())
            continue;
        if (SvgNames::localName(element.tagName()) == SvgNames::MaskTag)
            masks.append(element);
        const QString value = propertyOf(element, MaskProperty);
        if (!value.isEmpty())
            used.insert(ClipGeometry::urlReference(value));
    }
    for (QDomElement &mask : masks) {
        if (!used.contains(mask.attribute(SvgNames::IdAttribute)))
            mask.parentNode().removeChild(mask);
    }
}
