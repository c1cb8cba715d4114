/*
 * Reads a filter element into a list of primitives, then runs that list over the picture of the
 * filtered element. The constructor settles units, colour spaces and inputs and records what
 * cannot be drawn; apply() does not check this again, so callers must ask isSupported() first.
 * region() and reach() size the working area the source is drawn into. apply() then walks the
 * primitives in document order, keeping the previous output and the named results as inputs for
 * later ones, and leaves the pixel work to FilterPixels.
 */
#include "rendering/filtereffect.h"

#include "dom/styledeclarations.h"
#include "dom/svgnames.h"
#include "rendering/filterpixels.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Splits a list on white space and commas, so "1, 2 3" gives three values. One part that is not a
// finite number empties the whole list, so callers cannot tell a malformed attribute from a
// missing one.
QVector<double> numbers(const QString &text)
{
    QVector<double> values;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return {};
        values.append(v);
    }
    return values;
}

// Takes the attribute when it holds exactly one finite number. Missing or malformed text, or a
// longer list such as "1 2", gives the fallback.
double number(const QDomElement &element, const QString &name, double fallback)
{
    const QVector<double> values = numbers(element.attribute(name));
    return values.size() == 1 ? values.first() : fallback;
}

/*
    A length of a filter region or primitive subregion: with \a inBox a
    fraction (or percentage) of \a extent, the box's size on the axis, from
    \a origin; in user space a number (px allowed) or a percentage of the
    viewport's \a viewportExtent.
*/
double length(const QString &text, bool inBox, double origin, double extent, double viewportExtent, double fallback,
              bool position)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    bool percent = false;
    if (t.endsWith(QLatin1Char('%'))) {
        percent = true;
        t.chop(1);
    } else if (t.endsWith(QLatin1String("px"))) {
        t.chop(2);
    }
    // Another unit, as in "2em", is still in the text here, so the conversion fails and the
    // fallback is used.
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return fallback;
    // With a box at 100 of extent 50, both "0.2" and "20%" give 100 + 0.2 * 50 = 110 as a position
    // and 10 as a size. In user space "20%" of a viewport 300 wide is 60, with no origin added.
    if (inBox)
        return (position ? origin : 0) + (percent ? v / 100 : v) * extent;
    return percent ? v / 100 * viewportExtent : v;
}

// Reads rgb() and rgba() itself and leaves names and hex forms to QColor. Text that neither
// understands becomes opaque black, so the result is a valid colour in each case.
QColor colour(const QString &text)
{
    static const QRegularExpression functional(
        QStringLiteral("^rgba?\\(\\s*([\\d.]+)(%?)[\\s,]+([\\d.]+)(%?)[\\s,]+([\\d.]+)(%?)(?:[\\s,/]+([\\d.]+)(%?))?\\s*\\)$"));
    const QRegularExpressionMatch match = functional.match(text.trimmed());
    if (match.hasMatch()) {
        // Odd captures hold the numbers, and the capture after each holds its percent sign, if
        // there is one. A percentage is scaled by 2.55, so 50% gives 127.5; the clamp holds a
        // channel of 300 at 255.
        const auto channel = [&](int i) {
            const double v = match.captured(i).toDouble();
            return std::clamp(match.captured(i + 1).isEmpty() ? v : v * 2.55, 0.0, 255.0);
        };
        double alpha = 1;
        if (!match.captured(7).isEmpty())
            alpha = match.captured(8).isEmpty() ? match.captured(7).toDouble() : match.captured(7).toDouble() / 100;
        QColor c;
        c.setRgbF(channel(1) / 255, channel(3) / 255, channel(5) / 255, std::clamp(alpha, 0.0, 1.0));
        return c;
    }
    if (text.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0)
        return QColor(0, 0, 0, 0);
    const QColor c(text.trimmed());
    return c.isValid() ? c : QColor(Qt::black);
}

// The names that input() in apply() does not look up among the results. The empty name belongs
// here because it stands for the source or the previous output, depending on the place in the
// chain.
bool isStandardInput(const QString &in)
{
    return in.isEmpty() || in == QLatin1String("SourceGraphic") || in == QLatin1String("SourceAlpha");
}

