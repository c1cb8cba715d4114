#include "rendering/framelowering.h"

#include "document/sourcenormaliser.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/clipcompositor.h"
#include "document/rendererreading.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cmath>

using namespace RendererReading;

namespace {

using SvgNames::localName;

// A length as a viewport coordinate: a number, with "px" or a percentage of
// \a reference.
double readLength(const QString &text, double reference, bool *ok)
{
    QString value = text.trimmed();
    double scale = 1;
    if (value.endsWith(QLatin1Char('%'))) {
        value.chop(1);
        scale = reference / 100;
    } else if (value.endsWith(QLatin1String("px"))) {
        value.chop(2);
    }
    return readWholeNumber(value, ok) * scale;
}

double lengthOr(const QDomElement &element, const QString &name, double reference, double fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    bool ok = false;
    const double value = readLength(element.attribute(name), reference, &ok);
    return ok ? value : fallback;
}

QVector<double> viewBoxOf(const QString &text)
{
    const QChar *s = text.constData();
    const QVector<double> numbers = readNumberList(s);
    if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0))
        return {};
    return numbers;
}

// The size of the viewport that percentages of a use inside \a element
// refer to: the nearest enclosing symbol's viewBox, else the root's.
QSizeF enclosingViewport(const QDomElement &element, const QSizeF &rootViewport)
{
    for (QDomNode node = element.parentNode(); node.isElement(); node = node.parentNode()) {
        const QDomElement ancestor = node.toElement();
        if (localName(ancestor.tagName()) != SvgNames::SymbolTag)
            continue;
        const QVector<double> viewBox = viewBoxOf(ancestor.attribute(SvgNames::ViewBoxAttribute));
        if (!viewBox.isEmpty())
            return QSizeF(viewBox[2], viewBox[3]);
    }
    return rootViewport;
}

QSizeF rootViewport(const QDomElement &root)
{
    const QVector<double> viewBox = viewBoxOf(root.attribute(SvgNames::ViewBoxAttribute));
    if (!viewBox.isEmpty())
        return QSizeF(viewBox[2], viewBox[3]);
    return QSizeF(lengthOr(root, SvgNames::WidthAttribute, 0, 0), lengthOr(root, SvgNames::HeightAttribute, 0, 0));
}

QString referenceOf(const QDomElement &element)
{
    const QString href = element.hasAttribute(SvgNames::XlinkHrefAttribute) ? element.attribute(SvgNames::XlinkHrefAttribute) : element.attribute(SvgNames::HrefAttribute);
    return href.startsWith(QLatin1Char('#')) ? href.mid(1) : QString();
}

// Browsers resolve an id to the first element that carries it.
void addId(QHash<QString, QDomElement> &byId, const QDomElement &element)
{
    const QString id = element.attribute(SvgNames::IdAttribute);
    if (!id.isEmpty() && !byId.contains(id))
        byId.insert(id, element);
}

// Whether \a use is drawn through a symbol's viewport.
bool refersToSymbol(const QDomElement &use, const QHash<QString, QDomElement> &byId)
{
    const auto target = byId.constFind(referenceOf(use));
    return target != byId.constEnd() && localName(target->tagName()) == SvgNames::SymbolTag;
}

// Symbols clip their content to the viewport unless overflow is visible
// (or auto, which draws like visible).
bool clipsToViewport(const QDomElement &symbol)
{
    static const QRegularExpression visibleInStyle(QStringLiteral("overflow\\s*:\\s*(visible|auto)"));
    const QString overflow = symbol.attribute(QStringLiteral("overflow")).trimmed();
    if (overflow == QLatin1String("visible") || overflow == QLatin1String("auto"))
        return false;
    return !visibleInStyle.match(symbol.attribute(SvgNames::StyleAttribute)).hasMatch();
}

