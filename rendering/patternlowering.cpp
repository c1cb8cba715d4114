/*
 * Rewrites a frame's SVG so that shapes and texts painted with a pattern get groups of plain tile
 * copies beside them. lower() parses the frame, lists its elements before changing anything, then
 * for a pattern paint measures the shape, resolves the pattern through href, counts tiles and
 * inserts a clipped or masked group. The tile, clip and mask counters run through the whole frame,
 * so earlier shapes use up the budget first. Measuring happens before the shape is touched, and a
 * paint that then goes over budget is put back. unsupportedReason() tests text by the same
 * fillsText() and stroked() rules as lower().
 */
#include "rendering/patternlowering.h"

#include "document/rendererreading.h"
#include "dom/styledeclarations.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/clipgeometry.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>

namespace {

// Sets \a name on \a element as the style would: in the style when it has it there.
void setProperty(QDomElement element, const QString &name, const QString &value)
{
    // QDomElement is a shared handle, so passing it by value still edits the document. The
    // declaration leaves the style because a style would win over the attribute set below: style
    // "fill:url(#p);stroke:red" with fill set to none becomes style "stroke:red" and fill="none".
    const QString style = element.attribute(SvgNames::StyleAttribute);
    if (!style.isEmpty()) {
        QStringList kept;
        for (const QString &declaration : style.split(QLatin1Char(';'))) {
            const int colon = declaration.indexOf(QLatin1Char(':'));
            // Blank pieces, such as the one after a closing semicolon, are dropped; a piece
            // without a colon is kept as it was.
            if (!(colon > 0 && declaration.left(colon).trimmed() == name) && !declaration.trimmed().isEmpty())
                kept.append(declaration);
        }
        element.setAttribute(SvgNames::StyleAttribute, kept.join(QLatin1Char(';')));
    }
    element.setAttribute(name, value);
}

void removeProperty(QDomElement element, const QString &name)
{
    // Setting a null value clears the name from the style but leaves an empty attribute behind,
    // which the next line takes away.
    setProperty(element, name, QString());
    element.removeAttribute(name);
}

double number(const QString &text, double fallback)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// A tile length: in the bounding box a fraction or percentage of \a extent
// from \a origin, in user space a number (px allowed) or a percentage of \a viewport.
double tileLength(QString text, bool inBox, double origin, double extent, double viewport, double fallback)
{
    text = text.trimmed();
    // With the fallback of 0 that lower() passes, a missing x or y falls on the box's origin and a
    // missing width or height becomes 0, which draws no tiles.
    if (text.isEmpty())
        return inBox ? origin + fallback * extent : fallback;
    bool percent = false;
    if (text.endsWith(QLatin1Char('%'))) {
        percent = true;
        text.chop(1);
    } else if (text.endsWith(QLatin1String("px"))) {
        text.chop(2);
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return fallback;
    // For a box from 10 with extent 40, "25%" and "0.25" both give 10 + 0.25 * 40 = 20. In user
    // space with a viewport of 200, "25%" gives 50 and "4px" gives 4. Widths and heights are
    // passed with origin 0, so they stay pure lengths.
    if (inBox)
        return origin + (percent ? v / 100 : v) * extent;
    return percent ? v / 100 * viewport : v;
}

QString matrixText(const QTransform &t)
{
    // The order is that of SVG's matrix(a b c d e f), which QTransform holds as m11, m12, m21,
    // m22, dx, dy.
    return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
        .arg(t.m11(), 0, 'g', 12)
        .arg(t.m12(), 0, 'g', 12)
        .arg(t.m21(), 0, 'g', 12)
        .arg(t.m22(), 0, 'g', 12)
        .arg(t.dx(), 0, 'g', 12)
        .arg(t.dy(), 0, 'g', 12);
}

QVector<double> viewBoxOf(const QString &text)
{
    const QChar *s = text.constData();
    const QVector<double> box = RendererReading::readNumberList(s);
    // An empty result means no usable view box. Positive sizes are required here because
    // viewBoxTransform() divides by them.
    return box.size() == 4 && box.at(2) > 0 && box.at(3) > 0 ? box : QVector<double>();
}

// The view box \a box onto (0, 0, width, height) as preserveAspectRatio \a aspect says.
QTransform viewBoxTransform(const QVector<double> &box, const QString &aspect, double width, double height)
{
    const QStringList words = aspect.simplified().split(QLatin1Char(' '));
    const QString align = words.value(0).isEmpty() ? QStringLiteral("xMidYMid") : words.value(0);
    double sx = width / box.at(2), sy = height / box.at(3);
    double tx = 0, ty = 0;
    if (align != QLatin1String("none")) {
        // Meet takes the smaller scale so the whole box fits, slice the larger so the tile is
        // filled. A 10 by 10 box on a 20 by 40 tile has sx 2 and sy 4: meet uses 2, slice uses 4.
        const double scale = words.value(1) == QLatin1String("slice") ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = scale;
        const double freeX = width - box.at(2) * scale, freeY = height - box.at(3) * scale;
        // In that example meet leaves 40 - 20 = 20 free in height, so YMid moves the content down
        // by 10. With slice the free width is 20 - 40 = -20, and xMid shifts by -10 to crop both
        // sides alike.
        tx = align.contains(QLatin1String("xMid")) ? freeX / 2 : align.contains(QLatin1String("xMax")) ? freeX : 0;
        ty = align.contains(QLatin1String("YMid")) ? freeY / 2 : align.contains(QLatin1String("YMax")) ? freeY : 0;
    }
    // The box's own corner is subtracted after scaling, so that it lands on (tx, ty) rather than
    // on its scaled position.
    return QTransform(sx, 0, 0, sy, tx - box.at(0) * sx, ty - box.at(1) * sy);
}

void stripIds(QDomElement element)
{
    // The copies join a document that still holds the originals; repeated ids would make
    // references to them ambiguous.
    for (TreeWalker walk(element); !walk.atEnd(); walk.next()) {
        if (walk.node().isElement())
            walk.node().toElement().removeAttribute(SvgNames::IdAttribute);
    }
}

bool insideDefinition(const QDomElement &element)
{
    static const QStringList names = {SvgNames::PatternTag, SvgNames::MarkerTag, SvgNames::ClipPathTag,
                                      SvgNames::MaskTag};
    // Content of these elements is not painted where it stands, so tiles inserted beside it would
    // be of no use there. The walk ends at the document node, which is not an element.
    for (QDomNode node = element.parentNode(); node.isElement(); node = node.parentNode()) {
        if (names.contains(SvgNames::localName(node.toElement().tagName())))
            return true;
    }
    return false;
}

// A pattern's attributes and content, with what it lacks taken through href.
struct Pattern
{
    // A key is present when some pattern in the chain has the attribute, even with an empty value.
    QHash<QString, QString> attributes;
    QDomElement content; //!< the pattern in the chain that holds content

    QString value(const char *name) const { return attributes.value(QLatin1String(name)); }
};

Pattern resolve(const QDomElement &pattern, const ClipGeometry::Lookup &byId)
{
    static const char *const names[] = {"x", "y", "width", "height", "patternUnits", "patternContentUnits",
                                        "patternTransform", "viewBox", "preserveAspectRatio", "overflow"};
    Pattern resolved;
    QDomElement e = pattern;
    // The nearest pattern wins: if one with width 4 refers to one with width 8 and height 6, the
    // result is width 4 and height 6. The depth limit ends reference loops that do not pass
    // through the starting pattern; the test against it below ends those that do.
    for (int depth = 0; depth < 8 && !e.isNull(); ++depth) {
        for (const char *name : names) {
            const QString key = QLatin1String(name);
            if (!resolved.attributes.contains(key) && e.hasAttribute(key))
                resolved.attributes.insert(key, e.attribute(key));
        }
        // Child elements count as content, but text or comments alone do not, so such a pattern
        // still takes its content from further along the chain.
        if (resolved.content.isNull() && !e.firstChildElement().isNull())
            resolved.content = e;
        const QDomElement next = byId(ClipGeometry::reference(e));
        e = !next.isNull() && SvgNames::localName(next.tagName()) == SvgNames::PatternTag && next != pattern ? next : QDomElement();
    }
    return resolved;
}

// Attributes of a pattern element that place its tiles; the others style its content.
bool placesTiles(const QString &name)
{
    // These are worked into the tile positions and transforms by lower(), so the content group
    // must not carry them again; a copied id would also be repeated in the tiles.
    static const QStringList names = {SvgNames::IdAttribute, QStringLiteral("x"), QStringLiteral("y"),
                                      SvgNames::WidthAttribute, SvgNames::HeightAttribute,
                                      QStringLiteral("patternUnits"), QStringLiteral("patternContentUnits"),
                                      QStringLiteral("patternTransform"), SvgNames::ViewBoxAttribute,
                                      QStringLiteral("preserveAspectRatio"), QStringLiteral("overflow"),
                                      SvgNames::XlinkHrefAttribute, SvgNames::HrefAttribute};
    return names.contains(name);
}

// Geometry attributes a shape's clip copy keeps.
bool shapesGeometry(const QString &name)
{
    // The transform is left out on purpose: lower() puts it on the group that uses the clip, and
    // having it here as well would apply it twice.
    static const QStringList names = {QStringLiteral("x"),  QStringLiteral("y"),  SvgNames::WidthAttribute,
                                      SvgNames::HeightAttribute, QStringLiteral("rx"), QStringLiteral("ry"),
                                      QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("r"),
                                      SvgNames::PathDataAttribute, QStringLiteral("points")};
    return names.contains(name);
}


// \a path as path data, in the numbers of its own space.
QString pathDataOf(const QPainterPath &path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // QPainterPath keeps a cubic as three elements in a row: the first control point, the
        // second and the end point. They are written as one C command and the two extra elements
        // are skipped.
        if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(e.x, 0, 'g', 9).arg(e.y, 0, 'g', 9)
                     .arg(c2.x, 0, 'g', 9).arg(c2.y, 0, 'g', 9)
                     .arg(end.x, 0, 'g', 9).arg(end.y, 0, 'g', 9);
            i += 2;
            continue;
        }
        d += QStringLiteral("%1%2 %3")
                 .arg(e.type == QPainterPath::MoveToElement ? QLatin1Char('M') : QLatin1Char('L'))
                 .arg(e.x, 0, 'g', 9)
                 .arg(e.y, 0, 'g', 9);
    }
    return d;
}