// Inputs that apply() has no picture for. The constructor rejects a filter that names one, since
// input() would otherwise fall through to the previous output.
bool isUnavailableInput(const QString &in)
{
    return in == QLatin1String("BackgroundImage") || in == QLatin1String("BackgroundAlpha")
        || in == QLatin1String("FillPaint") || in == QLatin1String("StrokePaint");
}

// The feBlend mode named \a mode; false for one not drawn (the non-separable modes).
bool blendMode(const QString &mode, FilterPixels::Blend *blend)
{
    using Blend = FilterPixels::Blend;
    static const QHash<QString, Blend> modes = {
        {QStringLiteral("normal"), Blend::Normal},         {QStringLiteral("multiply"), Blend::Multiply},
        {QStringLiteral("screen"), Blend::Screen},         {QStringLiteral("darken"), Blend::Darken},
        {QStringLiteral("lighten"), Blend::Lighten},       {QStringLiteral("overlay"), Blend::Overlay},
        {QStringLiteral("color-dodge"), Blend::ColorDodge}, {QStringLiteral("color-burn"), Blend::ColorBurn},
        {QStringLiteral("hard-light"), Blend::HardLight},  {QStringLiteral("soft-light"), Blend::SoftLight},
        {QStringLiteral("difference"), Blend::Difference}, {QStringLiteral("exclusion"), Blend::Exclusion},
    };
    // A missing mode means normal. For an unknown one *blend is left untouched, so a caller that
    // goes on regardless must have set it beforehand, as apply() does.
    const auto it = modes.constFind(mode.isEmpty() ? QStringLiteral("normal") : mode);
    if (it == modes.constEnd())
        return false;
    *blend = it.value();
    return true;
}

// Gives the QPainter composition mode of an feComposite operator: over for an empty one, -1 for a
// name not in the table. The arithmetic operator has a formula of its own and is not in the table,
// so callers test for it first.
int compositeMode(const QString &op)
{
    static const QHash<QString, int> modes = {
        {QStringLiteral("over"), QPainter::CompositionMode_SourceOver},
        {QStringLiteral("in"), QPainter::CompositionMode_SourceIn},
        {QStringLiteral("out"), QPainter::CompositionMode_SourceOut},
        {QStringLiteral("atop"), QPainter::CompositionMode_SourceAtop},
        {QStringLiteral("xor"), QPainter::CompositionMode_Xor},
        {QStringLiteral("lighter"), QPainter::CompositionMode_Plus},
    };
    return modes.value(op.isEmpty() ? QStringLiteral("over") : op, -1);
}

// Four rows for the red, green, blue and alpha that come out, each with five columns: the factors
// of red, green, blue and alpha going in, then a constant. FilterPixels::colourMatrix() relies on
// this order.
std::array<double, 20> identityMatrix()
{
    return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

// The matrix of an feColorMatrix (SVG 1.1's formulas for its types).
std::array<double, 20> colourMatrixOf(const QDomElement &element)
{
    const QString type = element.attribute(QStringLiteral("type"), QStringLiteral("matrix")).trimmed();
    const QVector<double> values = numbers(element.attribute(QStringLiteral("values")));
    std::array<double, 20> m = identityMatrix();
    if (type == QLatin1String("matrix")) {
        // A list of another length than 20 leaves the identity, so the primitive passes its input
        // through.
        if (values.size() == 20)
            std::copy(values.cbegin(), values.cend(), m.begin());
    } else if (type == QLatin1String("saturate")) {
        // With s = 1 the rows reduce to the identity (0.213 + 0.787 = 1, 0.715 - 0.715 = 0). With
        // s = 0 the three colour rows are the same 0.213, 0.715, 0.072, which gives grey.
        const double s = values.size() == 1 ? values.first() : 1;
        m = {0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s, 0, 0,
             0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s, 0, 0,
             0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s, 0, 0,
             0, 0, 0, 1, 0};
    } else if (type == QLatin1String("hueRotate")) {
        // The attribute is in degrees, std::cos and std::sin take radians. At 0 degrees the rows
        // reduce to the identity as well.
        const double a = (values.size() == 1 ? values.first() : 0) * Pi / 180;
        const double c = std::cos(a), s = std::sin(a);
        m = {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928, 0, 0,
             0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283, 0, 0,
             0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072, 0, 0,
             0, 0, 0, 1, 0};
    } else if (type == QLatin1String("luminanceToAlpha")) {
        // The colour rows are zero and the luminance goes into the alpha row: white gives 0.2125 +
        // 0.7154 + 0.0721 = 1, black gives a transparent pixel. The input's own alpha has the
        // factor 0.
        m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125, 0.7154, 0.0721, 0, 0};
    }
    return m;
}

