/*
 * Parses a frame, finds the marker elements its shapes refer to and inserts, after each such
 * shape, one group per marked vertex. The outer group carries the placement, the inner one the
 * marker's style, its cloned children and, where needed, a clip. The list of elements is taken
 * before any insertion, so the copies are not searched for markers themselves. The counts of
 * copies and clips run over the whole frame, and a frame that gains no copy is returned as the
 * bytes that came in.
 */
#include "rendering/markerlowering.h"

#include "document/rendererreading.h"
#include "dom/styledeclarations.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/clipgeometry.h"
#include "rendering/markervertices.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QTransform>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// "4px" and "4" both give 4. Text with another unit, such as "50%", does not convert and gives the
// fallback, as missing, infinite and NaN values do.
double length(const QString &text, double fallback)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("px")))
        t.chop(2);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// An orient angle in degrees ("30", "30deg", "0.5turn", "1rad", "100grad").
bool angle(const QString &text, double *degrees)
{
    // Tried in order: "grad" must precede "rad", which "100grad" ends with as well, and the empty
    // unit matches whatever is left. "100grad" gives 90 and "0.5turn" gives 180.
    static const struct {
        const char *unit;
        double factor;
    } units[] = {{"deg", 1}, {"grad", 0.9}, {"rad", 180 / Pi}, {"turn", 360}, {"", 1}};
    for (const auto &unit : units) {
        if (!text.endsWith(QLatin1String(unit.unit)))
            continue;
        bool ok = false;
        const double v = text.left(text.size() - int(qstrlen(unit.unit))).toDouble(&ok);
        if (ok && std::isfinite(v)) {
            *degrees = v * unit.factor;
            return true;
        }
        // The first unit that matches decides; degrees is left untouched on failure.
        return false;
    }
    return false;
}

QString matrixText(const QTransform &t)
{
    // QTransform's m11, m12, m21, m22, dx, dy are SVG's a to f in that order.
    return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
        .arg(t.m11(), 0, 'g', 12)
        .arg(t.m12(), 0, 'g', 12)
        .arg(t.m21(), 0, 'g', 12)
        .arg(t.m22(), 0, 'g', 12)
        .arg(t.dx(), 0, 'g', 12)
        .arg(t.dy(), 0, 'g', 12);
}

// The marker's view box onto its viewport (SVG's preserveAspectRatio), and
// the viewport in the content's coordinates.
QTransform viewBoxTransform(const QDomElement &marker, double width, double height, QRectF *viewport)
{
    *viewport = QRectF(0, 0, width, height);
    const QString text = marker.attribute(SvgNames::ViewBoxAttribute);
    const QChar *s = text.constData();
    const QVector<double> box = RendererReading::readNumberList(s);
    // Without a usable view box the content is not scaled, and the viewport stays at 0 0 width
    // height. Written as !(x > 0), the test turns away NaN too.
    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0))
        return QTransform();
    // value() gives an empty string for a missing word, so an absent attribute means xMidYMid, and
    // whatever is not "slice" fits the whole box in.
    const QStringList aspect = marker.attribute(QStringLiteral("preserveAspectRatio")).simplified().split(QLatin1Char(' '));
    const QString align = aspect.value(0).isEmpty() ? QStringLiteral("xMidYMid") : aspect.value(0);
    double sx = width / box.at(2), sy = height / box.at(3);
    double tx = 0, ty = 0;
    if (align != QLatin1String("none")) {
        const double scale = aspect.value(1) == QLatin1String("slice") ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = scale;
        // The room left over on each axis, negative for slice. A 10 × 5 box in a 3 × 3 viewport
        // gets scale 0.3, which leaves 0 across and 1.5 down; YMid then shifts it by 0.75.
        const double freeX = width - box.at(2) * scale, freeY = height - box.at(3) * scale;
        tx = align.contains(QLatin1String("xMid")) ? freeX / 2 : align.contains(QLatin1String("xMax")) ? freeX : 0;
        ty = align.contains(QLatin1String("YMid")) ? freeY / 2 : align.contains(QLatin1String("YMax")) ? freeY : 0;
    }
    // Moves the box's origin to 0, scales, then aligns. The viewport is mapped back through the
    // inverse: in the 10 × 5 example it becomes x 0, y -2.5, 10 wide and 10 high in content
    // coordinates.
    const QTransform t(sx, 0, 0, sy, tx - box.at(0) * sx, ty - box.at(1) * sy);
    *viewport = t.inverted().mapRect(*viewport);
    return t;
}

