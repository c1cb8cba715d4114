#include "rendering/clipgeometry.h"

#include "document/rendererreading.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/clipcompositor.h"
#include "rendering/clipsitetree.h"
#include "rendering/layerdocuments.h"
#include "timing/motionpath.h"

#include <QDomDocument>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

using SvgNames::localName;

bool isAnimationName(const QString &local)
{
    return local.startsWith(QLatin1String("animate")) || local == QLatin1String("set");
}

// A length attribute as a plain number; an absent one is \a fallback.
bool length(const QDomElement &element, const char *name, double *value, double fallback = 0)
{
    const QString text = element.attribute(QLatin1String(name)).trimmed();
    if (text.isEmpty()) {
        *value = fallback;
        return true;
    }
    bool ok = false;
    *value = RendererReading::readWholeNumber(text, &ok);
    return ok;
}

Qt::FillRule fillRule(const QString &clipRule, Qt::FillRule inherited)
{
    if (clipRule == QLatin1String("evenodd"))
        return Qt::OddEvenFill;
    if (clipRule == QLatin1String("nonzero"))
        return Qt::WindingFill;
    return inherited;
}

// Children that add nothing to a region.
bool isHidden(const QDomElement &element)
{
    const QString visibility = element.attribute(SvgNames::VisibilityProperty);
    return element.attribute(QStringLiteral("display")) == QLatin1String("none")
        || visibility == QLatin1String("hidden") || visibility == QLatin1String("collapse");
}

// The outline of one child of a clip path in the clip path's user space.
bool childOutline(const QDomElement &child, const ClipGeometry::Lookup &byId, Qt::FillRule inherited,
                  QPainterPath *outline)
{
    if (ClipGeometry::isAnimated(child) || ClipGeometry::hasStyledTransform(child))
        return false;
    const Qt::FillRule rule = fillRule(child.attribute(SvgNames::ClipRuleProperty), inherited);
    if (localName(child.tagName()) != QLatin1String("use")) {
        if (!ClipGeometry::shapeOutline(child, rule, outline))
            return false;
        *outline = ClipGeometry::transformOf(child).map(*outline);
        return true;
    }
    const QDomElement shape = byId(ClipGeometry::reference(child));
    double x = 0;
    double y = 0;
    if (shape.isNull() || ClipGeometry::isAnimated(shape) || ClipGeometry::hasStyledTransform(shape) || !length(child, "x", &x) || !length(child, "y", &y))
        return false;
    if (isHidden(shape)) {
        *outline = QPainterPath();
        return true;
    }
    if (!ClipGeometry::shapeOutline(shape, fillRule(shape.attribute(SvgNames::ClipRuleProperty), rule), outline))
        return false;
    // The shape's transform, then the use's x and y, then its transform.
    *outline = (ClipGeometry::transformOf(shape) * QTransform::fromTranslate(x, y) * ClipGeometry::transformOf(child))
                   .map(*outline);
    return true;
}

// The region of one clip path alone, in the user space of what it clips;
// \a units maps its content's units into that space (the bounding box of
// the clipped element for objectBoundingBox, else nothing).
bool ownRegion(const QDomElement &clipPath, const ClipGeometry::Lookup &byId, const QTransform &units,
               QPainterPath *region)
{
    if (ClipGeometry::isAnimated(clipPath) || ClipGeometry::hasStyledTransform(clipPath))
        return false;
    const Qt::FillRule rule = fillRule(clipPath.attribute(SvgNames::ClipRuleProperty), Qt::WindingFill);
    QPainterPath united;
    bool first = true;
    for (QDomElement child = clipPath.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString local = localName(child.tagName());
        if (local == QLatin1String("title") || local == QLatin1String("desc") || local == QLatin1String("metadata"))
            continue;
        if (isAnimationName(local))
            return false;
        if (isHidden(child))
            continue;
        QPainterPath outline;
        if (!childOutline(child, byId, rule, &outline))
            return false;
        if (outline.isEmpty())
            continue;
        // One child keeps its curves and fill rule exactly; several are united.
        united = first ? outline : united.united(outline);
        first = false;
    }
    *region = (units * ClipGeometry::transformOf(clipPath)).map(united);
    return true;
}