// The four tables of an feComponentTransfer (feFuncA, R, G, B), SVG's transfer functions.
std::array<std::array<quint8, 256>, 4> transferTables(const QDomElement &element)
{
    std::array<std::array<quint8, 256>, 4> tables;
    // Starting from the identity lets a channel without a function element keep its values.
    for (auto &table : tables) {
        for (int i = 0; i < 256; ++i)
            table[i] = quint8(i);
    }
    // The position in this list is the table index. FilterPixels::transfer() reads table 0 as
    // alpha and 1 to 3 as red, green and blue, so the two must stay in step.
    static const char *const names[] = {"feFuncA", "feFuncR", "feFuncG", "feFuncB"};
    for (QDomElement f = element.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
        const QString local = SvgNames::localName(f.tagName());
        int index = -1;
        for (int n = 0; n < 4; ++n) {
            if (local == QLatin1String(names[n]))
                index = n;
        }
        if (index < 0)
            continue;
        const QString type = f.attribute(QStringLiteral("type")).trimmed();
        const QVector<double> values = numbers(f.attribute(QStringLiteral("tableValues")));
        const double slope = number(f, QStringLiteral("slope"), 1), intercept = number(f, QStringLiteral("intercept"), 0);
        const double amplitude = number(f, QStringLiteral("amplitude"), 1), exponent = number(f, QStringLiteral("exponent"), 1);
        const double offset = number(f, QStringLiteral("offset"), 0);
        // The whole table is written anew, so of two elements for one channel the later one wins.
        // An unknown type, or table and discrete without values, leaves v = c, the identity.
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            double v = c;
            if (type == QLatin1String("table") && !values.isEmpty()) {
                // Interpolates over n equal segments between n + 1 values. For the values 0 1 0,
                // input 64 gives c * n = 0.502, which is segment 0 and output 128. The min keeps c
                // = 1 in the last segment, where the fraction becomes 1 and the last value is
                // reached.
                const int n = values.size() - 1;
                const int k = std::min(int(c * n), std::max(0, n - 1));
                v = n == 0 ? values.first() : values.at(k) + (c * n - k) * (values.at(std::min(k + 1, n)) - values.at(k));
            } else if (type == QLatin1String("discrete") && !values.isEmpty()) {
                // The range is cut into as many steps as there are values: with 0 1, inputs up to
                // 127 give 0 and those from 128 give 1. At c = 1 the index would be one past the
                // end, hence the min.
                const int n = values.size();
                v = values.at(std::min(int(c * n), n - 1));
            } else if (type == QLatin1String("linear")) {
                v = slope * c + intercept;
            } else if (type == QLatin1String("gamma")) {
                v = amplitude * std::pow(c, exponent) + offset;
            }
            tables[index][i] = quint8(std::clamp(int(std::lround(v * 255)), 0, 255));
        }
    }
    return tables;
}

// Pixels of \a image outside \a polygon (image coordinates) made transparent.
void clipTo(QImage &image, const QPolygonF &polygon)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // DestinationIn multiplies what is there by the alpha of what is drawn. Filling the polygon
    // directly would leave the pixels outside it standing, so a mask of the full image size is
    // drawn, transparent wherever the polygon is not.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // This path is the area that is kept. Its fill colour does not matter as long as it is opaque,
    // since the mask counts by its alpha.
    QPainterPath outside;
    outside.addPolygon(polygon);
    QImage mask = FilterPixels::blank(image.size());
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.fillPath(outside, Qt::black);
    }
    painter.drawImage(0, 0, mask);
}

} // namespace

