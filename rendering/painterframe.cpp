/*
 * Turns a DOM into a flat array of nodes and replays it with QPainter calls. build() walks the
 * elements once, depth first, and gives null at the first thing it cannot model. Later setValue(),
 * setTime() and setTagName() update nodes and animations in place, without going back to the DOM;
 * the first two also keep the refusals that drawable() reads. draw() maps the view box onto the
 * bounds and passes the inherited properties down through drawNode() to drawShape(). Node order is
 * fixed by build(): subtrees are walked by their end indices, and places and animations are held
 * as indices too.
 */
#include "rendering/painterframe.h"

#include "document/clockvalue.h"
#include "document/rendererreading.h"

#include <QDomDocument>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Attribute = PainterNode::Attribute;
using Kind = PainterNode::Kind;
using Paint = PainterNode::Paint;

// Elements the renderer draws nothing of, with all they contain.
bool drawsNothing(const QString &tag)
{
    // animateTransform is not among them, as build() reads it itself.
    return tag == QLatin1String("defs") || tag == QLatin1String("title") || tag == QLatin1String("desc")
        || tag == QLatin1String("metadata") || tag == QLatin1String("animate") || tag == QLatin1String("set")
        || tag == QLatin1String("animateMotion");
}

// Elements of other vocabularies (test metadata, say) with nothing but such
// elements inside: the renderer draws what it knows inside unknown
// elements, and here there is nothing it knows.
bool foreignOnly(const QDomElement &element)
{
    // One element without a prefix anywhere below turns the answer to false; build() then finds no
    // kind for the prefixed tag and declines.
    if (!element.tagName().contains(QLatin1Char(':')))
        return false;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!foreignOnly(child))
            return false;
    }
    return true;
}

