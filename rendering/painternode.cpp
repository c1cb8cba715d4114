/*
 * Reads the attributes of one element from text into the numbers, colours and paths that the frame
 * draws with. attributeNamed() and kindOf() turn names into enum values, apply() reads one value
 * into its field, and sizesKnown() checks the geometry as a whole. A null text stands for an
 * absent attribute and puts the field back to its unset or initial state. The kind must be set
 * before apply() is called, since it decides which geometry is read and where it goes. After a
 * refused value the field may already have changed, so the node is not fit to draw until a later
 * value is accepted.
 */
#include "rendering/painternode.h"

#include "document/rendererreading.h"
#include "rendering/painterpathdata.h"
#include "timing/valuesyntax.h"

#include <QHash>

#include <algorithm>

namespace {

using Attribute = PainterNode::Attribute;
using Kind = PainterNode::Kind;
using Paint = PainterNode::Paint;

// A name found as Ignored is accepted and has no effect, while a name missing from the table makes
// the frame decline. An attribute that can change the picture therefore must not be listed as
// Ignored.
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
        {QStringLiteral("display"), Attribute::DisplayMode},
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
    // For an attribute the kind does not read, apply() accepts any text without parsing it:
    // cx="5em" on a rect is no reason to decline.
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
        // Slots 0 to 3 pass with any value, since a width or height that is not positive draws
        // nothing; the corner radii in 4 and 5 must not be negative.
        return index < 4 || value >= 0;
    // For circles and ellipses the index is not looked at, so callers must leave out the centre,
    // whose coordinates may well be negative.
    case Kind::Circle:
        return value >= 0;
    case Kind::Ellipse:
        return value > 0;
    default:
        return true;
    }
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
    // "3.5px" reads as 3.5. Other units stay in the text and fail as numbers, and "px" alone
    // leaves an empty text, which fails too.
    if (text.endsWith(QLatin1String("px")))
        return readNumber(text.left(text.size() - 2), value);
    return readNumber(text, value);
}

// A solid paint: none, currentColor, #rgb, #rrggbb, or a colour name that QColor knows.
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
            digits[i - 1] = ValueSyntax::hexDigit(text.at(i));
            if (digits[i - 1] < 0)
                return false;
        }
        paint.kind = Paint::Colour;
        // A short digit stands for itself twice, and d * 16 + d is d * 17: #f80 gives 255, 136, 0,
        // the same as #ff8800.
        if (text.size() == 4)
            paint.colour = QColor(digits[0] * 17, digits[1] * 17, digits[2] * 17);
        else
            paint.colour = QColor(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
        return true;
    }
    // QColor knows transparent as a colour with alpha 0, but it is not taken as a solid paint
    // here.
    if (text.isEmpty() || text == QLatin1String("transparent"))
        return false;
    // QColor also takes capitals and spaces in names, so the text is held to lower-case letters
    // before it is asked.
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

// False for a name outside the table, with attribute left as it was.
bool PainterNode::attributeNamed(const QString &name, Attribute &attribute)
{
    const QHash<QString, Attribute> &names = attributeNames();
    const auto found = names.constFind(name);
    if (found == names.constEnd())
        return false;
    attribute = found.value();
    return true;
}

// svg is not listed: build() gives Kind::Root to the document element itself, and an svg nested in
// the drawn content makes it decline.
bool PainterNode::kindOf(const QString &tag, Kind &kind)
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

bool PainterNode::sizesKnown() const
{
    const double *g = geometry;
    for (int i = 0; i < 6; ++i) {
        // sizeKnown() would refuse a circle at cx -5, so for circles just slot 2, the radius,
        // counts, and for ellipses slots 2 and 3.
        if (!sizeKnown(kind, i, g[i]) && (kind != Kind::Circle || i == 2) && (kind != Kind::Ellipse || i == 2 || i == 3))
            return false;
    }
    return true;
}