// Dash periods a pattern stroke's outline may hold.
constexpr double MaxDashPeriods = 4096;

double lengthNumber(QString text, double fallback)
{
    // Other units and percentages do not parse as a number, so they give the fallback.
    text = text.trimmed();
    if (text.endsWith(QLatin1String("px")))
        text.chop(2);
    return number(text, fallback);
}

// The region \a shape's stroke covers in its own user space, as its stroke properties draw it.
bool strokeRegion(const QDomElement &shape, QPainterPath *region)
{
    QPainterPath outline;
    // False tells lower() to leave the shape alone, while true with an empty region means that the
    // stroke paints nothing and may be removed.
    if (!ClipGeometry::shapeOutline(shape, Qt::WindingFill, &outline))
        return false;
    const double width = lengthNumber(StyleDeclarations::inherited(shape, QStringLiteral("stroke-width")), 1);
    if (!(width > 0)) {
        *region = QPainterPath();
        return true;
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    const QString cap = StyleDeclarations::inherited(shape, QStringLiteral("stroke-linecap"));
    stroker.setCapStyle(cap == QLatin1String("round") ? Qt::RoundCap
                            : cap == QLatin1String("square") ? Qt::SquareCap : Qt::FlatCap);
    const QString join = StyleDeclarations::inherited(shape, QStringLiteral("stroke-linejoin"));
    // SvgMiterJoin turns into a bevel beyond the miter limit, as SVG asks, where Qt's plain
    // MiterJoin would cut the tip at the limit.
    stroker.setJoinStyle(join == QLatin1String("round") ? Qt::RoundJoin
                             : join == QLatin1String("bevel") ? Qt::BevelJoin : Qt::SvgMiterJoin);
    stroker.setMiterLimit(std::max(1.0, number(StyleDeclarations::inherited(shape, QStringLiteral("stroke-miterlimit")), 4)));
    const QString dashes = StyleDeclarations::inherited(shape, QStringLiteral("stroke-dasharray"));
    if (!dashes.isEmpty() && dashes != QLatin1String("none")) {
        QString list = dashes;
        list.replace(QLatin1Char(','), QLatin1Char(' '));
        QVector<qreal> pattern;
        double total = 0;
        for (const QString &item : list.simplified().split(QLatin1Char(' '))) {
            const double v = lengthNumber(item, -1);
            // A negative or unreadable dash length gives up on the outline, so the shape keeps its
            // stroke paint.
            if (v < 0)
                return false;
            // QPainterPathStroker measures dashes in stroke widths: with width 2, the list "6 4"
            // becomes 3 and 2. The offset below is divided in the same way.
            pattern.append(v / width);
            total += v;
        }
        // Dashes and gaps must pair up, so an odd list is repeated: "5 3 2" is used as 5 3 2 5 3
        // 2.
        if (pattern.size() % 2)
            pattern += pattern;
        if (total > 0 && outline.length() / total > MaxDashPeriods)
            return false; // too many dashes to outline: left as it was
        // A list that adds up to zero leaves the line solid.
        if (total > 0) {
            stroker.setDashPattern(pattern);
            stroker.setDashOffset(lengthNumber(StyleDeclarations::inherited(shape, QStringLiteral("stroke-dashoffset")), 0) / width);
        }
    }
    *region = stroker.createStroke(outline);
    return true;
}
bool stroked(const QDomElement &element)
{
    // The paint alone decides; width and opacity of the stroke are not looked at.
    const QString stroke = StyleDeclarations::inherited(element, QStringLiteral("stroke"));
    return !stroke.isEmpty() && stroke != QLatin1String("none");
}

// Whether a text may be filled with \a pattern: its tiles and content in user space, as no text has a box here.
bool fillsText(const Pattern &pattern)
{
    // An absent patternUnits means the bounding box and so fails. A valid view box lets
    // patternContentUnits be anything, as lower() ignores that attribute when there is one.
    return pattern.value("patternUnits").trimmed() == QLatin1String("userSpaceOnUse")
        && (pattern.value("patternContentUnits").trimmed() != QLatin1String("objectBoundingBox")
            || !viewBoxOf(pattern.value("viewBox")).isEmpty());
}

// Text properties a copy of a text in a mask takes from where the text stands.
const QStringList &textProperties()
{
    // The copy is placed in defs, away from the ancestors that gave the text these values, so
    // lower() writes them onto it.
    static const QStringList names = {QStringLiteral("font-family"), QStringLiteral("font-size"),
                                      QStringLiteral("font-weight"), QStringLiteral("font-style"),
                                      QStringLiteral("font-variant"), QStringLiteral("text-anchor"),
                                      QStringLiteral("letter-spacing"), QStringLiteral("word-spacing"),
                                      QStringLiteral("dominant-baseline"), QStringLiteral("font")};
    return names;
}

} // namespace