// The use \a use of \a symbol, turned in place into a group around a use of
// the symbol's group, placed in its viewport. The element stays the same
// node, with its id, transform, presentation attributes and animation
// children, so that whoever holds it keeps writing to it.
void lowerSymbolUse(QDomDocument &dom, QDomElement use, const QDomElement &symbol, const QSizeF &viewport)
{
    const double x = lengthOr(use, QStringLiteral("x"), viewport.width(), 0);
    const double y = lengthOr(use, QStringLiteral("y"), viewport.height(), 0);
    const double width = lengthOr(use, SvgNames::WidthAttribute, viewport.width(), viewport.width());
    const double height = lengthOr(use, SvgNames::HeightAttribute, viewport.height(), viewport.height());
    for (const QString &name : {QStringLiteral("x"), QStringLiteral("y"), SvgNames::WidthAttribute,
                                SvgNames::HeightAttribute, SvgNames::XlinkHrefAttribute, SvgNames::HrefAttribute})
        use.removeAttribute(name);
    use.setTagName(SvgNames::GroupTag);

    // A viewport of zero or negative size (or one that is not a number) draws nothing.
    if (!(width > 0 && height > 0))
        return;
    QDomElement instance = dom.createElement(SvgNames::UseTag);
    instance.setAttribute(SvgNames::XlinkHrefAttribute, QLatin1Char('#') + symbol.attribute(SvgNames::IdAttribute));
    const QString transform = FrameLowering::viewportTransform(x, y, width, height,
                                                               symbol.attribute(SvgNames::ViewBoxAttribute),
                                                               symbol.attribute(QStringLiteral("preserveAspectRatio")));
    if (!transform.isEmpty())
        instance.setAttribute(SvgNames::TransformAttribute, transform);
    if (clipsToViewport(symbol)) {
        // The viewport in the use's user space; ClipCompositor clips to it.
        QDomElement clip = dom.createElement(SvgNames::GroupTag);
        clip.setAttribute(ClipCompositor::ViewportAttribute, QStringLiteral("%1 %2 %3 %4")
                                                                 .arg(x, 0, 'g', 17)
                                                                 .arg(y, 0, 'g', 17)
                                                                 .arg(width, 0, 'g', 17)
                                                                 .arg(height, 0, 'g', 17));
        clip.appendChild(instance);
        use.appendChild(clip);
    } else {
        use.appendChild(instance);
    }
}

// Elements whose content is drawn only where something refers to it. The
// renderer draws the content of every element it does not know, so outside
// defs each of them is moved into one.
bool isDefinition(const QString &local)
{
    static const QStringList names = {SvgNames::SymbolTag,           SvgNames::ClipPathTag, SvgNames::MaskTag,
                                      SvgNames::PatternTag, SvgNames::MarkerTag, SvgNames::FilterTag};
    return names.contains(local);
}

// Inside defs, and not inside a symbol within them: a symbol's content is
// drawn wherever it is used.
bool isInsideDefinitions(const QDomElement &element)
{
    for (QDomNode node = element.parentNode(); node.isElement(); node = node.parentNode()) {
        const QString local = localName(node.toElement().tagName());
        if (local == SvgNames::DefsTag)
            return true;
        if (local == SvgNames::SymbolTag)
            return false;
    }
    return false;
}

void hideInDefinitions(QDomDocument &dom, QDomElement element)
{
    QDomElement defs = dom.createElement(SvgNames::DefsTag);
    element.parentNode().replaceChild(defs, element);
    defs.appendChild(element);
}

// A symbol as a group that only uses draw.
void lowerSymbol(QDomElement symbol)
{
    symbol.setTagName(SvgNames::GroupTag);
    for (const char *name : {"x", "y", "width", "height", "viewBox", "preserveAspectRatio", "refX", "refY"})
        symbol.removeAttribute(QLatin1String(name));
}

// Presentation attributes whose value is a colour.
const QStringList &colourAttributes()
{
    static const QStringList names = {QStringLiteral("fill"),        QStringLiteral("stroke"),
                                      SvgNames::StopColorProperty,  QStringLiteral("color"),
                                      QStringLiteral("flood-color"), QStringLiteral("lighting-color"),
                                      QStringLiteral("solid-color")};
    return names;
}