void stripIds(QDomElement element)
{
    for (TreeWalker walk(element); !walk.atEnd(); walk.next()) {
        if (walk.node().isElement())
            walk.node().toElement().removeAttribute(SvgNames::IdAttribute);
    }
}

// Starts at the parent, so a marker element is not inside itself.
bool insideMarker(const QDomElement &element)
{
    for (QDomNode node = element.parentNode(); node.isElement(); node = node.parentNode()) {
        if (SvgNames::localName(node.toElement().tagName()) == SvgNames::MarkerTag)
            return true;
    }
    return false;
}

// Attributes of a marker element that place it; the others style its content.
bool placesMarker(const QString &name)
{
    // These are left off the content group: the placement and the clip are worked out from most of
    // them, and a copied id would repeat the marker's.
    static const QStringList names = {
        SvgNames::IdAttribute,       SvgNames::ViewBoxAttribute,    QStringLiteral("refX"),
        QStringLiteral("refY"),      QStringLiteral("markerWidth"), QStringLiteral("markerHeight"),
        QStringLiteral("orient"),    QStringLiteral("markerUnits"), QStringLiteral("preserveAspectRatio"),
        QStringLiteral("overflow"),  SvgNames::TransformAttribute,  QStringLiteral("display")};
    return names.contains(name);
}

// Whether the content of \a marker lies within \a viewport (its own
// coordinates), strokes and all: only geometry without strokes is known to.
bool staysInside(const QDomElement &marker, const QRectF &viewport, const ClipGeometry::Lookup &lookup)
{
    // False whenever it can't be sure, as with a stroke or a child without a known box; the copy
    // is then cut, which costs a clip. A marker without child elements counts as inside.
    for (QDomElement child = marker.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        QRectF box;
        const QString stroke = StyleDeclarations::inherited(child, QStringLiteral("stroke"));
        if (!(stroke.isEmpty() || stroke == QLatin1String("none")) || !ClipGeometry::boundingBox(child, lookup, &box))
            return false;
        box = ClipGeometry::transformOf(child).mapRect(box);
        // The tolerance absorbs rounding from the inverted view box transform, so content that
        // exactly fills its viewport is not cut.
        if (box.left() < viewport.left() - 1e-9 || box.top() < viewport.top() - 1e-9
            || box.right() > viewport.right() + 1e-9 || box.bottom() > viewport.bottom() + 1e-9)
            return false;
    }
    return true;
}

} // namespace

bool MarkerLowering::mayLower(const QByteArray &frame)
{
    // True also when the word merely occurs in some text or id; lower() then parses the frame and
    // still returns it unchanged if no shape uses a marker.
    return frame.contains("marker");
}