// The declarations of a style attribute, or false when it holds more than plain ones.
bool readStyle(const QString &style, QVector<QPair<QString, QString>> &declarations)
{
    // The split below knows nothing but semicolons and colons, so !important, comments and
    // functions such as rgb() or url(), which may hold either sign, are turned down first.
    if (style.contains(QLatin1Char('!')) || style.contains(QLatin1String("/*")) || style.contains(QLatin1Char('(')))
        return false;
    for (const QString &declaration : style.split(QLatin1Char(';'))) {
        // A closing semicolon leaves an empty piece: "fill:red;" splits into "fill:red" and "".
        if (declaration.trimmed().isEmpty())
            continue;
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return false;
        declarations.append({declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

// What a node hands down to its children: the properties as inherited, and
// the painter opacity its group opacities multiply to.
struct PainterFrame::State
{
    QColor color = Qt::black;
    Paint fill;
    Paint stroke;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double strokeWidth = 1;
    double miterLimit = 4;
    double dashOffset = 0;
    double opacity = 1;
    Qt::FillRule fillRule = Qt::WindingFill;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::SvgMiterJoin;
    // Borrowed from the node that set it, null for a solid line; it holds as long as m_nodes is
    // not changed while drawing.
    const QVector<double> *dashArray = nullptr;
    bool visible = true;
};

PainterFrame::PainterFrame() = default;
PainterFrame::~PainterFrame() = default;

// Reads the DOM in one recursive pass, matching places and ending animations to elements as they
// are met. The caller owns the result; when anything is declined the half-built frame is freed and
// null returned.
std::unique_ptr<PainterFrame> PainterFrame::build(const QDomDocument &dom, const QVector<Place> &places,
                                                 bool rendererTransforms, const QVector<QDomNode> &ending)
{
    const QDomElement root = dom.documentElement();
    if (root.tagName() != QLatin1String("svg"))
        return nullptr;
    std::unique_ptr<PainterFrame> frame(new PainterFrame);
    frame->m_places.resize(places.size());
    frame->m_ending.fill(-1, ending.size());

    // Depth first, in document order; false declines the whole frame.
    std::function<bool(const QDomElement &, Kind)> add = [&](const QDomElement &element, Kind kind) {
        // Kept as an index, not a reference: adding children grows m_nodes, which may move the
        // nodes. back() means this node just until the first child is added.
        const int index = int(frame->m_nodes.size());
        frame->m_nodes.emplace_back();
        // The kind has to be set before any attribute is applied, as apply() picks the geometry
        // slot by it: rx goes to slot 4 of a rect but to slot 2 of an ellipse.
        frame->m_nodes.back().kind = kind;
        QVector<QPair<QString, QString>> style;
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.size(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            const QString name = attribute.name();
            if (kind == Kind::Root) {
                if (name == QLatin1String("viewBox")) {
                    const QChar *s = attribute.value().constData();
                    const QVector<double> box = RendererReading::readNumberList(s);
                    // The list reader moves the pointer on, so anything but the end of the text
                    // here is a leftover: "0 0 24 24 x" is declined, and so is "0 0 0 24", whose
                    // width could not be scaled to the bounds.
                    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0) || !s->isNull())
                        return false;
                    frame->m_viewBox = QRectF(box.at(0), box.at(1), box.at(2), box.at(3));
                    continue;
                }
                // The bounds given to draw() place and size the picture, so the root's own
                // position and size are passed over.
                if (name == QLatin1String("x") || name == QLatin1String("y") || name == QLatin1String("width")
                    || name == QLatin1String("height"))
                    continue;
                if (name == QLatin1String("transform") || name == QLatin1String("display")
                    || name == QLatin1String("visibility"))
                    return false;
            }
            if (name == QLatin1String("style")) {
                if (!readStyle(attribute.value(), style))
                    return false;
                continue;
            }
            if (name.startsWith(QLatin1String("xmlns")) || name == QLatin1String("class")
                || name.startsWith(QLatin1String("data-")))
                continue;
            Attribute read;
            if (!PainterNode::attributeNamed(name, read) || !frame->m_nodes.back().apply(read, attribute.value()))
                return false;
        }
        // Which of a declaration and an attribute of the same property wins
        // differs between Qt 5's renderer (the attribute) and Qt 6's.
        for (const auto &declaration : qAsConst(style)) {
            Attribute read;
            // fill="red" with style="fill:blue" declines, while style="fill:blue" alone is applied
            // like an attribute.
            if (!PainterNode::attributeNamed(declaration.first, read) || PainterNode::isGeometry(read)
                || read == Attribute::Transform || element.hasAttribute(declaration.first)
                || !frame->m_nodes.back().apply(read, declaration.second))
                return false;
        }
        // Several places may sit on one element. A place with a null element matches nothing here,
        // keeps node -1, and setValue() then ignores it.
        for (int p = 0; p < places.size(); ++p) {
            if (places.at(p).element != element)
                continue;
            Attribute animated;
            // viewBox is not in the name table, so a place that animates it is declined here as
            // well.
            if (!PainterNode::attributeNamed(places.at(p).attribute, animated) || animated == Attribute::Ignored
                || (kind == Kind::Root && PainterNode::isGeometry(animated)))
                return false;
            for (const auto &declaration : qAsConst(style)) {
                // setValue() would write over what the declaration gave the node, and which of the
                // two should win is the question already declined above.
                if (declaration.first == places.at(p).attribute)
                    return false;
            }
            frame->m_places[p].node = index;
            frame->m_places[p].attribute = animated;
            // Starts from the text just applied, so a first setValue() with the same value costs
            // nothing. A missing attribute gives a null string, which is also setValue()'s mark
            // for absent.
            frame->m_places[p].text = element.attribute(places.at(p).attribute);
        }
        // Sizes are checked once more after all attributes are read, because a size that was never
        // given did not go through apply().
        if (!frame->m_nodes.back().sizesKnown())
            return false;
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!child.isElement())
                continue;
            const QDomElement childElement = child.toElement();
            const QString tag = childElement.tagName();
            // Skipped elements get no node, so a place inside them stays at -1 and its values have
            // no effect.
            if (drawsNothing(tag) || foreignOnly(childElement))
                continue;
            if (tag == QLatin1String("animateTransform")) {
                PainterRendererTransform animation;
                if (!rendererTransforms || kind == Kind::Root || !animation.read(childElement))
                    return false;
                // Its attributes are the source's: none is written per frame.
                for (const Place &place : places) {
                    if (place.element == childElement)
                        return false;
                }
                // m_rendererTransforms and m_retired grow in step, so one index serves both. The
                // node lists its animations in document order, on which drawNode() relies to find
                // the last one that replaces.
                const int added = int(frame->m_rendererTransforms.size());
                const int endingIndex = ending.indexOf(childElement);
                if (endingIndex >= 0)
                    frame->m_ending[endingIndex] = added;
                frame->m_nodes[index].rendererTransforms.append(added);
                frame->m_rendererTransforms.push_back(animation);
                frame->m_retired.append(false);
                continue;
            }
            Kind childKind;
            if (!PainterNode::kindOf(tag, childKind))
                return false;
            // Shapes hold no content the renderer draws.
            if (kind != Kind::Root && kind != Kind::Group)
                return false;
            if (!add(childElement, childKind))
                return false;
        }
        // One past the last descendant. For a root holding a group with a rect, then a circle, the
        // nodes are 0 to 3 and the ends 4, 3, 3 and 4: from child 1 the walk jumps to 3, the
        // circle, and stops at 4.
        frame->m_nodes[index].end = int(frame->m_nodes.size());
        return true;
    };
    if (!add(root, Kind::Root))
        return nullptr;
    // Every ending animation is one of the transforms read.
    if (frame->m_ending.contains(-1))
        return nullptr;
    return frame;
}