QString PatternLowering::unsupportedReason(const QDomElement &element, const QString &paint,
                                           const std::function<QDomElement(const QString &id)> &lookup)
{
    // This reads the element's own value, while lower() also follows a paint inherited from a
    // parent.
    const QString value = StyleDeclarations::property(element, paint);
    if (!value.startsWith(QLatin1String("url(")))
        return QString();
    const QDomElement target = lookup(ClipGeometry::urlReference(value));
    if (target.isNull() || SvgNames::localName(target.tagName()) != SvgNames::PatternTag)
        return QString();
    const QString local = SvgNames::localName(element.tagName());
    if (local == QLatin1String("text") && paint == QLatin1String("fill")) {
        // lower() skips such a text for the same reason, so the two must be changed together.
        if (stroked(element))
            return QStringLiteral("pattern fills of stroked text are not drawn");
        return fillsText(resolve(target, lookup))
            ? QString()
            : QStringLiteral("pattern fills of text are drawn only in patternUnits userSpaceOnUse");
    }
    if (local == QLatin1String("text") || local == QLatin1String("tspan") || local == QLatin1String("textPath"))
        return paint == QLatin1String("fill") ? QStringLiteral("pattern fills of text are drawn only on the text element")
                                              : QStringLiteral("pattern strokes of text are not drawn");
    return QString();
}