FilterEffect::FilterEffect(const QDomElement &filter)
    : m_filter(filter)
{
    // The two units have opposite defaults: a missing or unknown filterUnits means the bounding
    // box, a missing or unknown primitiveUnits means user space.
    m_regionInBox = filter.attribute(QStringLiteral("filterUnits")).trimmed() != QLatin1String("userSpaceOnUse");
    m_primitivesInBox = filter.attribute(QStringLiteral("primitiveUnits")).trimmed() == QLatin1String("objectBoundingBox");
    // color-interpolation-filters is inherited: the filter's own, else its ancestors'.
    QString filterSpace;
    // Climbs from the filter and stops at the first element with a value of its own. The document
    // node is not an element and ends the walk.
    for (QDomNode node = filter; node.isElement() && (filterSpace.isEmpty() || filterSpace == QLatin1String("inherit"));
         node = node.parentNode())
        filterSpace = StyleDeclarations::property(node.toElement(), QStringLiteral("color-interpolation-filters"));
    const bool filterLinear = filterSpace != QLatin1String("sRGB") && filterSpace != QLatin1String("auto");
    // A name listed here needs a branch in apply(); without one its output there would be a null
    // image.
    static const QStringList kinds = {QStringLiteral("GaussianBlur"), QStringLiteral("Offset"),
                                      QStringLiteral("Flood"),        QStringLiteral("ColorMatrix"),
                                      QStringLiteral("Composite"),    QStringLiteral("Merge"),
                                      QStringLiteral("Blend"),        QStringLiteral("DropShadow"),
                                      QStringLiteral("ComponentTransfer"), QStringLiteral("Morphology")};
    for (QDomElement child = filter.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString local = SvgNames::localName(child.tagName());
        if (!local.startsWith(QLatin1String("fe")))
            continue; // descriptions, animations
        Primitive primitive;
        primitive.element = child;
        primitive.kind = local.mid(2);
        primitive.in = child.attribute(QStringLiteral("in")).trimmed();
        primitive.in2 = child.attribute(QStringLiteral("in2")).trimmed();
        primitive.result = child.attribute(QStringLiteral("result")).trimmed();
        const QString space = StyleDeclarations::property(child, QStringLiteral("color-interpolation-filters"));
        primitive.linear = space.isEmpty() || space == QLatin1String("inherit")
            ? filterLinear
            : space == QLatin1String("linearRGB");
        if (!kinds.contains(primitive.kind))
            markUnsupported(QStringLiteral("the primitive <%1> is not drawn").arg(local));
        for (const QString &input : {primitive.in, primitive.in2}) {
            if (isUnavailableInput(input))
                markUnsupported(QStringLiteral("the input %1 of <%2> is not drawn").arg(input, local));
        }
        if (primitive.kind == QLatin1String("Merge")) {
            for (QDomElement node = child.firstChildElement(); !node.isNull(); node = node.nextSiblingElement()) {
                if (SvgNames::localName(node.tagName()) != QLatin1String("feMergeNode"))
                    continue;
                primitive.mergeInputs.append(node.attribute(QStringLiteral("in")).trimmed());
                if (isUnavailableInput(primitive.mergeInputs.last()))
                    markUnsupported(QStringLiteral("the input %1 of <feMergeNode> is not drawn")
                                        .arg(primitive.mergeInputs.last()));
            }
        }
        // blendMode() is called for its return value here; apply() reads the mode again when it
        // draws.
        FilterPixels::Blend blend;
        if (primitive.kind == QLatin1String("Blend") && !blendMode(child.attribute(QStringLiteral("mode")).trimmed(), &blend))
            markUnsupported(QStringLiteral("the feBlend mode \"%1\" is not drawn")
                                .arg(child.attribute(QStringLiteral("mode")).trimmed()));
        if (primitive.kind == QLatin1String("Composite")
            && child.attribute(QStringLiteral("operator")).trimmed() != QLatin1String("arithmetic")
            && compositeMode(child.attribute(QStringLiteral("operator")).trimmed()) < 0)
            markUnsupported(QStringLiteral("the feComposite operator \"%1\" is not drawn")
                                .arg(child.attribute(QStringLiteral("operator")).trimmed()));
        // An unsupported primitive is stored too, so isEmpty() stays false for it. The difference
        // matters: an empty filter hides its element, an unsupported one is left out and the
        // element drawn.
        m_primitives.append(primitive);
    }
    if (m_primitives.size() > MaxPrimitives)
        markUnsupported(QStringLiteral("it chains %1 primitives, more than %2").arg(m_primitives.size()).arg(MaxPrimitives));
}