bool isBoundingBoxUnits(const QDomElement &clipPath)
{
    return clipPath.attribute(SvgNames::ClipPathUnitsAttribute) == QLatin1String("objectBoundingBox");
}

// Adds to \a bounds the geometry of \a element and the containers' content
// under it, mapped by \a toUser; false where it is not geometry (text,
// images, nested documents). \a depth counts the levels and use references
// above \a element; only a use reference calls this again.
bool addBounds(const QDomElement &element, const ClipGeometry::Lookup &byId, const QTransform &toUser, int depth,
               QRectF *bounds, bool *any)
{
    QVector<QTransform> toUserAt; // the mapping at each depth of the walk's chain
    for (TreeWalker walk(element); !walk.atEnd(); walk.next()) {
        const QDomElement current = walk.node().toElement();
        if (current.isNull()) {
            walk.skipChildren();
            continue;
        }
        toUserAt.resize(walk.depth());
        toUserAt.append(walk.depth() == 0 ? toUser : ClipGeometry::transformOf(current) * toUserAt.constLast());
        const QTransform &mapping = toUserAt.constLast();
        const int level = depth + walk.depth();
        if (level > ClipGeometry::MaxChain * 4 || ClipGeometry::isAnimated(current)
            || ClipGeometry::hasStyledTransform(current))
            return false;
        const QString local = localName(current.tagName());
        if (local == QLatin1String("g") || local == QLatin1String("a") || local == QLatin1String("switch")) {
            if (isHidden(current))
                walk.skipChildren();
            continue;
        }
        walk.skipChildren();
        if (isHidden(current) || local == QLatin1String("title") || local == QLatin1String("desc")
            || local == QLatin1String("metadata") || local == QLatin1String("defs"))
            continue;
        if (local == QLatin1String("use")) {
            const QDomElement shape = byId(ClipGeometry::reference(current));
            double x = 0;
            double y = 0;
            if (shape.isNull() || !length(current, "x", &x) || !length(current, "y", &y))
                return false;
            if (!addBounds(shape, byId, ClipGeometry::transformOf(shape) * QTransform::fromTranslate(x, y) * mapping,
                           level + 1, bounds, any))
                return false;
            continue;
        }
        QPainterPath outline;
        if (local == QLatin1String("line")) {
            double x1, y1, x2, y2;
            if (!length(current, "x1", &x1) || !length(current, "y1", &y1) || !length(current, "x2", &x2)
                || !length(current, "y2", &y2))
                return false;
            outline.moveTo(x1, y1);
            outline.lineTo(x2, y2);
        } else if (!ClipGeometry::shapeOutline(current, Qt::WindingFill, &outline)) {
            return false;
        }
        const QRectF box = mapping.map(outline).boundingRect();
        *bounds = *any ? bounds->united(box) : box;
        *any = true;
    }
    return true;
}

} // namespace

QString ClipGeometry::reference(const QDomElement &element)
{
    const QString href = element.hasAttribute(SvgNames::XlinkHrefAttribute)
        ? element.attribute(SvgNames::XlinkHrefAttribute)
        : element.attribute(SvgNames::HrefAttribute);
    return href.startsWith(QLatin1Char('#')) ? href.mid(1) : QString();
}

QString ClipGeometry::urlReference(const QString &value)
{
    const QString text = value.trimmed();
    if (!text.startsWith(QLatin1String("url(")) || !text.endsWith(QLatin1Char(')')))
        return QString();
    QString inner = text.mid(4, text.size() - 5).trimmed();
    if (inner.size() >= 2 && (inner.startsWith(QLatin1Char('"')) || inner.startsWith(QLatin1Char('\''))))
        inner = inner.mid(1, inner.size() - 2);
    return inner.startsWith(QLatin1Char('#')) ? inner.mid(1) : QString();
}