// Reads the new text into the place's node and keeps m_refused equal to the number of places whose
// last text was refused.
void PainterFrame::setValue(int place, const QString &value)
{
    PlaceState &state = m_places[place];
    // Qt compares a null and an empty string as equal, so the null test is needed to tell an
    // absent attribute from an empty one.
    if (state.node < 0 || (state.text == value && state.text.isNull() == value.isNull()))
        return;
    state.text = value;
    const bool refused = !m_nodes[size_t(state.node)].apply(state.attribute, value);
    // Counts changes of state, not calls: a stroke width of "3em" and then "4em" leaves the count
    // at 1, and "4" takes it back to 0.
    if (refused != state.refused) {
        state.refused = refused;
        m_refused += refused ? 1 : -1;
    }
}

void PainterFrame::setTime(int time)
{
    m_timeRefused = false;
    // The call stands left of the || so that later animations still get their time after one has
    // refused it.
    for (PainterRendererTransform &animation : m_rendererTransforms)
        m_timeRefused = !animation.setTime(time) || m_timeRefused;
}

// Not final: giving the tag animateTransform back makes the animation count again. An index
// outside the list is ignored.
void PainterFrame::setTagName(int animation, const QString &tag)
{
    const int index = m_ending.value(animation, -1);
    if (index >= 0)
        m_retired[index] = tag != QLatin1String("animateTransform");
}

bool PainterFrame::layersOpacity() const
{
    if (std::none_of(m_nodes.cbegin(), m_nodes.cend(), [](const PainterNode &node) { return node.opacity < 1; }))
        return false;
    bool layers = false;
    // The walk starts with the initial paints, a black fill and no stroke.
    paintsOf(0, true, false, layers);
    return layers;
}

// Sums the paints below a node and sets layers where a partly transparent node has two or more. A
// filled rect and a stroked line in a group of opacity 0.5 give 1 + 1, so the group needs a layer.
int PainterFrame::paintsOf(int index, bool filled, bool stroked, bool &layers) const
{
    // As the compositor counts them: a fill or a stroke not none, whatever
    // else hides it (display, visibility, a zero width).
    const PainterNode &node = m_nodes[size_t(index)];
    if (node.fill.kind != Paint::Unset)
        filled = node.fill.kind != Paint::None;
    if (node.stroke.kind != Paint::Unset)
        stroked = node.stroke.kind != Paint::None;
    int paints = 0;
    if (node.kind == Kind::Root || node.kind == Kind::Group) {
        for (int child = index + 1; child < node.end; child = m_nodes[size_t(child)].end)
            paints += paintsOf(child, filled, stroked, layers);
    } else {
        // A line has no inside to fill, so its stroke alone counts.
        paints = int(stroked) + int(filled && node.kind != Kind::Line);
    }
    paints = std::min(paints, 2);
    // At opacity 0 both ways of drawing show nothing, so no layer is asked for.
    if (node.opacity < 1 && node.opacity > 0 && paints >= 2)
        layers = true;
    return paints;
}