// Whether the renderer is given something else for colour value \a value,
// and what (\a repaired, may be null): rgba(r, g, b, a), which neither Qt
// version reads, becomes #rrggbb (the alpha dropped, as the load does with
// whole attribute values); an rgb() or rgba() left open is closed first, so
// that it no longer reads on into what follows it, and dropped (a null
// text) where no colour is left, as a browser drops an invalid value.
bool repairsColour(QStringView value, QString *repaired = nullptr)
{
    QStringView text = value.trimmed();
    const bool rgba = text.startsWith(QLatin1String("rgba("));
    if (!rgba && !text.startsWith(QLatin1String("rgb(")))
        return false;
    const bool closed = text.endsWith(QLatin1Char(')'));
    if (closed)
        text.chop(1);
    const QList<QByteArray> channels = text.mid(rgba ? 5 : 4).toUtf8().split(',');
    const bool colour = closed ? rgba && channels.size() == 4 : channels.size() == 3 || channels.size() == 4;
    if (closed && !colour)
        return false;
    if (repaired)
        *repaired = colour ? QString::fromLatin1(SourceNormaliser::hexOfChannels(channels)) : QString();
    return true;
}

// The value of \a name on \a gradient or, where it has none, on the gradients
// it refers to (a gradient inherits the attributes it leaves out from the one
// its href names); null when none has it. \a radial: only radial gradients
// carry the attribute.
QString inheritedAttribute(const QDomElement &gradient, const QString &name, const QHash<QString, QDomElement> &byId,
                           bool radial)
{
    QSet<QString> seen;
    for (QDomElement element = gradient;;) {
        if (element.hasAttribute(name))
            return element.attribute(name);
        const QString reference = referenceOf(element);
        const auto target = byId.constFind(reference);
        if (reference.isEmpty() || seen.contains(reference) || target == byId.constEnd())
            return QString();
        seen.insert(reference);
        const QString local = localName(target->tagName());
        if (local != SvgNames::RadialGradientTag && (radial || local != SvgNames::LinearGradientTag))
            return QString();
        element = *target;
    }
}

// Qt 6's renderer drops a radial gradient without r ("Could not parse node")
// and both versions read a percentage as a plain number and take nothing
// from the gradient an href names. So the centre, radius, focus and units
// are written out: inherited where a referred gradient has them, else the
// SVG defaults (50 % of the bounding box, or of the viewport in user space).
// Percentages in user space are taken of the root's viewport.
void writeRadialGeometry(QDomElement gradient, const QHash<QString, QDomElement> &byId, const QSizeF &viewport)
{
    const QString units = inheritedAttribute(gradient, QStringLiteral("gradientUnits"), byId, false);
    if (!units.isNull() && !gradient.hasAttribute(QStringLiteral("gradientUnits")))
        gradient.setAttribute(QStringLiteral("gradientUnits"), units);
    const bool userSpace = units.trimmed() == QLatin1String("userSpaceOnUse");
    const double w = viewport.width();
    const double h = viewport.height();
    const double defaults[] = {userSpace ? w / 2 : 0.5, userSpace ? h / 2 : 0.5,
                               userSpace ? std::sqrt((w * w + h * h) / 2) / 2 : 0.5};
    const char *names[] = {"cx", "cy", "r"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QLatin1String(names[i]);
        if (gradient.hasAttribute(name))
            continue;
        const QString value = inheritedAttribute(gradient, name, byId, true);
        gradient.setAttribute(name, value.isNull() ? QString::number(defaults[i], 'g', 17) : value);
    }
    // Absent, the focus is the centre, as the renderer takes it.
    for (const char *focus : {"fx", "fy"}) {
        const QString name = QLatin1String(focus);
        const QString value = inheritedAttribute(gradient, name, byId, true);
        if (!value.isNull() && !gradient.hasAttribute(name))
            gradient.setAttribute(name, value);
    }
}

template<typename Attributes>
bool hasAll(const Attributes &attributes, std::initializer_list<const char *> names)
{
    return std::all_of(names.begin(), names.end(),
                       [&](const char *name) { return attributes.hasAttribute(QLatin1String(name)); });
}

QStringView valueOf(const QXmlStreamAttributes &attributes, const QString &name)
{
    const auto value = attributes.value(name);
    return QStringView(value.data(), value.size());
}

QString valueOf(const QDomElement &element, const QString &name)
{
    return element.attribute(name);
}

// Whether an element needs its colours or its radial geometry written out.
template<typename Attributes>
bool lowersValues(const QString &localName, const Attributes &attributes)
{
    if (localName == SvgNames::RadialGradientTag && !hasAll(attributes, {"cx", "cy", "r"}))
        return true;
    const QStringList &names = colourAttributes();
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
        return attributes.hasAttribute(name) && repairsColour(valueOf(attributes, name));
    });
}