QTransform ClipGeometry::transformOf(const QDomElement &element)
{
    const QString text = element.attribute(SvgNames::TransformAttribute);
    return text.isEmpty() ? QTransform() : RendererReading::readTransformList(text);
}

bool ClipGeometry::isAnimated(const QDomElement &element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (isAnimationName(localName(child.tagName())))
            return true;
    }
    return false;
}

bool ClipGeometry::hasStyledTransform(const QDomElement &element)
{
    return element.attribute(SvgNames::StyleAttribute).contains(QLatin1String("transform"));
}

bool ClipGeometry::shapeOutline(const QDomElement &shape, Qt::FillRule fillRule, QPainterPath *outline)
{
    QPainterPath path;
    path.setFillRule(fillRule);
    const QString local = localName(shape.tagName());
    if (local == QLatin1String("rect")) {
        double x, y, width, height, rx, ry;
        if (!length(shape, "x", &x) || !length(shape, "y", &y) || !length(shape, "width", &width)
            || !length(shape, "height", &height) || !length(shape, "rx", &rx) || !length(shape, "ry", &ry))
            return false;
        if (width > 0 && height > 0) {
            // The renderer's rounding: radii clamped to half the sides, as whole
            // percentages of them.
            rx = std::min(rx, width / 2);
            ry = std::min(ry, height / 2);
            const int relativeX = int(rx * (100 / (width / 2)));
            const int relativeY = int(ry * (100 / (height / 2)));
            path.addRoundedRect(QRectF(x, y, width, height), relativeX, relativeY, Qt::RelativeSize);
        }
    } else if (local == QLatin1String("circle") || local == QLatin1String("ellipse")) {
        const bool circle = local == QLatin1String("circle");
        double cx, cy, rx, ry;
        if (!length(shape, "cx", &cx) || !length(shape, "cy", &cy) || !length(shape, circle ? "r" : "rx", &rx)
            || !length(shape, circle ? "r" : "ry", &ry))
            return false;
        if (rx > 0 && ry > 0)
            path.addEllipse(QPointF(cx, cy), rx, ry);
    } else if (local == QLatin1String("line")) {
        // A line has no area.
    } else if (local == QLatin1String("polyline") || local == QLatin1String("polygon")) {
        const QString points = shape.attribute(QStringLiteral("points"));
        const QChar *s = points.constData();
        const QVector<double> numbers = RendererReading::readNumberList(s);
        QPolygonF polygon;
        for (int i = 0; i + 1 < numbers.size(); i += 2)
            polygon.append(QPointF(numbers.at(i), numbers.at(i + 1)));
        if (polygon.size() > 1)
            path.addPolygon(polygon);
        path.closeSubpath();
    } else if (local == QLatin1String("path")) {
        const QString d = shape.attribute(SvgNames::PathDataAttribute);
        path = MotionPath::fromPathData(d).outline();
        path.setFillRule(fillRule);
    } else {
        return false;
    }
    *outline = path;
    return true;
}

bool ClipGeometry::boundingBox(const QDomElement &element, const Lookup &byId, QRectF *bounds)
{
    bool any = false;
    *bounds = QRectF();
    return addBounds(element, byId, QTransform(), 0, bounds, &any);
}