// Returns false for a value that cannot be drawn directly. An empty text is not an absent one: as
// a number it is refused.
bool PainterNode::apply(Attribute attribute, const QString &value)
{
    const bool absent = value.isNull();
    double number = 0;
    switch (attribute) {
    case Attribute::Ignored:
        return true;
    case Attribute::Color:
        // A colour for currentColor, never none.
        color = Paint();
        return absent || (readPaint(value, color) && color.kind == Paint::Colour);
    case Attribute::Fill:
    case Attribute::Stroke: {
        Paint &paint = attribute == Attribute::Fill ? fill : stroke;
        // Cleared first, so an absent attribute leaves the paint unset and the inherited one shows
        // through.
        paint = Paint();
        return absent || readPaint(value, paint);
    }
    case Attribute::FillOpacity:
    case Attribute::StrokeOpacity:
    case Attribute::Opacity: {
        double &target = attribute == Attribute::FillOpacity
            ? fillOpacity
            : (attribute == Attribute::StrokeOpacity ? strokeOpacity : opacity);
        if (absent) {
            // opacity is not inherited but multiplied down the tree, so its absence means 1; the
            // other two go back to -1 and inherit.
            target = attribute == Attribute::Opacity ? 1 : -1;
            return true;
        }
        if (!readNumber(value, number))
            return false;
        // "1.5" becomes 1 and "-0.2" becomes 0, which also keeps a given value apart from the -1
        // for unset.
        target = std::min(1.0, std::max(0.0, number));
        return true;
    }
    case Attribute::FillRule:
        // Qt::OddEvenFill is 0, as is Qt::FlatCap below, so unset has to be -1; drawNode() casts
        // back to the enum what is not negative.
        if (absent)
            fillRule = -1;
        else if (value == QLatin1String("nonzero"))
            fillRule = Qt::WindingFill;
        else if (value == QLatin1String("evenodd"))
            fillRule = Qt::OddEvenFill;
        else
            return false;
        return true;
    case Attribute::StrokeWidth:
        strokeWidth = -1;
        if (absent)
            return true;
        // A negative width would be taken for the unset mark. Zero is accepted, and drawShape()
        // then leaves out the stroke.
        if (!readLength(value, number) || number < 0)
            return false;
        strokeWidth = number;
        return true;
    case Attribute::StrokeMiterlimit:
        miterLimit = -1;
        if (absent)
            return true;
        if (!readNumber(value, number) || number < 1)
            return false;
        miterLimit = number;
        return true;
    case Attribute::StrokeLinecap:
        if (absent)
            cap = -1;
        else if (value == QLatin1String("butt"))
            cap = Qt::FlatCap;
        else if (value == QLatin1String("round"))
            cap = Qt::RoundCap;
        else if (value == QLatin1String("square"))
            cap = Qt::SquareCap;
        else
            return false;
        return true;
    case Attribute::StrokeLinejoin:
        // Beyond the miter limit Qt::SvgMiterJoin falls back to a bevel, as SVG asks, where
        // Qt::MiterJoin would cut the tip off at the limit.
        if (absent)
            join = -1;
        else if (value == QLatin1String("miter"))
            join = Qt::SvgMiterJoin;
        else if (value == QLatin1String("round"))
            join = Qt::RoundJoin;
        else if (value == QLatin1String("bevel"))
            join = Qt::BevelJoin;
        else
            return false;
        return true;
    case Attribute::StrokeDasharray: {
        // Three states: -1 inherits, 0 is none and ends an inherited dash array, 1 uses dashArray.
        // It stays at -1 until the whole list has been accepted.
        dashes = -1;
        dashArray.clear();
        if (absent)
            return true;
        if (value == QLatin1String("none")) {
            dashes = 0;
            return true;
        }
        const QChar *s = value.constData();
        dashArray = RendererReading::readNumberList(s);
        double sum = 0;
        for (const double dash : qAsConst(dashArray)) {
            if (dash < 0)
                return false;
            sum += dash;
        }
        // Text left over after the numbers is refused, and so is a list that is empty or all
        // zeros, which has no length to repeat.
        if (!s->isNull() || !(sum > 0))
            return false;
        // QPen wants dashes and gaps in pairs, and SVG repeats an odd list: "5 3 2" becomes 5 3 2
        // 5 3 2.
        if (dashArray.size() % 2)
            dashArray += dashArray;
        dashes = 1;
        return true;
    }
    case Attribute::StrokeDashoffset:
        // Any number may be an offset, so NaN marks it as unset; it has to be tested with isnan(),
        // as NaN equals nothing.
        dashOffset = std::nan("");
        if (absent)
            return true;
        if (!readLength(value, number))
            return false;
        dashOffset = number;
        return true;
    case Attribute::DisplayMode:
        // Not inherited as a property: drawNode() leaves out the whole subtree of a node that is
        // not displayed. Values other than the three below are refused, though the field is
        // already set.
        displayed = absent || value != QLatin1String("none");
        return absent || value == QLatin1String("none") || value == QLatin1String("inline")
            || value == QLatin1String("block");
    case Attribute::Visibility:
        // Visibility is inherited anyway, so the word inherit means the same as no attribute.
        if (absent || value == QLatin1String("inherit"))
            visible = -1;
        else if (value == QLatin1String("visible"))
            visible = 1;
        else if (value == QLatin1String("hidden") || value == QLatin1String("collapse"))
            visible = 0;
        else
            return false;
        return true;
    case Attribute::Transform:
        // No text is refused here; what readTransformList() makes of it is used. The flag lets
        // drawNode() skip the multiplication when there is no attribute.
        transformed = !absent;
        transform = absent ? QTransform() : RendererReading::readTransformList(value);
        return true;
    case Attribute::Points:
    case Attribute::D:
        if (!readsGeometry(kind, attribute))
            return true;
        // The old shape goes first, so an absent attribute leaves an empty one, which draws
        // nothing.
        shapeRead = false;
        points.clear();
        path = QPainterPath();
        if (absent)
            return true;
        shapeRead = attribute == Attribute::D ? PainterPathData::readPath(value, path)
                                                   : PainterPathData::readPoints(value, points);
        return shapeRead;
    default:
        break;
    }
    // What is left are the attributes that hold one length each and share the geometry array.
    Q_ASSERT(isGeometry(attribute));
    if (!readsGeometry(kind, attribute))
        return true;
    if (!absent && !readLength(value, number))
        return false;
    int index = 0;
    bool size = false; // a size that must be positive to draw
    switch (attribute) {
    case Attribute::X: case Attribute::Cx: case Attribute::X1: index = 0; break;
    case Attribute::Y: case Attribute::Cy: case Attribute::Y1: index = 1; break;
    // Slot 2 is a size for a rect or a circle, but for a line it is the end point's x, which may
    // be negative.
    case Attribute::Width: case Attribute::R: case Attribute::X2: index = 2; size = attribute != Attribute::X2; break;
    case Attribute::Height: case Attribute::Y2: index = 3; size = attribute == Attribute::Height; break;
    case Attribute::Rx:
        // In a rect, slots 2 and 3 hold width and height, so its corner radii go to 4 and 5.
        index = kind == Kind::Rect ? 4 : 2;
        // Tells an absent rx from rx="0": drawShape() puts the other radius in place of an absent
        // one, but keeps a given 0.
        rxSet = !absent;
        size = true;
        break;
    case Attribute::Ry:
        index = kind == Kind::Rect ? 5 : 3;
        rySet = !absent;
        size = true;
        break;
    default:
        return false;
    }
    geometry[index] = absent ? 0.0 : number;
    // The value is stored even when refused. A cx of -5 passes as a position, r -5 is refused, and
    // a rect's width of -5 passes because such a rect draws nothing.
    return sizeKnown(kind, index, geometry[index]) || !size;
}