bool PainterFrame::draw(QPainter *painter, const QRectF &bounds) const
{
    if (bounds.isEmpty() || !drawable())
        return false;
    // Without a view box, user space is the size of the bounds in whole numbers. Bounds of less
    // than a pixel may give an empty source, which is not scaled, as that would divide by zero.
    const QRectF source = m_viewBox.isNull()
        ? QRectF(0, 0, ClockValue::toInt(bounds.width()), ClockValue::toInt(bounds.height()))
        : m_viewBox;
    QTransform world = painter->worldTransform();
    if (source != bounds && !source.isEmpty()) {
        // The axes scale apart. A view box "4 0 24 24" in bounds at x 10 and 48 wide gives sx 2
        // and an offset of 10 - 4 * 2 = 2, so x 4 lands on 4 * 2 + 2 = 10.
        const double sx = bounds.width() / source.width();
        const double sy = bounds.height() / source.height();
        world = QTransform(sx, 0, 0, sy, bounds.x() - source.x() * sx, bounds.y() - source.y() * sy) * world;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    State state;
    state.fill.kind = Paint::Colour;
    state.fill.colour = Qt::black;
    // drawShape() sets the opacity outright, so the painter's own has to be part of the product
    // from the start.
    state.opacity = painter->opacity();
    drawNode(painter, 0, world, state);
    painter->restore();
    return true;
}

// The state comes by value: what a node sets reaches its descendants but not its siblings. Fields
// with a negative number, NaN or Unset were not given and leave the inherited value.
void PainterFrame::drawNode(QPainter *painter, int index, const QTransform &world, State state) const
{
    const PainterNode &node = m_nodes[size_t(index)];
    if (!node.displayed)
        return;
    // Visibility is inherited, and hides shapes only: a visible shape in a hidden group is drawn.
    if (node.visible >= 0)
        state.visible = node.visible;
    // currentColor stands for the colour where it is given, as the renderer resolves it.
    if (node.color.kind == Paint::Colour)
        state.color = node.color.colour;
    const auto resolve = [&state](const Paint &paint) {
        if (paint.kind != Paint::CurrentColour)
            return paint;
        Paint resolved;
        resolved.kind = Paint::Colour;
        resolved.colour = state.color;
        return resolved;
    };
    // The colour is fixed here, before it is handed down: under a group with color red and fill
    // currentColor, a child that sets color blue is still filled red.
    if (node.fill.kind != Paint::Unset)
        state.fill = resolve(node.fill);
    if (node.stroke.kind != Paint::Unset)
        state.stroke = resolve(node.stroke);
    if (node.fillOpacity >= 0)
        state.fillOpacity = node.fillOpacity;
    if (node.strokeOpacity >= 0)
        state.strokeOpacity = node.strokeOpacity;
    if (node.strokeWidth >= 0)
        state.strokeWidth = node.strokeWidth;
    if (node.miterLimit >= 0)
        state.miterLimit = node.miterLimit;
    // NaN is the mark here, as a negative offset is a valid one.
    if (!std::isnan(node.dashOffset))
        state.dashOffset = node.dashOffset;
    if (node.fillRule >= 0)
        state.fillRule = Qt::FillRule(node.fillRule);
    if (node.cap >= 0)
        state.cap = Qt::PenCapStyle(node.cap);
    if (node.join >= 0)
        state.join = Qt::PenJoinStyle(node.join);
    if (node.dashes >= 0)
        state.dashArray = node.dashes ? &node.dashArray : nullptr;
    state.opacity *= node.opacity;
    QTransform placed = node.transformed ? node.transform * world : world;
    if (!node.rendererTransforms.isEmpty()) {
        // The renderer applies its animations after the element's transform;
        // the last active one that replaces drops that transform and the
        // animations before it.
        int first = 0;
        // Searched from the end. With A adding, B replacing and C adding, first becomes 1 and the
        // result is C * B * world; if none replaces, first stays 0 and the element's transform is
        // kept.
        for (int i = int(node.rendererTransforms.size()) - 1; i >= 0; --i) {
            const PainterRendererTransform &animation = m_rendererTransforms[size_t(node.rendererTransforms.at(i))];
            if (animation.applies() && !animation.adds() && !m_retired.at(node.rendererTransforms.at(i))) {
                first = i;
                placed = world;
                break;
            }
        }
        for (int i = first; i < node.rendererTransforms.size(); ++i) {
            const PainterRendererTransform &animation = m_rendererTransforms[size_t(node.rendererTransforms.at(i))];
            if (animation.applies() && !m_retired.at(node.rendererTransforms.at(i)))
                placed = animation.matrix() * placed;
        }
    }
    // A transform that flattens the plane leaves nothing to rasterise.
    if (!placed.isInvertible())
        return;
    if (node.kind == Kind::Root || node.kind == Kind::Group) {
        for (int child = index + 1; child < node.end; child = m_nodes[size_t(child)].end)
            drawNode(painter, child, placed, state);
        return;
    }
    if (!state.visible)
        return;
    // Set outright, not combined with the last one, so nothing has to be undone between siblings.
    painter->setWorldTransform(placed);
    drawShape(painter, node, state);
}

// Fills first and strokes on top, each with its own opacity.
void PainterFrame::drawShape(QPainter *painter, const PainterNode &node, const State &state) const
{
    // The slots depend on the kind: x, y, width, height, rx, ry for a rect; centre and radius for
    // a circle; centre and two radii for an ellipse; both end points for a line.
    const double *g = node.geometry;
    if ((node.kind == Kind::Rect && !(g[2] > 0 && g[3] > 0)) || (node.kind == Kind::Circle && g[2] == 0))
        return;
    // Serves both the fill and the stroke with the pen and brush set at the time. Lines and
    // polylines need other calls for the two and are handled below.
    const auto command = [&]() {
        switch (node.kind) {
        case Kind::Rect: {
            const QRectF rect(g[0], g[1], g[2], g[3]);
            // A missing radius takes the other one, before either is cut to half its side. A 20 by
            // 10 rect with rx 4 gets ry 4, which makes 40 and 80 percent; with rx 8, ry is cut to
            // 5.
            double rx = node.rxSet ? g[4] : (node.rySet ? g[5] : 0);
            double ry = node.rySet ? g[5] : rx;
            rx = std::min(rx, g[2] / 2);
            ry = std::min(ry, g[3] / 2);
            // The renderer keeps the radii as whole percentages of the half sides.
            // (scaled as it scales them: a radius of half the side may give 99).
            const int px = int(rx * (100 / (g[2] / 2)));
            const int py = int(ry * (100 / (g[3] / 2)));
            if (px || py)
                painter->drawRoundedRect(rect, px, py, Qt::RelativeSize);
            else
                painter->drawRect(rect);
            break;
        }
        case Kind::Circle:
            painter->drawEllipse(QRectF(g[0] - g[2], g[1] - g[2], 2 * g[2], 2 * g[2]));
            break;
        case Kind::Ellipse:
            painter->drawEllipse(QRectF(g[0] - g[2], g[1] - g[3], 2 * g[2], 2 * g[3]));
            break;
        case Kind::Polygon:
            painter->drawPolygon(node.points, state.fillRule);
            break;
        case Kind::Path:
            // The rule may be inherited and may change from frame to frame, so the path gets it
            // when drawn; polygons take it as an argument.
            node.path.setFillRule(state.fillRule);
            painter->drawPath(node.path);
            break;
        default:
            break;
        }
    };
    // A pen of width 0 would draw a hairline in Qt, and the dashes below are divided by the width.
    const bool stroked = state.stroke.kind == Paint::Colour && state.strokeWidth > 0;
    if (state.fill.kind == Paint::Colour && node.kind != Kind::Line) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(state.fill.colour);
        painter->setOpacity(state.opacity * state.fillOpacity);
        // A polyline is filled as if closed, but its stroke below stays open.
        if (node.kind == Kind::Polyline)
            painter->drawPolygon(node.points, state.fillRule);
        else
            command();
    }
    if (!stroked)
        return;
    QPen pen(QBrush(state.stroke.colour), state.strokeWidth, Qt::SolidLine, state.cap, state.join);
    pen.setMiterLimit(state.miterLimit);
    if (state.dashArray) {
        QVector<qreal> pattern;
        pattern.reserve(state.dashArray->size());
        // QPen counts dashes in pen widths, not in user units: a dash of 6 at width 2 becomes 3.
        // The offset is converted the same way.
        for (const double dash : *state.dashArray)
            pattern.append(dash / state.strokeWidth);
        pen.setDashPattern(pattern);
        pen.setDashOffset(state.dashOffset / state.strokeWidth);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setOpacity(state.opacity * state.strokeOpacity);
    if (node.kind == Kind::Line)
        painter->drawLine(QLineF(g[0], g[1], g[2], g[3]));
    else if (node.kind == Kind::Polyline)
        painter->drawPolyline(node.points);
    else
        command();
}
