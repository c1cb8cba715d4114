#include "rendering/painterframe.h"

#include "document/clockvalue.h"
#include "document/rendererreading.h"
#include "rendering/painterpathdata.h"

#include <QDomDocument>
#include <QHash>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>

enum class PainterFrame::Attribute : quint8 {
    Ignored, Color, Fill, FillOpacity, FillRule, Stroke, StrokeOpacity, StrokeWidth, StrokeLinecap, StrokeLinejoin,
    StrokeMiterlimit, StrokeDasharray, StrokeDashoffset, Opacity, Display, Visibility, Transform,
    X, Y, Width, Height, Rx, Ry, Cx, Cy, R, X1, Y1, X2, Y2, Points, D,
};

namespace {

using Attribute = PainterFrame::Attribute;

enum class Kind : quint8 { Root, Group, Rect, Circle, Ellipse, Line, Polyline, Polygon, Path };

// A paint as a frame gives it: unset (inherited), none, or a colour.
struct Paint
{
    enum : quint8 { Unset, None, Colour, CurrentColour } kind = Unset;
    QColor colour;
};

const QHash<QString, Attribute> &attributeNames()
{
    static const QHash<QString, Attribute> names = {
        {QStringLiteral("color"), Attribute::Color},
        {QStringLiteral("fill"), Attribute::Fill},
        {QStringLiteral("fill-opacity"), Attribute::FillOpacity},
        {QStringLiteral("fill-rule"), Attribute::FillRule},
        {QStringLiteral("stroke"), Attribute::Stroke},
        {QStringLiteral("stroke-opacity"), Attribute::StrokeOpacity},
        {QStringLiteral("stroke-width"), Attribute::StrokeWidth},
        {QStringLiteral("stroke-linecap"), Attribute::StrokeLinecap},
        {QStringLiteral("stroke-linejoin"), Attribute::StrokeLinejoin},
        {QStringLiteral("stroke-miterlimit"), Attribute::StrokeMiterlimit},
        {QStringLiteral("stroke-dasharray"), Attribute::StrokeDasharray},
        {QStringLiteral("stroke-dashoffset"), Attribute::StrokeDashoffset},
        {QStringLiteral("opacity"), Attribute::Opacity},
        {QStringLiteral("display"), Attribute::Display},
        {QStringLiteral("visibility"), Attribute::Visibility},
        {QStringLiteral("transform"), Attribute::Transform},
        {QStringLiteral("x"), Attribute::X},
        {QStringLiteral("y"), Attribute::Y},
        {QStringLiteral("width"), Attribute::Width},
        {QStringLiteral("height"), Attribute::Height},
        {QStringLiteral("rx"), Attribute::Rx},
        {QStringLiteral("ry"), Attribute::Ry},
        {QStringLiteral("cx"), Attribute::Cx},
        {QStringLiteral("cy"), Attribute::Cy},
        {QStringLiteral("r"), Attribute::R},
        {QStringLiteral("x1"), Attribute::X1},
        {QStringLiteral("y1"), Attribute::Y1},
        {QStringLiteral("x2"), Attribute::X2},
        {QStringLiteral("y2"), Attribute::Y2},
        {QStringLiteral("points"), Attribute::Points},
        {QStringLiteral("d"), Attribute::D},
        // Read by nothing the subset draws.
        {QStringLiteral("id"), Attribute::Ignored},
        {QStringLiteral("xml:id"), Attribute::Ignored},
        {QStringLiteral("xml:space"), Attribute::Ignored},
        {QStringLiteral("xmlns"), Attribute::Ignored},
        {QStringLiteral("xmlns:xlink"), Attribute::Ignored},
        {QStringLiteral("xmlns:svg"), Attribute::Ignored},
        {QStringLiteral("version"), Attribute::Ignored},
        {QStringLiteral("baseProfile"), Attribute::Ignored},
        // Read only by text, which the frame does not draw.
        {QStringLiteral("font-family"), Attribute::Ignored},
        {QStringLiteral("font-size"), Attribute::Ignored},
        {QStringLiteral("font-weight"), Attribute::Ignored},
        {QStringLiteral("font-style"), Attribute::Ignored},
        {QStringLiteral("text-anchor"), Attribute::Ignored},
    };
    return names;
}

// Which geometry attributes an element kind reads; the others it ignores.
bool readsGeometry(Kind kind, Attribute attribute)
{
    switch (kind) {
    case Kind::Rect:
        return attribute == Attribute::X || attribute == Attribute::Y || attribute == Attribute::Width
            || attribute == Attribute::Height || attribute == Attribute::Rx || attribute == Attribute::Ry;
    case Kind::Circle:
        return attribute == Attribute::Cx || attribute == Attribute::Cy || attribute == Attribute::R;
    case Kind::Ellipse:
        return attribute == Attribute::Cx || attribute == Attribute::Cy || attribute == Attribute::Rx
            || attribute == Attribute::Ry;
    case Kind::Line:
        return attribute == Attribute::X1 || attribute == Attribute::Y1 || attribute == Attribute::X2
            || attribute == Attribute::Y2;
    case Kind::Polyline:
    case Kind::Polygon:
        return attribute == Attribute::Points;
    case Kind::Path:
        return attribute == Attribute::D;
    case Kind::Root:
    case Kind::Group:
        return false;
    }
    return false;
}

/*
    Whether the renderer's picture of a size (geometry index \a index of a
    \a kind) is known: a rectangle without area and a circle of radius 0
    draw nothing, even stroked; empty ellipses, negative radii and negative
    corner radii are left to the renderer.
*/
bool sizeKnown(Kind kind, int index, double value)
{
    switch (kind) {
    case Kind::Rect:
        return index < 4 || value >= 0;
    case Kind::Circle:
        return value >= 0;
    case Kind::Ellipse:
        return value > 0;
    default:
        return true;
    }
}

bool isGeometry(Attribute attribute)
{
    return attribute >= Attribute::X;
}

// A whole text as one number in the renderer's grammar.
bool readNumber(const QString &text, double &value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = RendererReading::readWholeNumber(text, &ok);
    return ok;
}

// A length in user units: a number, or one in px.
bool readLength(const QString &text, double &value)
{
    if (text.endsWith(QLatin1String("px")))
        return readNumber(text.left(text.size() - 2), value);
    return readNumber(text, value);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A solid paint: none, #rgb, #rrggbb, or a colour name that QColor knows.
bool readPaint(const QString &text, Paint &paint)
{
    if (text == QLatin1String("none")) {
        paint.kind = Paint::None;
        return true;
    }
    if (text == QLatin1String("currentColor")) {
        paint.kind = Paint::CurrentColour;
        return true;
    }
    if (text.startsWith(QLatin1Char('#'))) {
        if (text.size() != 4 && text.size() != 7)
            return false;
        int digits[6];
        for (int i = 1; i < text.size(); ++i) {
            digits[i - 1] = hexDigit(text.at(i));
            if (digits[i - 1] < 0)
                return false;
        }
        paint.kind = Paint::Colour;
        if (text.size() == 4)
            paint.colour = QColor(digits[0] * 17, digits[1] * 17, digits[2] * 17);
        else
            paint.colour = QColor(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
        return true;
    }
    if (text.isEmpty() || text == QLatin1String("transparent"))
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 'a' || c.unicode() > 'z')
            return false;
    }
    const QColor colour(text);
    if (!colour.isValid())
        return false;
    paint.kind = Paint::Colour;
    paint.colour = colour;
    return true;
}

} // namespace