bool ClipGeometry::clipRegions(const QDomElement &clipPath, const Lookup &byId, QVector<QPainterPath> *regions,
                               const QDomElement &clipped)
{
    regions->clear();
    QDomElement clip = clipPath;
    // A clip path's clip-path is read in the user space of the clipped
    // element, as the clip path itself is.
    for (int depth = 0; !clip.isNull(); ++depth) {
        if (depth >= MaxChain)
            return false;
        QTransform units;
        if (isBoundingBoxUnits(clip)) {
            // The clip path's content in fractions of the clipped element's
            // bounding box, its own transform (the clipped element's own
            // transform left out) applied on top.
            QRectF box;
            if (clipped.isNull() || !boundingBox(clipped, byId, &box))
                return false;
            units = QTransform(box.width(), 0, 0, box.height(), box.x(), box.y());
        }
        QPainterPath region;
        if (!ownRegion(clip, byId, units, &region))
            return false;
        regions->append(region);
        const QString next = ClipGeometry::urlReference(clip.attribute(SvgNames::ClipPathProperty));
        if (next.isEmpty())
            break;
        const QDomElement target = byId(next);
        if (target.isNull() || localName(target.tagName()) != QLatin1String("clipPath"))
            break; // a reference to no clip path clips nothing more
        clip = target;
    }
    return true;
}

bool ClipGeometry::fitsPixelRange(const QRectF &rect)
{
    constexpr double Limit = 1 << 30;
    const auto inRange = [](double v) { return std::isfinite(v) && std::abs(v) < Limit; };
    return inRange(rect.left()) && inRange(rect.top()) && inRange(rect.right()) && inRange(rect.bottom());
}

void ClipGeometry::appendCoverage(QDomDocument &mask, QDomElement site, const QDomElement &clipPath, const QString &viewport)
{
    if (clipPath.isNull()) {
        const QStringList box = viewport.split(QLatin1Char(' '));
        QDomElement rect = mask.createElement(QStringLiteral("rect"));
        rect.setAttribute(QStringLiteral("x"), box.value(0));
        rect.setAttribute(QStringLiteral("y"), box.value(1));
        rect.setAttribute(SvgNames::WidthAttribute, box.value(2));
        rect.setAttribute(SvgNames::HeightAttribute, box.value(3));
        rect.setAttribute(SvgNames::FillProperty, QStringLiteral("#000000"));
        site.appendChild(rect);
        return;
    }
    QDomElement group = mask.createElement(SvgNames::GroupTag);
    if (clipPath.hasAttribute(SvgNames::TransformAttribute))
        group.setAttribute(SvgNames::TransformAttribute, clipPath.attribute(SvgNames::TransformAttribute));
    const QString rule = clipPath.attribute(SvgNames::ClipRuleProperty, QStringLiteral("nonzero"));
    for (QDomElement child = clipPath.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (ClipSiteTree::isAnimation(SvgNames::localName(child.tagName())))
            continue;
        QDomElement shape = mask.importNode(child, true).toElement();
        LayerDocuments::stripIds(shape);
        shape.removeAttribute(SvgNames::StyleAttribute);
        shape.setAttribute(SvgNames::FillProperty, QStringLiteral("#000000"));
        shape.setAttribute(SvgNames::FillOpacityProperty, QStringLiteral("1"));
        shape.setAttribute(SvgNames::StrokeProperty, QStringLiteral("none"));
        shape.setAttribute(SvgNames::OpacityProperty, QStringLiteral("1"));
        shape.setAttribute(QStringLiteral("fill-rule"), child.attribute(SvgNames::ClipRuleProperty, rule));
        group.appendChild(shape);
    }
    site.appendChild(group);
}

bool ClipGeometry::rootMapping(const QDomElement &root, const QRectF &bounds, QTransform *mapping)
{
    const QString text = root.attribute(SvgNames::ViewBoxAttribute);
    const QChar *s = text.constData();
    const QVector<double> box = RendererReading::readNumberList(s);
    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0) || root.hasAttribute(SvgNames::TransformAttribute))
        return false;
    const double sx = bounds.width() / box.at(2);
    const double sy = bounds.height() / box.at(3);
    *mapping = QTransform(sx, 0, 0, sy, bounds.x() - box.at(0) * sx, bounds.y() - box.at(1) * sy);
    return true;
}