QByteArray MarkerLowering::lower(const QByteArray &frame)
{
    if (!mayLower(frame))
        return frame;
    QDomDocument dom;
    if (!QtCompat::setContent(dom, frame, false))
        return frame;
    // A snapshot: groups inserted below do not join it, so the loop ends and no copy gets markers
    // of its own.
    const QVector<QDomElement> elements = TreeWalker::elements(dom.documentElement());
    const QHash<QString, QDomElement> byId = TreeWalker::idIndex(elements);
    const auto markerNamed = [&byId](const QString &value) {
        // A reference to a missing id, or to an element that is not a marker, gives a null element
        // and counts as no marker.
        const QDomElement target = byId.value(ClipGeometry::urlReference(value));
        return !target.isNull() && SvgNames::localName(target.tagName()) == SvgNames::MarkerTag ? target : QDomElement();
    };

    const ClipGeometry::Lookup lookup = [&byId](const QString &id) { return byId.value(id); };
    int copies = 0;
    int clips = 0;
    QDomElement clipDefs;
    for (const QDomElement &shape : elements) {
        const QString local = SvgNames::localName(shape.tagName());
        if (local != QLatin1String("path") && local != QLatin1String("line") && local != QLatin1String("polyline")
            && local != QLatin1String("polygon"))
            continue;
        const QDomElement markers[3] = {markerNamed(StyleDeclarations::inherited(shape, QStringLiteral("marker-start"), QStringLiteral("marker"))),
                                        markerNamed(StyleDeclarations::inherited(shape, QStringLiteral("marker-mid"), QStringLiteral("marker"))),
                                        markerNamed(StyleDeclarations::inherited(shape, QStringLiteral("marker-end"), QStringLiteral("marker")))};
        if (markers[0].isNull() && markers[1].isNull() && markers[2].isNull())
            continue;
        // Groups inserted inside a marker would be cloned along with its content for the shapes
        // that follow.
        if (insideMarker(shape) || StyleDeclarations::property(shape, QStringLiteral("display")) == QLatin1String("none"))
            continue;
        QVector<MarkerVertices::Vertex> vertices;
        if (local == QLatin1String("path")) {
            vertices = MarkerVertices::ofPath(shape.attribute(SvgNames::PathDataAttribute));
        } else if (local == QLatin1String("line")) {
            const auto at = [&shape](const char *name) { return length(shape.attribute(QLatin1String(name)), 0); };
            vertices = MarkerVertices::ofPoints(
                QStringLiteral("%1 %2 %3 %4").arg(at("x1")).arg(at("y1")).arg(at("x2")).arg(at("y2")), false);
        } else {
            vertices = MarkerVertices::ofPoints(shape.attribute(QStringLiteral("points")),
                                                local == QLatin1String("polygon"));
        }
        // Path data that can't be read also comes back without vertices, so the shape stays and
        // gets no markers.
        if (vertices.isEmpty())
            continue;
        const double strokeWidth = length(StyleDeclarations::inherited(shape, QStringLiteral("stroke-width")), 1);
        // Each group goes after the one before it, so markers paint over the shape and over those
        // of earlier vertices.
        QDomNode after = shape;
        for (int i = 0; i < vertices.size(); ++i) {
            // Indexes markers: four vertices give 0, 1, 1, 2 for start, mid, mid, end.
            const int kind = i == 0 ? 0 : i == vertices.size() - 1 ? 2 : 1;
            const QDomElement marker = markers[kind];
            if (marker.isNull())
                continue;
            // Leaves the vertex loop with copies one above the limit, which the test after this
            // loop uses to end the frame.
            if (++copies > MaxCopies)
                break;
            const MarkerVertices::Vertex &vertex = vertices.at(i);
            const QString orient = marker.attribute(QStringLiteral("orient")).trimmed();
            // Stays 0 for a missing orient or one that is no angle.
            double turn = 0;
            if (orient == QLatin1String("auto"))
                turn = vertex.angle();
            else if (orient == QLatin1String("auto-start-reverse"))
                turn = vertex.angle() + (i == 0 ? 180 : 0);
            else if (!angle(orient, &turn))
                turn = 0;
            const double width = length(marker.attribute(QStringLiteral("markerWidth")), 3);
            const double height = length(marker.attribute(QStringLiteral("markerHeight")), 3);
            // Nothing can be drawn into an empty viewport, and a zero scale could not be inverted
            // for the clip. The copy has been counted by now all the same.
            if (!(width > 0) || !(height > 0))
                continue;
            QRectF viewport;
            const QTransform box = viewBoxTransform(marker, width, height, &viewport);
            // refX and refY are in view box units, so they are mapped to the viewport before being
            // subtracted.
            const QPointF reference =
                box.map(QPointF(length(marker.attribute(QStringLiteral("refX")), 0),
                                length(marker.attribute(QStringLiteral("refY")), 0)));
            const double scale =
                marker.attribute(QStringLiteral("markerUnits")).trimmed() == QLatin1String("userSpaceOnUse") ? 1 : strokeWidth;
            QTransform rotation;
            rotation.rotate(turn);
            // QTransform products apply from left to right: view box, reference point to the
            // origin, scale, turn, move to the vertex. With viewBox 0 0 10 10 on 3 × 3, reference
            // (5, 5), stroke width 2 and a vertex at (20, 0), the tip (10, 5) goes to (3, 1.5),
            // (1.5, 0), (3, 0) and ends at (23, 0).
            const QTransform placement = box * QTransform::fromTranslate(-reference.x(), -reference.y())
                * QTransform::fromScale(scale, scale) * rotation
                * QTransform::fromTranslate(vertex.point.x(), vertex.point.y());

            // Initial values of the inherited properties, then the marker's own.
            QDomElement group = dom.createElement(SvgNames::GroupTag);
            // The group is the shape's sibling, so it shares the transforms of the ancestors but
            // must repeat the shape's own, ahead of the placement. The opacity is repeated for the
            // same reason.
            const QString own = shape.attribute(SvgNames::TransformAttribute).trimmed();
            group.setAttribute(SvgNames::TransformAttribute,
                               own.isEmpty() ? matrixText(placement) : own + QLatin1Char(' ') + matrixText(placement));
            if (shape.hasAttribute(QStringLiteral("opacity")))
                group.setAttribute(QStringLiteral("opacity"), shape.attribute(QStringLiteral("opacity")));
            // A second group, so that an opacity on the marker multiplies with the shape's instead
            // of replacing it.
            QDomElement content = dom.createElement(SvgNames::GroupTag);
            // The group would otherwise inherit these from the shape's ancestors. The marker's own
            // attributes are set afterwards and so win.
            static const char *const initial[][2] = {
                {"fill", "#000000"},        {"fill-opacity", "1"},        {"fill-rule", "nonzero"},
                {"stroke", "none"},         {"stroke-width", "1"},        {"stroke-opacity", "1"},
                {"stroke-linecap", "butt"}, {"stroke-linejoin", "miter"}, {"stroke-dashoffset", "0"}};
            for (const auto &property : initial)
                content.setAttribute(QLatin1String(property[0]), QLatin1String(property[1]));
            const QDomNamedNodeMap attributes = marker.attributes();
            for (int a = 0; a < attributes.size(); ++a) {
                const QString name = attributes.item(a).nodeName();
                if (!placesMarker(name))
                    content.setAttribute(name, attributes.item(a).nodeValue());
            }
            for (QDomNode child = marker.firstChild(); !child.isNull(); child = child.nextSibling()) {
                QDomNode copy = child.cloneNode(true);
                // The content is cloned once per vertex, so kept ids would repeat. References to
                // them still have their target, as the marker itself stays in the document.
                if (copy.isElement())
                    stripIds(copy.toElement());
                content.appendChild(copy);
            }
            // Cut to the viewport only where the content reaches past it:
            // each cut is a clip the frame composes, and a frame composes few.
            const QString overflow = StyleDeclarations::property(marker, QStringLiteral("overflow"));
            // The cheap tests come first, as staysInside() measures the content. Once MaxClips is
            // reached, copies go uncut.
            if (overflow != QLatin1String("visible") && overflow != QLatin1String("auto") && clips < MaxClips
                && !staysInside(marker, viewport, lookup)) {
                // Made at the first cut and shared by the later ones, so frames without cuts gain
                // no defs.
                if (clipDefs.isNull()) {
                    clipDefs = dom.createElement(SvgNames::DefsTag);
                    dom.documentElement().insertBefore(clipDefs, dom.documentElement().firstChild());
                }
                QDomElement clip = dom.createElement(SvgNames::ClipPathTag);
                const QString id = QStringLiteral("tinysvg-marker-clip-%1").arg(clips++);
                clip.setAttribute(SvgNames::IdAttribute, id);
                QDomElement rect = dom.createElement(QStringLiteral("rect"));
                // The rectangle is in content coordinates, because the clip is set on the inner
                // group, below the placement.
                rect.setAttribute(QStringLiteral("x"), QString::number(viewport.x(), 'g', 12));
                rect.setAttribute(QStringLiteral("y"), QString::number(viewport.y(), 'g', 12));
                rect.setAttribute(QStringLiteral("width"), QString::number(viewport.width(), 'g', 12));
                rect.setAttribute(QStringLiteral("height"), QString::number(viewport.height(), 'g', 12));
                clip.appendChild(rect);
                clipDefs.appendChild(clip);
                content.setAttribute(QStringLiteral("clip-path"), QStringLiteral("url(#%1)").arg(id));
            }
            group.appendChild(content);
            after = shape.parentNode().insertAfter(group, after);
        }
        if (copies > MaxCopies)
            break;
    }
    // The frame's own bytes go back, not a re-serialised text that might differ from them.
    if (copies == 0)
        return frame;
    return dom.toByteArray(-1);
}