struct PainterFrame::Node
{
    Kind kind = Kind::Group;
    int end = 0; //!< the index after the node's subtree
    Paint color; //!< what currentColor stands for here and below (unset: inherited)
    Paint fill;
    Paint stroke;
    double fillOpacity = -1; //!< -1: inherited
    double strokeOpacity = -1;
    double strokeWidth = -1;
    double miterLimit = -1;
    double dashOffset = std::nan("");
    double opacity = 1;
    qint8 fillRule = -1; //!< -1 inherited, else a Qt::FillRule
    int cap = -1; //!< -1 inherited, else a Qt::PenCapStyle
    int join = -1; //!< -1 inherited, else a Qt::PenJoinStyle
    qint8 dashes = -1; //!< -1 inherited, 0 none, 1 dashArray
    bool displayed = true;
    qint8 visible = -1; //!< -1 inherited, 0 hidden, 1 visible
    bool transformed = false;
    QTransform transform;
    QVector<double> dashArray;
    double geometry[6] = {0, 0, 0, 0, 0, 0};
    bool rxSet = false;
    bool rySet = false;
    bool shapeRead = false; //!< points or path data read
    QPolygonF points;
    mutable QPainterPath path; //!< its fill rule is set when drawn
};

// What a node hands down to its children.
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
    const QVector<double> *dashArray = nullptr;
    bool visible = true;
};