bool PatternLowering::mayLower(const QByteArray &frame)
{
    // The second test finds prefixed tags such as svg:pattern. A match inside other text merely
    // costs a parse.
    return frame.contains("<pattern") || frame.contains(":pattern");
}

QByteArray PatternLowering::lower(const QByteArray &frame)
{
    if (!mayLower(frame))
        return frame;
    QDomDocument dom;
    if (!QtCompat::setContent(dom, frame, false))
        return frame;
    // The list is taken before the tree is edited, so groups, clips and tile copies added below
    // are not visited themselves.
    const QVector<QDomElement> elements = TreeWalker::elements(dom.documentElement());
    const QHash<QString, QDomElement> byId = TreeWalker::idIndex(elements);
    const ClipGeometry::Lookup lookup = [&byId](const QString &id) { return byId.value(id); };
    const QVector<double> rootBox = viewBoxOf(dom.documentElement().attribute(SvgNames::ViewBoxAttribute));
    // Percentages in user space are measured against this size, with 100 by 100 standing in when
    // the root has no valid view box.
    const QSizeF viewport = rootBox.isEmpty() ? QSizeF(100, 100) : QSizeF(rootBox.at(2), rootBox.at(3));

    static const QStringList shapes = {QStringLiteral("rect"),    QStringLiteral("circle"),
                                       QStringLiteral("ellipse"), QStringLiteral("path"),
                                       QStringLiteral("polygon"), QStringLiteral("polyline")};
    // This also numbers the generated ids. It goes up once per paint, so the fill and stroke of
    // one shape get different clips, and it goes back down when a paint is restored before its ids
    // were used.
    int lowered = 0;
    int frameTiles = 0;
    int clips = 0; // clip sites the frame gets
    int masks = 0; // masks of text fills the frame gets
    QDomElement defs;
    for (const QDomElement &shape : elements) {
        const bool isText = SvgNames::localName(shape.tagName()) == QLatin1String("text");
        if ((!isText && !shapes.contains(SvgNames::localName(shape.tagName()))) || insideDefinition(shape))
            continue;
        for (const QString &paintName : {SvgNames::FillProperty, SvgNames::StrokeProperty}) {
            const bool isStroke = paintName == SvgNames::StrokeProperty;
            if (isText && (isStroke || masks >= MaxTextMasks))
                continue;
            // An inherited paint counts too; it is later overridden on this shape alone, so its
            // siblings keep theirs.
            const QString fill = StyleDeclarations::inherited(shape, paintName);
            if (!fill.startsWith(QLatin1String("url(")))
                continue;
            const QDomElement target = byId.value(ClipGeometry::urlReference(fill));
            if (target.isNull() || SvgNames::localName(target.tagName()) != SvgNames::PatternTag)
                continue;
            QRectF box;
            // The box has to be in the shape's own user space, because the group with the tiles
            // carries the shape's transform itself.
            QDomElement bare = shape.cloneNode(false).toElement();
            bare.removeAttribute(SvgNames::TransformAttribute);
            if (isText) {
                // No box: the tiles cover the view box as the text's own space sees it.
                if (!fillsText(resolve(target, lookup)) || rootBox.isEmpty() || stroked(shape))
                    continue;
                // Transforms are multiplied from the text outwards and stop before the root. A
                // text with translate(10 0) in a view box of 0 0 100 50 gets the box -10 0 100 50,
                // which is the view box seen from its own space.
                QTransform toRoot;
                for (QDomNode node = shape; node.isElement() && node != dom.documentElement(); node = node.parentNode())
                    toRoot = toRoot * ClipGeometry::transformOf(node.toElement());
                if (!toRoot.isInvertible())
                    continue;
                box = toRoot.inverted().mapRect(QRectF(rootBox.at(0), rootBox.at(1), rootBox.at(2), rootBox.at(3)));
            } else if (!ClipGeometry::boundingBox(bare, lookup, &box)) {
                continue;
            }
            QPainterPath strokeArea;
            if (isStroke && !strokeRegion(shape, &strokeArea))
                continue;
            // The two boxes serve different ends: box measures the pattern's units, paintedBox is
            // the area to cover, which for a stroke reaches beyond the geometry.
            const QRectF paintedBox = isStroke ? strokeArea.boundingRect() : box;
            const Pattern pattern = resolve(target, lookup);
            const bool inBox = pattern.value("patternUnits").trimmed() != QLatin1String("userSpaceOnUse");
            const double x = tileLength(pattern.value("x"), inBox, box.x(), box.width(), viewport.width(), 0);
            const double y = tileLength(pattern.value("y"), inBox, box.y(), box.height(), viewport.height(), 0);
            const double w = tileLength(pattern.value("width"), inBox, 0, box.width(), viewport.width(), 0);
            const double h = tileLength(pattern.value("height"), inBox, 0, box.height(), viewport.height(), 0);
            ++lowered;
            // From here the pattern counts as dealt with: when it has no size or content, the
            // shape ends up with no paint at all.
            setProperty(shape, paintName, QStringLiteral("none"));
            if (!(w > 0) || !(h > 0) || pattern.content.isNull() || box.isEmpty() || paintedBox.isEmpty())
                continue; // nothing to fill with
            const QTransform patternTransform = RendererReading::readTransformList(pattern.value("patternTransform"));
            if (!patternTransform.isInvertible())
                continue;
            // The tile grid is upright in the pattern's space, so the painted area is taken back
            // into it. Under a rotation this is the bounding rectangle of the turned area, and
            // tiles outside the shape are clipped away.
            const QRectF cover = patternTransform.inverted().mapRect(paintedBox);
            // Indices run from i0 up to but not including i1. An area from 0 to 8 with w 4 and x 1
            // gives floor(-0.25) = -1 and ceil(1.75) = 2, so three tiles at -3, 1 and 5.
            const double i0 = std::floor((cover.left() - x) / w), i1 = std::ceil((cover.right() - x) / w);
            const double j0 = std::floor((cover.top() - y) / h), j1 = std::ceil((cover.bottom() - y) / h);
            const double tiles = std::max(1.0, i1 - i0) * std::max(1.0, j1 - j0);
            // The count stays a double until it has passed this test, since a tiny tile could give
            // a number too large for an int. The negated comparison also rejects NaN.
            if (!(tiles <= MaxTiles) || frameTiles + tiles > MaxFrameTiles || clips >= MaxClips) {
                // The value read earlier is written back as an attribute on the shape, even if it
                // came from its style or a parent.
                setProperty(shape, paintName, fill); // left as it was
                --lowered;
                continue;
            }
            frameTiles += int(tiles);

            // A view box takes precedence over patternContentUnits. Bounding box units need a
            // scale but no shift, because the tile's own translation supplies the position.
            QTransform content;
            const QVector<double> viewBox = viewBoxOf(pattern.value("viewBox"));
            if (!viewBox.isEmpty())
                content = viewBoxTransform(viewBox, pattern.value("preserveAspectRatio"), w, h);
            else if (pattern.value("patternContentUnits").trimmed() == QLatin1String("objectBoundingBox"))
                content = QTransform::fromScale(box.width(), box.height());
            // Whether the content stays inside its tile (no cut needed).
            bool inside = true;
            for (QDomElement child = pattern.content.firstChildElement(); !child.isNull() && inside;
                 child = child.nextSiblingElement()) {
                QRectF childBox;
                const QString stroke = StyleDeclarations::inherited(child, QStringLiteral("stroke"));
                // The measured box does not account for a stroke, so stroked content is treated as
                // reaching outside, as is a child that cannot be measured. A circle at 2 2 with
                // radius 1 spans 1 to 3 and stays inside a 4 by 4 tile.
                inside = ClipGeometry::boundingBox(child, lookup, &childBox) && (stroke.isEmpty() || stroke == QLatin1String("none"));
                const QRectF mapped = content.mapRect(childBox);
                inside = inside && mapped.left() >= -1e-9 && mapped.top() >= -1e-9 && mapped.right() <= w + 1e-9
                    && mapped.bottom() <= h + 1e-9;
            }
            const QString overflow = pattern.value("overflow").trimmed();
            // The extra 1 is the shape's own clip. With 20 clips used, 3 tiles reach 24 and are
            // cut, while 4 would reach 25, so they are drawn uncut.
            const bool cutTiles = !inside && overflow != QLatin1String("visible") && clips + tiles + 1 <= MaxClips;
            clips += (cutTiles ? int(tiles) : 0) + (isText ? 0 : 1);
            masks += isText ? 1 : 0;

            // One defs element serves the whole frame and is made when the first group needs it.
            if (defs.isNull()) {
                defs = dom.createElement(SvgNames::DefsTag);
                dom.documentElement().insertBefore(defs, dom.documentElement().firstChild());
            }
            const QString shapeClipId = QStringLiteral("tinysvg-pattern-shape-%1").arg(lowered);
            QDomElement shapeClip = dom.createElement(isText ? SvgNames::MaskTag : SvgNames::ClipPathTag);
            shapeClip.setAttribute(SvgNames::IdAttribute, shapeClipId);
            QDomElement outline;
            // The mask area is given outright in user space, as the default area depends on the
            // text's bounding box, which is not known here.
            if (isText) {
                // The text in white, with what it inherits where it stands, as a mask of the tiles.
                shapeClip.setAttribute(QStringLiteral("maskUnits"), QStringLiteral("userSpaceOnUse"));
                shapeClip.setAttribute(QStringLiteral("x"), QString::number(box.x(), 'g', 12));
                shapeClip.setAttribute(QStringLiteral("y"), QString::number(box.y(), 'g', 12));
                shapeClip.setAttribute(SvgNames::WidthAttribute, QString::number(box.width(), 'g', 12));
                shapeClip.setAttribute(SvgNames::HeightAttribute, QString::number(box.height(), 'g', 12));
                outline = shape.cloneNode(true).toElement();
                stripIds(outline);
                for (const QString &name : textProperties()) {
                    const QString value = StyleDeclarations::inherited(shape, name);
                    if (!value.isEmpty() && StyleDeclarations::property(shape, name).isEmpty())
                        outline.setAttribute(name, value);
                }
                // The group of tiles takes over the transform and opacity, so leaving them on the
                // copy would apply them twice.
                for (const char *name : {"transform", "opacity", "mask", "clip-path", "filter"})
                    removeProperty(outline, QLatin1String(name));
                for (TreeWalker walk(outline); !walk.atEnd(); walk.next()) {
                    if (!walk.node().isElement())
                        continue;
                    QDomElement part = walk.node().toElement();
                    // White lets the tiles through a mask in full. Parts that name their own fill
                    // must be changed too; the rest inherit white from the outline.
                    if (part == outline || !StyleDeclarations::property(part, QStringLiteral("fill")).isEmpty())
                        setProperty(part, QStringLiteral("fill"), QStringLiteral("#fff"));
                    for (const char *name : {"fill-opacity", "stroke"})
                        removeProperty(part, QLatin1String(name));
                }
                // This follows the loop because the loop removes stroke from the outline as well.
                // It keeps a stroke set on the root from reaching the copy.
                outline.setAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
            } else if (isStroke) {
                outline = dom.createElement(QStringLiteral("path"));
                outline.setAttribute(SvgNames::PathDataAttribute, pathDataOf(strokeArea));
                // A stroke outline can overlap itself at joins and crossings, where the even-odd
                // rule would leave holes.
                outline.setAttribute(QStringLiteral("clip-rule"), QStringLiteral("nonzero"));
            } else {
                outline = dom.createElement(shape.tagName());
                const QDomNamedNodeMap attributes = shape.attributes();
                for (int a = 0; a < attributes.size(); ++a) {
                    const QString name = attributes.item(a).nodeName();
                    if (shapesGeometry(name))
                        outline.setAttribute(name, attributes.item(a).nodeValue());
                }
                const QString fillRule = StyleDeclarations::inherited(shape, QStringLiteral("fill-rule"));
                // A clip shape is filled by clip-rule, so the shape's fill-rule is carried over:
                // an even-odd star keeps its hollow centre.
                if (!fillRule.isEmpty())
                    outline.setAttribute(QStringLiteral("clip-rule"), fillRule);
            }
            shapeClip.appendChild(outline);
            defs.appendChild(shapeClip);
            QString tileClipId;
            if (cutTiles) {
                tileClipId = QStringLiteral("tinysvg-pattern-tile-%1").arg(lowered);
                QDomElement tileClip = dom.createElement(SvgNames::ClipPathTag);
                tileClip.setAttribute(SvgNames::IdAttribute, tileClipId);
                // The rectangle starts at 0 0 because the clip is used on the translated tile
                // group, whose origin is the tile's corner. One definition therefore fits all the
                // tiles.
                QDomElement rect = dom.createElement(QStringLiteral("rect"));
                rect.setAttribute(SvgNames::WidthAttribute, QString::number(w, 'g', 12));
                rect.setAttribute(SvgNames::HeightAttribute, QString::number(h, 'g', 12));
                tileClip.appendChild(rect);
                defs.appendChild(tileClip);
            }

            // The content with SVG's initial values, then the pattern's own presentation attributes.
            QDomElement tileContent = dom.createElement(SvgNames::GroupTag);
            // The tiles are inserted among the shape's siblings and would inherit from its
            // parents. Without these values, a circle with no fill of its own would turn red
            // inside a group with fill="red".
            static const char *const initial[][2] = {
                {"fill", "#000000"},        {"fill-opacity", "1"},        {"fill-rule", "nonzero"},
                {"stroke", "none"},         {"stroke-width", "1"},        {"stroke-opacity", "1"},
                {"stroke-linecap", "butt"}, {"stroke-linejoin", "miter"}, {"stroke-dashoffset", "0"}};
            for (const auto &property : initial)
                tileContent.setAttribute(QLatin1String(property[0]), QLatin1String(property[1]));
            // These come after the initial values so that they replace them.
            const QDomNamedNodeMap own = target.attributes();
            for (int a = 0; a < own.size(); ++a) {
                if (!placesTiles(own.item(a).nodeName()))
                    tileContent.setAttribute(own.item(a).nodeName(), own.item(a).nodeValue());
            }
            if (!content.isIdentity())
                tileContent.setAttribute(SvgNames::TransformAttribute, matrixText(content));
            for (QDomNode child = pattern.content.firstChild(); !child.isNull(); child = child.nextSibling()) {
                QDomNode copy = child.cloneNode(true);
                if (copy.isElement())
                    stripIds(copy.toElement());
                tileContent.appendChild(copy);
            }

            // The groups nest in a fixed order: shape transform and clip, then pattern transform,
            // then tile translation, then content. With the clip outermost, the pattern transform
            // cannot distort the shape's outline.
            QDomElement paint = dom.createElement(SvgNames::GroupTag);
            const QString shapeTransform = shape.attribute(SvgNames::TransformAttribute).trimmed();
            if (!shapeTransform.isEmpty())
                paint.setAttribute(SvgNames::TransformAttribute, shapeTransform);
            paint.setAttribute(isText ? QStringLiteral("mask") : QStringLiteral("clip-path"),
                               QStringLiteral("url(#%1)").arg(shapeClipId));
            // The group is a sibling of the shape and does not share its opacity, so it is worked
            // out here: opacity 0.5 with fill-opacity 0.5 gives 0.25. Opacity itself is not
            // inherited in SVG, hence the lookup on the shape alone.
            const double opacity = number(StyleDeclarations::property(shape, QStringLiteral("opacity")), 1)
                * number(StyleDeclarations::inherited(shape, isStroke ? QStringLiteral("stroke-opacity")
                                                   : QStringLiteral("fill-opacity")), 1);
            if (opacity < 1)
                paint.setAttribute(QStringLiteral("opacity"), QString::number(std::max(0.0, opacity), 'g', 6));
            QDomElement space = dom.createElement(SvgNames::GroupTag);
            if (!patternTransform.isIdentity())
                space.setAttribute(SvgNames::TransformAttribute, matrixText(patternTransform));
            // When i1 and j1 lie above i0 and j0, these bounds are just the indices found above.
            // Tiles are written row by row, so where uncut content overlaps, later tiles lie on
            // top.
            for (double j = std::min(j0, j1 - 1); j < std::max(j1, j0 + 1); ++j) {
                for (double i = std::min(i0, i1 - 1); i < std::max(i1, i0 + 1); ++i) {
                    QDomElement tile = dom.createElement(SvgNames::GroupTag);
                    tile.setAttribute(SvgNames::TransformAttribute, QStringLiteral("translate(%1 %2)")
                                                                        .arg(x + i * w, 0, 'g', 12)
                                                                        .arg(y + j * h, 0, 'g', 12));
                    if (cutTiles)
                        tile.setAttribute(QStringLiteral("clip-path"), QStringLiteral("url(#%1)").arg(tileClipId));
                    // A DOM node has a single parent, so appending tileContent itself would move
                    // it from tile to tile.
                    tile.appendChild(tileContent.cloneNode(true));
                    space.appendChild(tile);
                }
            }
            paint.appendChild(space);
            if (isStroke)
                shape.parentNode().insertAfter(paint, shape); // a stroke lies over the fill
            else
                shape.parentNode().insertBefore(paint, shape);
        }
    }
    // The original bytes are returned even if a paint was removed and restored in the tree.
    if (lowered == 0)
        return frame;
    // An indent of -1 adds no whitespace, which could otherwise show up inside text elements.
    return dom.toByteArray(-1);
}