// Elements that refer to another through xlink:href. Any other element's
// plain href (an XHTML link in a description, say) refers to nothing the
// renderer reads, and is left as it is.
bool readsReference(const QString &local)
{
    static const QSet<QString> names = {
        QStringLiteral("a"),           QStringLiteral("altGlyph"),         QStringLiteral("animate"),
        QStringLiteral("animateColor"), QStringLiteral("animateMotion"),   QStringLiteral("animateTransform"),
        QStringLiteral("color-profile"), QStringLiteral("cursor"),         QStringLiteral("discard"),
        QStringLiteral("feImage"),     QStringLiteral("filter"),           QStringLiteral("font-face-uri"),
        QStringLiteral("glyphRef"),    QStringLiteral("image"),            QStringLiteral("linearGradient"),
        QStringLiteral("mpath"),       QStringLiteral("pattern"),          QStringLiteral("radialGradient"),
        QStringLiteral("script"),      QStringLiteral("set"),              QStringLiteral("textPath"),
        QStringLiteral("tref"),        QStringLiteral("use")};
    return names.contains(local);
}

// Whether an element's plain href is given to the renderer as xlink:href.
template<typename Attributes>
bool lowersHref(const QString &localName, const Attributes &attributes)
{
    return attributes.hasAttribute(SvgNames::HrefAttribute) && !attributes.hasAttribute(SvgNames::XlinkHrefAttribute)
        && readsReference(localName);
}

// needsLowering() of either reading: \a attributes answers hasAttribute().
template<typename Attributes>
bool lowersElement(const QString &localName, const Attributes &attributes, bool insideDefs)
{
    if (localName == SvgNames::SymbolTag || (isDefinition(localName) && !insideDefs))
        return true;
    return lowersHref(localName, attributes) || lowersValues(localName, attributes);
}

} // namespace

bool FrameLowering::needsLowering(const QString &localName, const QXmlStreamAttributes &attributes, bool insideDefs)
{
    return lowersElement(localName, attributes, insideDefs);
}

bool FrameLowering::needsLowering(const QString &localName, const QDomElement &element, bool insideDefs)
{
    return lowersElement(localName, element, insideDefs);
}

bool FrameLowering::lowersAttribute(const QString &localName, const QString &attribute)
{
    if (attribute == SvgNames::HrefAttribute || attribute == SvgNames::XlinkHrefAttribute)
        return true;
    if (localName == SvgNames::UseTag)
        return isViewportAttribute(attribute);
    // Colour attributes are not counted: the composers write animated colours
    // as #rrggbb or rgb() text, which needs no repair, over the repaired base
    // (a key text of the default model's text kind is written as it stands).
    if (localName == SvgNames::RadialGradientTag) {
        static const QStringList geometry = {QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("r"),
                                             QStringLiteral("fx"), QStringLiteral("fy"),
                                             QStringLiteral("gradientUnits")};
        return geometry.contains(attribute);
    }
    static const QStringList symbol = {SvgNames::ViewBoxAttribute, QStringLiteral("preserveAspectRatio"),
                                       QStringLiteral("overflow"), QStringLiteral("style"), QStringLiteral("refX"),
                                       QStringLiteral("refY")};
    return localName == SvgNames::SymbolTag && (isViewportAttribute(attribute) || symbol.contains(attribute));
}

bool FrameLowering::isViewportAttribute(const QString &attribute)
{
    return attribute == QLatin1String("x") || attribute == QLatin1String("y") || attribute == SvgNames::WidthAttribute
        || attribute == SvgNames::HeightAttribute;
}

QVector<QDomElement> FrameLowering::symbolUses(const QDomElement &root)
{
    const QVector<QDomElement> elements = TreeWalker::elements(root);
    QHash<QString, QDomElement> byId;
    QVector<QDomElement> uses;
    for (const QDomElement &element : elements) {
        addId(byId, element);
        if (localName(element.tagName()) == SvgNames::UseTag)
            uses.append(element);
    }
    QVector<QDomElement> found;
    for (const QDomElement &use : qAsConst(uses)) {
        if (refersToSymbol(use, byId))
            found.append(use);
    }
    return found;
}