PainterFrame::PainterFrame() = default;
PainterFrame::~PainterFrame() = default;

bool PainterFrame::apply(Node &node, Attribute attribute, const QString &value)
{
    const bool absent = value.isNull();
    double number = 0;
    switch (attribute) {
    case Attribute::Ignored:
        return true;
    case Attribute::Color:
        // A colour for currentColor, never none.
        node.color = Paint();
        return absent || (readPaint(value, node.color) && node.color.kind == Paint::Colour);
    case Attribute::Fill:
    case Attribute::Stroke: {
        Paint &paint = attribute == Attribute::Fill ? node.fill : node.stroke;
        paint = Paint();
        return absent || readPaint(value, paint);
    }
    case Attribute::FillOpacity:
    case Attribute::StrokeOpacity:
    case Attribute::Opacity: {
        double &target = attribute == Attribute::FillOpacity
            ? node.fillOpacity
            : (attribute == Attribute::StrokeOpacity ? node.strokeOpacity : node.opacity);
        if (absent) {
            target = attribute == Attribute::Opacity ? 1 : -1;
            return true;
        }
        if (!readNumber(value, number))
            return false;
        target = std::min(1.0, std::max(0.0, number));
        return true;
    }
    case Attribute::FillRule:
        if (absent)
            node.fillRule = -1;
        else if (value == QLatin1String("nonzero"))
            node.fillRule = Qt::WindingFill;
        else if (value == QLatin1String("evenodd"))
            node.fillRule = Qt::OddEvenFill;
        else
            return false;
        return true;
    case Attribute::StrokeWidth:
        node.strokeWidth = -1;
        if (absent)
            return true;
        if (!readLength(value, number) || number < 0)
            return false;
        node.strokeWidth = number;
        return true;
    case Attribute::StrokeMiterlimit:
        node.miterLimit = -1;
        if (absent)
            return true;
        if (!readNumber(value, number) || number < 1)
            return false;
        node.miterLimit = number;
        return true;
    case Attribute::StrokeLinecap:
        if (absent)
            node.cap = -1;
        else if (value == QLatin1String("butt"))
            node.cap = Qt::FlatCap;
        else if (value == QLatin1String("round"))
            node.cap = Qt::RoundCap;
        else if (value == QLatin1String("square"))
            node.cap = Qt::SquareCap;
        else
            return false;
        return true;
    case Attribute::StrokeLinejoin:
        if (absent)
            node.join = -1;
        else if (value == QLatin1String("miter"))
            node.join = Qt::SvgMiterJoin;
        else if (value == QLatin1String("round"))
            node.join = Qt::RoundJoin;
        else if (value == QLatin1String("bevel"))
            node.join = Qt::BevelJoin;
        else
            return false;
        return true;
    case Attribute::StrokeDasharray: {
        node.dashes = -1;
        node.dashArray.clear();
        if (absent)
            return true;
        if (value == QLatin1String("none")) {
            node.dashes = 0;
            return true;
        }
        const QChar *s = value.constData();
        node.dashArray = RendererReading::readNumberList(s);
        double sum = 0;
        for (const double dash : qAsConst(node.dashArray)) {
            if (dash < 0)
                return false;
            sum += dash;
        }
        if (!s->isNull() || !(sum > 0))
            return false;
        if (node.dashArray.size() % 2)
            node.dashArray += node.dashArray;
        node.dashes = 1;
        return true;
    }
    case Attribute::StrokeDashoffset:
        node.dashOffset = std::nan("");
        if (absent)
            return true;
        if (!readLength(value, number))
            return false;
        node.dashOffset = number;
        return true;
    case Attribute::Display:
        node.displayed = absent || value != QLatin1String("none");
        return absent || value == QLatin1String("none") || value == QLatin1String("inline")
            || value == QLatin1String("block");
    case Attribute::Visibility:
        if (absent || value == QLatin1String("inherit"))
            node.visible = -1;
        else if (value == QLatin1String("visible"))
            node.visible = 1;
        else if (value == QLatin1String("hidden") || value == QLatin1String("collapse"))
            node.visible = 0;
        else
            return false;
        return true;
    case Attribute::Transform:
        node.transformed = !absent;
        node.transform = absent ? QTransform() : RendererReading::readTransformList(value);
        return true;
    case Attribute::Points:
    case Attribute::D:
        if (!readsGeometry(node.kind, attribute))
            return true;
        node.shapeRead = false;
        node.points.clear();
        node.path = QPainterPath();
        if (absent)
            return true;
        node.shapeRead = attribute == Attribute::D ? PainterPathData::readPath(value, node.path)
                                                   : PainterPathData::readPoints(value, node.points);
        return node.shapeRead;
    default:
        break;
    }
    Q_ASSERT(isGeometry(attribute));
    if (!readsGeometry(node.kind, attribute))
        return true;
    if (!absent && !readLength(value, number))
        return false;
    int index = 0;
    bool size = false; // a size that must be positive to draw
    switch (attribute) {
    case Attribute::X: case Attribute::Cx: case Attribute::X1: index = 0; break;
    case Attribute::Y: case Attribute::Cy: case Attribute::Y1: index = 1; break;
    case Attribute::Width: case Attribute::R: case Attribute::X2: index = 2; size = attribute != Attribute::X2; break;
    case Attribute::Height: case Attribute::Y2: index = 3; size = attribute == Attribute::Height; break;
    case Attribute::Rx:
        index = node.kind == Kind::Rect ? 4 : 2;
        node.rxSet = !absent;
        size = true;
        break;
    case Attribute::Ry:
        index = node.kind == Kind::Rect ? 5 : 3;
        node.rySet = !absent;
        size = true;
        break;
    default:
        return false;
    }
    node.geometry[index] = absent ? 0.0 : number;
    return sizeKnown(node.kind, index, node.geometry[index]) || !size;
}