void FilterEffect::markUnsupported(const QString &reason)
{
    // The first reason stays and later calls do not change it.
    if (m_supported)
        m_unsupportedReason = reason;
    m_supported = false;
}

QRectF FilterEffect::region(const QRectF &box, const QSizeF &viewport) const
{
    // Positions take the box's corner as origin, sizes take 0. The fallbacks are in user space and
    // hold under either unit: a box at x = 100 of width 50 gives x = 95 and width 60, so the
    // region ends at 155, 5 beyond the box on both sides.
    const auto read = [&](const QString &name, double origin, double extent, double viewportExtent, double fallback,
                          bool position) {
        return length(m_filter.attribute(name), m_regionInBox, origin, extent, viewportExtent, fallback, position);
    };
    const bool inBox = m_regionInBox;
    const double x = read(QStringLiteral("x"), box.x(), box.width(), viewport.width(),
                          inBox ? box.x() - 0.1 * box.width() : box.x() - 0.1 * box.width(), true);
    const double y = read(QStringLiteral("y"), box.y(), box.height(), viewport.height(),
                          box.y() - 0.1 * box.height(), true);
    const double w = read(QStringLiteral("width"), 0, box.width(), viewport.width(), 1.2 * box.width(), false);
    const double h = read(QStringLiteral("height"), 0, box.height(), viewport.height(), 1.2 * box.height(), false);
    return QRectF(x, y, w, h);
}

double FilterEffect::reach(const QTransform &toDevice, const QRectF &box) const
{
    // The length of each axis's transformed unit vector, which a rotation does not disturb: a
    // quarter turn that also doubles has m11 = 0 and m12 = 2, and the scale is still 2.
    const double scaleX = std::hypot(toDevice.m11(), toDevice.m12());
    const double scaleY = std::hypot(toDevice.m21(), toDevice.m22());
    const double unitX = m_primitivesInBox ? box.width() : 1;
    const double unitY = m_primitivesInBox ? box.height() : 1;
    double reach = 0;
    // Sums over the list as if each primitive fed the next. Where primitives work side by side
    // this overestimates, which makes the margin wider than needed.
    for (const Primitive &p : m_primitives) {
        if (p.kind == QLatin1String("GaussianBlur") || p.kind == QLatin1String("DropShadow")) {
            const QVector<double> s = numbers(p.element.attribute(QStringLiteral("stdDeviation")));
            const double fallback = p.kind == QLatin1String("DropShadow") ? 2 : 0;
            const double sx = s.isEmpty() ? fallback : s.first();
            const double sy = s.size() > 1 ? s.at(1) : sx;
            // Three deviations are taken as the extent of a blur: a deviation of 1 at scale 2 adds
            // 6 pixels. The fallback of 2 for a drop shadow must match the one in apply(), or the
            // margin would be for another blur than the one drawn.
            reach += 3 * std::max(std::abs(sx) * unitX * scaleX, std::abs(sy) * unitY * scaleY);
        }
        if (p.kind == QLatin1String("Morphology")) {
            const QVector<double> r = numbers(p.element.attribute(QStringLiteral("radius")));
            const double rx = r.isEmpty() ? 0 : r.first();
            const double ry = r.size() > 1 ? r.at(1) : rx;
            reach += std::max(std::abs(rx) * unitX * scaleX, std::abs(ry) * unitY * scaleY);
        }
        if (p.kind == QLatin1String("Offset") || p.kind == QLatin1String("DropShadow")) {
            const double fallback = p.kind == QLatin1String("DropShadow") ? 2 : 0;
            // A rotation can turn both components towards one device axis, so they are added. A
            // drop shadow gets here after its blur was counted: with its defaults at scale 1 it
            // adds 6 + 2 + 2 = 10 pixels.
            reach += std::abs(number(p.element, QStringLiteral("dx"), fallback)) * unitX * scaleX
                + std::abs(number(p.element, QStringLiteral("dy"), fallback)) * unitY * scaleY;
        }
    }
    return reach;
}