FrameLowering::Summary FrameLowering::lower(QDomDocument &dom)
{
    Summary summary;
    QDomElement root = dom.documentElement();
    if (root.isNull())
        return summary;

    QVector<QDomElement> elements = TreeWalker::elements(root);

    QHash<QString, QDomElement> byId;
    QVector<QDomElement> symbols;
    QVector<QDomElement> uses;
    QVector<QDomElement> definitions; // outside defs
    QVector<QDomElement> radialGradients; // without their whole geometry
    for (QDomElement &element : elements) {
        const QString local = localName(element.tagName());
        for (const QString &name : colourAttributes()) {
            QString colour;
            if (!element.hasAttribute(name) || !repairsColour(element.attribute(name), &colour))
                continue;
            if (colour.isNull())
                element.removeAttribute(name);
            else
                element.setAttribute(name, colour);
            ++summary.colours;
        }
        if (local == SvgNames::RadialGradientTag && !hasAll(element, {"cx", "cy", "r"}))
            radialGradients.append(element);
        if (lowersHref(local, element)) {
            element.setAttribute(SvgNames::XlinkHrefAttribute, element.attribute(SvgNames::HrefAttribute));
            ++summary.hrefs;
        }
        addId(byId, element);
        if (local == SvgNames::SymbolTag)
            symbols.append(element);
        else if (local == SvgNames::UseTag)
            uses.append(element);
        if (isDefinition(local) && !isInsideDefinitions(element))
            definitions.append(element);
    }
    if (summary.hrefs > 0 && !root.hasAttribute(SvgNames::XlinkNamespaceAttribute))
        root.setAttribute(SvgNames::XlinkNamespaceAttribute, SvgNames::XlinkNamespace);

    const QSizeF viewport = rootViewport(root);
    for (const QDomElement &gradient : qAsConst(radialGradients))
        writeRadialGeometry(gradient, byId, viewport);
    summary.radialGradients = radialGradients.size();
    for (const QDomElement &use : qAsConst(uses)) {
        if (!refersToSymbol(use, byId))
            continue;
        // Percentages are read against the viewport the use is drawn in.
        lowerSymbolUse(dom, use, byId.value(referenceOf(use)), enclosingViewport(use, viewport));
        ++summary.symbolUses;
    }
    for (const QDomElement &symbol : qAsConst(symbols))
        lowerSymbol(symbol);
    for (const QDomElement &definition : qAsConst(definitions))
        hideInDefinitions(dom, definition);
    summary.symbols = symbols.size();
    summary.hiddenDefinitions = definitions.size();
    return summary;
}

QString FrameLowering::viewportTransform(double x, double y, double width, double height, const QString &viewBox,
                                         const QString &preserveAspectRatio)
{
    QString text;
    if (x != 0 || y != 0)
        text = QStringLiteral("translate(%1 %2)").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
    const QVector<double> box = viewBoxOf(viewBox);
    if (box.isEmpty() || !(width > 0) || !(height > 0))
        return text;

    double sx = width / box[2];
    double sy = height / box[3];
    double tx = -box[0] * sx;
    double ty = -box[1] * sy;
    const QStringList aspect = preserveAspectRatio.simplified().split(QLatin1Char(' '));
    const QString align = aspect.value(0).isEmpty() ? QStringLiteral("xMidYMid") : aspect.value(0);
    if (align != QLatin1String("none")) {
        const bool slice = aspect.value(1) == QLatin1String("slice");
        const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
        const double spareX = width - box[2] * scale;
        const double spareY = height - box[3] * scale;
        const double fx = align.startsWith(QLatin1String("xMin")) ? 0 : align.startsWith(QLatin1String("xMax")) ? 1 : 0.5;
        const double fy = align.endsWith(QLatin1String("YMin")) ? 0 : align.endsWith(QLatin1String("YMax")) ? 1 : 0.5;
        sx = sy = scale;
        tx = spareX * fx - box[0] * scale;
        ty = spareY * fy - box[1] * scale;
    }
    text += QStringLiteral(" translate(%1 %2) scale(%3 %4)")
                .arg(tx, 0, 'g', 17)
                .arg(ty, 0, 'g', 17)
                .arg(sx, 0, 'g', 17)
                .arg(sy, 0, 'g', 17);
    return text.trimmed();
}