namespace {

bool kindOf(const QString &tag, Kind &kind)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("g"), Kind::Group},          {QStringLiteral("rect"), Kind::Rect},
        {QStringLiteral("circle"), Kind::Circle},    {QStringLiteral("ellipse"), Kind::Ellipse},
        {QStringLiteral("line"), Kind::Line},        {QStringLiteral("polyline"), Kind::Polyline},
        {QStringLiteral("polygon"), Kind::Polygon},  {QStringLiteral("path"), Kind::Path},
    };
    const auto found = kinds.constFind(tag);
    if (found == kinds.constEnd())
        return false;
    kind = found.value();
    return true;
}

// Elements the renderer draws nothing of, with all they contain.
bool drawsNothing(const QString &tag)
{
    return tag == QLatin1String("defs") || tag == QLatin1String("title") || tag == QLatin1String("desc")
        || tag == QLatin1String("metadata") || tag == QLatin1String("animate") || tag == QLatin1String("set")
        || tag == QLatin1String("animateMotion");
}

// Elements of other vocabularies (test metadata, say) with nothing but such
// elements inside: the renderer draws what it knows inside unknown
// elements, and here there is nothing it knows.
bool foreignOnly(const QDomElement &element)
{
    if (!element.tagName().contains(QLatin1Char(':')))
        return false;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!foreignOnly(child))
            return false;
    }
    return true;
}

bool sizesKnown(const double *g, Kind kind)
{
    for (int i = 0; i < 6; ++i) {
        if (!sizeKnown(kind, i, g[i]) && (kind != Kind::Circle || i == 2) && (kind != Kind::Ellipse || i == 2 || i == 3))
            return false;
    }
    return true;
}