QPolygonF FilterEffect::onDevice(const QRectF &rect, const QTransform &toDevice)
{
    const QPolygonF polygon = toDevice.map(QPolygonF(rect));
    // Rotation, shear or projection can slant the edges, so the exact polygon is kept instead of a
    // pixel-aligned rectangle.
    if (toDevice.type() > QTransform::TxScale)
        return polygon;
    const QRectF extent = polygon.boundingRect();
    constexpr double Limit = 1 << 30;
    // toAlignedRect() gives int coordinates, so very large edges are returned unaligned. The
    // negated less-than also sends NaN this way, as comparisons with it are false.
    if (!(std::abs(extent.left()) < Limit && std::abs(extent.right()) < Limit && std::abs(extent.top()) < Limit
          && std::abs(extent.bottom()) < Limit))
        return polygon;
    // Edges at 1.2 and 3.7 become 1 and 4.
    return QPolygonF(QRectF(extent.toAlignedRect()));
}

QImage FilterEffect::apply(const QImage &source, const QRect &area, const QTransform &toDevice, const QRectF &box,
                           const QPolygonF &regionOnDevice) const
{
    struct Buffer
    {
        QImage image;
        bool linear = false;
    };
    // Qt applies the left transform first: user space to device, then device to the image, whose
    // pixel (0, 0) is the top left of the area. The area lies on whole pixels, so edges aligned on
    // the device stay aligned in the image.
    const QTransform toImage = toDevice * QTransform::fromTranslate(-area.x(), -area.y());
    const QPolygonF region = regionOnDevice.translated(-area.x(), -area.y());
    const double scaleX = std::hypot(toDevice.m11(), toDevice.m12());
    const double scaleY = std::hypot(toDevice.m21(), toDevice.m22());
    const double unitX = m_primitivesInBox ? box.width() : 1;
    const double unitY = m_primitivesInBox ? box.height() : 1;

    QHash<QString, Buffer> results;
    Buffer previous{source, false};
    bool first = true;
    QImage linearSource; // the source in linear RGB, once asked for
    // Finds an input and returns it in the colour space the primitive works in. An empty name is
    // the source for the first primitive and the previous output after that. A name that no
    // earlier primitive gave as its result also falls back to the previous output.
    const auto input = [&](const QString &name, bool linear) {
        Buffer b;
        if (name == QLatin1String("SourceGraphic") || (name.isEmpty() && first)) {
            if (!linear)
                return source;
            if (linearSource.isNull())
                linearSource = FilterPixels::toLinear(source);
            return linearSource;
        }
        // The alpha picture is black, which is 0 in both spaces, so it is labelled with the space
        // asked for and needs no conversion.
        if (name == QLatin1String("SourceAlpha"))
            b = Buffer{FilterPixels::alphaOnly(source), linear};
        else if (!isStandardInput(name) && results.contains(name))
            b = results.value(name);
        else
            b = previous;
        // Results are stored in the space they were made in and converted when a reader wants the
        // other one. Converting back and forth in 8 bits can lose dark shades, so it is not done
        // without need.
        if (b.linear != linear)
            b.image = linear ? FilterPixels::toLinear(b.image) : FilterPixels::toSrgb(b.image);
        return b.image;
    };
    const auto deviations = [&](const QDomElement &e, double fallback) {
        const QVector<double> s = numbers(e.attribute(QStringLiteral("stdDeviation")));
        const double sx = s.isEmpty() ? fallback : s.first();
        const double sy = s.size() > 1 ? s.at(1) : sx;
        return QPointF(sx * unitX * scaleX, sy * unitY * scaleY);
    };
    const auto shift = [&](const QDomElement &e, double fallback) {
        const QPointF d(number(e, QStringLiteral("dx"), fallback) * unitX,
                        number(e, QStringLiteral("dy"), fallback) * unitY);
        // Subtracting the mapped origin removes the translation and keeps rotation and scale: with
        // a translation by 100 and a scale of 2, dx = 3 gives 106 - 100 = 6.
        return toDevice.map(d) - toDevice.map(QPointF(0, 0));
    };
    const auto floodColour = [](const QDomElement &e) {
        const QString text = StyleDeclarations::property(e, QStringLiteral("flood-color"));
        QColor c = text.isEmpty() ? QColor(Qt::black) : colour(text);
        const QString opacity = StyleDeclarations::property(e, QStringLiteral("flood-opacity"));
        if (!opacity.isEmpty()) {
            double o = opacity.endsWith(QLatin1Char('%')) ? opacity.chopped(1).toDouble() / 100 : opacity.toDouble();
            // The opacity multiplies the alpha the colour already has: an rgba() alpha of 0.5 with
            // an opacity of 50% gives 0.25.
            c.setAlphaF(std::clamp(c.alphaF() * o, 0.0, 1.0));
        }
        return c;
    };

    for (const Primitive &p : m_primitives) {
        const QDomElement &e = p.element;
        QImage out;
        if (p.kind == QLatin1String("GaussianBlur")) {
            const QPointF s = deviations(e, 0);
            out = input(p.in, p.linear);
            // A negative deviation on either axis passes the input on unblurred. Zero is let
            // through, since blur() then skips just that axis.
            if (s.x() >= 0 && s.y() >= 0)
                out = FilterPixels::blur(out, s.x(), s.y());
        } else if (p.kind == QLatin1String("Offset")) {
            out = FilterPixels::offset(input(p.in, p.linear), shift(e, 0));
        } else if (p.kind == QLatin1String("Flood")) {
            out = FilterPixels::flood(source.size(), floodColour(e), p.linear);
        } else if (p.kind == QLatin1String("ColorMatrix")) {
            out = FilterPixels::colourMatrix(input(p.in, p.linear), colourMatrixOf(e));
        } else if (p.kind == QLatin1String("Composite")) {
            const QString op = e.attribute(QStringLiteral("operator")).trimmed();
            const QImage a = input(p.in, p.linear);
            const QImage b = input(p.in2, p.linear);
            // in is the source and in2 the destination. Swapping them would put in2 on top for
            // over and exchange the roles of k2 and k3.
            out = op == QLatin1String("arithmetic")
                ? FilterPixels::arithmetic(a, b, number(e, QStringLiteral("k1"), 0), number(e, QStringLiteral("k2"), 0),
                                           number(e, QStringLiteral("k3"), 0), number(e, QStringLiteral("k4"), 0))
                : FilterPixels::compose(a, b, compositeMode(op));
        } else if (p.kind == QLatin1String("Merge")) {
            out = FilterPixels::blank(source.size());
            // Each input is drawn over what the earlier ones left, so the first ends up at the
            // bottom. Without merge nodes the picture stays transparent.
            for (const QString &node : p.mergeInputs)
                out = FilterPixels::compose(input(node, p.linear), out, QPainter::CompositionMode_SourceOver);
        } else if (p.kind == QLatin1String("Blend")) {
            FilterPixels::Blend blend = FilterPixels::Blend::Normal;
            blendMode(e.attribute(QStringLiteral("mode")).trimmed(), &blend);
            // For normal the blend formula reduces to cs + cb (1 - as), which is source-over, so
            // QPainter can do it.
            out = blend == FilterPixels::Blend::Normal
                ? FilterPixels::compose(input(p.in, p.linear), input(p.in2, p.linear), QPainter::CompositionMode_SourceOver)
                : FilterPixels::blend(input(p.in, p.linear), input(p.in2, p.linear), blend);
        } else if (p.kind == QLatin1String("ComponentTransfer")) {
            out = FilterPixels::transfer(input(p.in, p.linear), transferTables(e));
        } else if (p.kind == QLatin1String("Morphology")) {
            const QVector<double> r = numbers(e.attribute(QStringLiteral("radius")));
            // Radii are in device pixels and rounded below: 1.5 at scale 2 is 3, a window of 7
            // pixels. A radius of 0.4 pixels passes the test but rounds to 0, which leaves that
            // axis unchanged.
            const double rx = (r.isEmpty() ? 0 : r.first()) * unitX * scaleX;
            const double ry = (r.size() > 1 ? r.at(1) : r.isEmpty() ? 0 : r.first()) * unitY * scaleY;
            out = input(p.in, p.linear);
            // A radius of zero or less leaves the input as it is.
            if (rx > 0 && ry > 0)
                out = FilterPixels::morphology(out, int(std::lround(rx)), int(std::lround(ry)),
                                               e.attribute(QStringLiteral("operator")).trimmed() == QLatin1String("dilate"));
        } else if (p.kind == QLatin1String("DropShadow")) {
            const QImage in = input(p.in, p.linear);
            const QPointF s = deviations(e, 2);
            // The shadow starts as the input's alpha and is blurred while still black. SourceIn
            // then keeps the flood colour in proportion to that alpha, and the tinted shadow is
            // moved before the input is drawn over it.
            QImage shadow = FilterPixels::alphaOnly(in);
            if (s.x() >= 0 && s.y() >= 0)
                shadow = FilterPixels::blur(shadow, s.x(), s.y());
            shadow = FilterPixels::compose(FilterPixels::flood(source.size(), floodColour(e), p.linear), shadow,
                                           QPainter::CompositionMode_SourceIn);
            shadow = FilterPixels::offset(shadow, shift(e, 2));
            out = FilterPixels::compose(in, shadow, QPainter::CompositionMode_SourceOver);
        }
        // The primitive's subregion: the filter region unless it says otherwise.
        const bool sized = e.hasAttribute(QStringLiteral("x")) || e.hasAttribute(QStringLiteral("y"))
            || e.hasAttribute(QStringLiteral("width")) || e.hasAttribute(QStringLiteral("height"));
        if (sized) {
            // The filter region taken back to user space supplies whichever of the four values the
            // primitive leaves out.
            const QRectF whole = toImage.inverted().map(region).boundingRect();
            const auto read = [&](const QString &name, double origin, double extent, double fallback, bool position) {
                return length(e.attribute(name), m_primitivesInBox, origin, extent, extent, fallback, position);
            };
            const QRectF sub(read(QStringLiteral("x"), box.x(), box.width(), whole.x(), true),
                             read(QStringLiteral("y"), box.y(), box.height(), whole.y(), true),
                             read(QStringLiteral("width"), 0, box.width(), whole.width(), false),
                             read(QStringLiteral("height"), 0, box.height(), whole.height(), false));
            // Passing toImage gives image coordinates with the same growth to whole pixels. out
            // may still share its pixels with the source or a stored result; painting on it
            // detaches the image, so those stay as they are.
            clipTo(out, onDevice(sub, toImage));
        } else if (p.kind == QLatin1String("Flood")) {
            // A flood fills the working area, margin included, so it is cut to the region. Other
            // primitives without a subregion of their own are not cut here.
            clipTo(out, region);
        }
        previous = Buffer{out, p.linear};
        // A repeated name replaces the earlier result, so a primitive reads the latest one made
        // before it.
        if (!p.result.isEmpty())
            results.insert(p.result, previous);
        first = false;
    }
    // The result goes back in sRGB like the source. Without primitives this is the source itself.
    return previous.linear ? FilterPixels::toSrgb(previous.image) : previous.image;
}