// The declarations of a style attribute, or false when it holds more than plain ones.
bool readStyle(const QString &style, QVector<QPair<QString, QString>> &declarations)
{
    if (style.contains(QLatin1Char('!')) || style.contains(QLatin1String("/*")) || style.contains(QLatin1Char('(')))
        return false;
    for (const QString &declaration : style.split(QLatin1Char(';'))) {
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

std::unique_ptr<PainterFrame> PainterFrame::build(const QDomDocument &dom, const QVector<Place> &places)
{
    const QDomElement root = dom.documentElement();
    if (root.tagName() != QLatin1String("svg"))
        return nullptr;
    std::unique_ptr<PainterFrame> frame(new PainterFrame);
    frame->m_places.resize(places.size());
    const QHash<QString, Attribute> &names = attributeNames();

    // Depth first, in document order; false declines the whole frame.
    std::function<bool(const QDomElement &, Kind)> add = [&](const QDomElement &element, Kind kind) {
        const int index = int(frame->m_nodes.size());
        frame->m_nodes.emplace_back();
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
                    if (box.size() != 4 || !(box.at(2) > 0) || !(box.at(3) > 0) || !s->isNull())
                        return false;
                    frame->m_viewBox = QRectF(box.at(0), box.at(1), box.at(2), box.at(3));
                    continue;
                }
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
            const auto found = names.constFind(name);
            if (found == names.constEnd() || !frame->apply(frame->m_nodes.back(), found.value(), attribute.value()))
                return false;
        }
        // Which of a declaration and an attribute of the same property wins
        // differs between Qt 5's renderer (the attribute) and Qt 6's.
        for (const auto &declaration : qAsConst(style)) {
            const auto found = names.constFind(declaration.first);
            if (found == names.constEnd() || isGeometry(found.value()) || found.value() == Attribute::Transform
                || element.hasAttribute(declaration.first)
                || !frame->apply(frame->m_nodes.back(), found.value(), declaration.second))
                return false;
        }
        for (int p = 0; p < places.size(); ++p) {
            if (places.at(p).element != element)
                continue;
            const auto found = names.constFind(places.at(p).attribute);
            if (found == names.constEnd() || found.value() == Attribute::Ignored
                || (kind == Kind::Root && isGeometry(found.value())))
                return false;
            for (const auto &declaration : qAsConst(style)) {
                if (declaration.first == places.at(p).attribute)
                    return false;
            }
            frame->m_places[p].node = index;
            frame->m_places[p].attribute = found.value();
            frame->m_places[p].text = element.attribute(places.at(p).attribute);
        }
        if (!sizesKnown(frame->m_nodes.back().geometry, kind))
            return false;
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!child.isElement())
                continue;
            const QDomElement childElement = child.toElement();
            const QString tag = childElement.tagName();
            if (drawsNothing(tag) || foreignOnly(childElement))
                continue;
            Kind childKind;
            if (!kindOf(tag, childKind))
                return false;
            // Shapes hold no content the renderer draws.
            if (kind != Kind::Root && kind != Kind::Group)
                return false;
            if (!add(childElement, childKind))
                return false;
        }
        frame->m_nodes[index].end = int(frame->m_nodes.size());
        return true;
    };
    if (!add(root, Kind::Root))
        return nullptr;
    return frame;
}

void PainterFrame::setValue(int place, const QString &value)
{
    PlaceState &state = m_places[place];
    if (state.node < 0 || (state.text == value && state.text.isNull() == value.isNull()))
        return;
    state.text = value;
    const bool refused = !apply(m_nodes[state.node], state.attribute, value);
    if (refused != state.refused) {
        state.refused = refused;
        m_refused += refused ? 1 : -1;
    }
}

bool PainterFrame::draw(QPainter *painter, const QRectF &bounds) const
{
    if (bounds.isEmpty() || m_refused != 0)
        return false;
    const QRectF source = m_viewBox.isNull()
        ? QRectF(0, 0, ClockValue::toInt(bounds.width()), ClockValue::toInt(bounds.height()))
        : m_viewBox;
    QTransform world = painter->worldTransform();
    if (source != bounds && !source.isEmpty()) {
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
    state.opacity = painter->opacity();
    drawNode(painter, 0, world, state);
    painter->restore();
    return true;
}

void PainterFrame::drawNode(QPainter *painter, int index, const QTransform &world, State state) const
{
    const Node &node = m_nodes[size_t(index)];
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
    const QTransform placed = node.transformed ? node.transform * world : world;
    if (node.kind == Kind::Root || node.kind == Kind::Group) {
        for (int child = index + 1; child < node.end; child = m_nodes[size_t(child)].end)
            drawNode(painter, child, placed, state);
        return;
    }
    if (!state.visible)
        return;
    painter->setWorldTransform(placed);
    drawShape(painter, node, state);
}

void PainterFrame::drawShape(QPainter *painter, const Node &node, const State &state) const
{
    const double *g = node.geometry;
    if ((node.kind == Kind::Rect && !(g[2] > 0 && g[3] > 0)) || (node.kind == Kind::Circle && g[2] == 0))
        return;
    const auto command = [&]() {
        switch (node.kind) {
        case Kind::Rect: {
            const QRectF rect(g[0], g[1], g[2], g[3]);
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
            node.path.setFillRule(state.fillRule);
            painter->drawPath(node.path);
            break;
        default:
            break;
        }
    };
    const bool stroked = state.stroke.kind == Paint::Colour && state.strokeWidth > 0;
    if (state.fill.kind == Paint::Colour && node.kind != Kind::Line) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(state.fill.colour);
        painter->setOpacity(state.opacity * state.fillOpacity);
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
