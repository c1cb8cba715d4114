/*
 * Replaces what a text inherits or gets from style sheets with plain families and coordinates in
 * the DOM itself. lower() collects the elements in one walk, pulls in the font rules of the
 * sheets, resolves the families, and only then measures and moves each text, so that measuring
 * sees the final declarations. Sizes and properties are looked up through the ancestors at each
 * use; nothing is cached between texts. A text with letter spacing becomes a group of one-glyph
 * texts, while other texts only get a new y. The reasons for spacing that is not drawn are worked
 * out separately and have to follow the same conditions as the lowering.
 */
#include "rendering/textlowering.h"

#include "document/computedstyle.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "rendering/fontchoice.h"
#include "rendering/fontsheet.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QString TextTag = QStringLiteral("text");
const QString FontFamilyProperty = QStringLiteral("font-family");
const QString FontSizeProperty = QStringLiteral("font-size");
const QString FontWeightProperty = QStringLiteral("font-weight");
const QString FontStyleProperty = QStringLiteral("font-style");
const QString BaselineProperty = QStringLiteral("dominant-baseline");
const QString SpacingProperty = QStringLiteral("letter-spacing");
const QString AnchorProperty = QStringLiteral("text-anchor");

// The size of the font measured: large enough that the measures are not rounded.
constexpr double MeasureSize = 1000;
// The size that em and % refer to when no element up to the root gives one; browsers use 16 px for
// medium.
constexpr double DefaultFontSize = 16;

// A length in px: a number with px, or in em / % of \a reference.
bool readLength(const QString &text, double reference, double *value)
{
    // With a reference of 20, 1.5em gives 30, 50% gives 10 and 12px gives 12. Other units, such as
    // pt, leave letters in the number, so the conversion fails and the caller's value stays
    // untouched.
    QString number = text.trimmed();
    double scale = 1;
    if (number.endsWith(QLatin1String("px"))) {
        number.chop(2);
    } else if (number.endsWith(QLatin1String("em"))) {
        number.chop(2);
        scale = reference;
    } else if (number.endsWith(QLatin1Char('%'))) {
        number.chop(1);
        scale = reference / 100;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v * scale;
    return true;
}

// The element's own declaration of \a property: its style attribute, else the attribute.
bool ownValue(const QDomElement &element, const QString &property, QString *value)
{
    QString declared;
    if (ComputedStyle::declaredValue(element, property, &declared)) {
        if (value)
            *value = declared;
        return true;
    }
    if (!element.hasAttribute(property))
        return false;
    // Callers that only ask whether the property is declared pass a null pointer.
    if (value)
        *value = element.attribute(property);
    return true;
}

double fontSize(const QDomElement &element)
{
    // From the root down: a size in em or % is relative to the parent's.
    QVector<QDomElement> chain;
    // The parent of the root is the document, which converts to a null element and ends the loop.
    for (QDomElement e = element; !e.isNull(); e = e.parentNode().toElement())
        chain.append(e);
    double size = DefaultFontSize;
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        QString text;
        double own = 0;
        // A size that is unreadable or negative is skipped and the parent's carries on. For
        // example 20px on the root, 1.5em on a group and 50% on the text give 20, 30 and then 15.
        if (ownValue(*it, FontSizeProperty, &text) && readLength(text, size, &own) && own >= 0)
            size = own;
    }
    return size;
}

QString inheritedValue(const QDomElement &element, const QString &property)
{
    // The nearest declaration wins, and inherit passes the question on to the parent. The value
    // comes back as text, so a relative length still has to be read against a font size. Empty
    // means that no ancestor declares it.
    for (QDomElement e = element; !e.isNull(); e = e.parentNode().toElement()) {
        QString value;
        if (ownValue(e, property, &value) && value.trimmed() != QLatin1String("inherit"))
            return value.trimmed();
    }
    return QString();
}

// The face Qt's renderer draws \a text with, at MeasureSize px.
QFont measuredFont(const QDomElement &text)
{
    QFont font(FontChoice::resolve(inheritedValue(text, FontFamilyProperty)));
    font.setPixelSize(int(MeasureSize));
    const QString weight = inheritedValue(text, FontWeightProperty);
    bool numeric = false;
    const int w = weight.toInt(&numeric);
    // The font is only ever normal or bold: a numeric weight of 600 or more becomes bold, and a
    // lighter one stays normal.
    if (weight == QLatin1String("bold") || weight == QLatin1String("bolder") || (numeric && w >= 600))
        font.setBold(true);
    const QString style = inheritedValue(text, FontStyleProperty);
    if (style == QLatin1String("italic") || style == QLatin1String("oblique"))
        font.setItalic(true);
    return font;
}

// How far below y the alphabetic baseline lies, per px of font size.
double baselineShift(const QString &baseline, const QFontMetricsF &metrics)
{
    // The metrics were taken at MeasureSize, so dividing by it gives a share of the font size. As
    // y grows downwards, a positive shift lowers the text: an x-height of 500 gives 0.25 for
    // middle, which is 4 px at size 16.
    const double ascent = metrics.ascent() / MeasureSize;
    const double descent = metrics.descent() / MeasureSize;
    if (baseline == QLatin1String("middle"))
        return metrics.xHeight() / MeasureSize / 2;
    if (baseline == QLatin1String("central"))
        return (ascent - descent) / 2;
    if (baseline == QLatin1String("hanging"))
        return ascent * 0.8;
    if (baseline == QLatin1String("text-before-edge") || baseline == QLatin1String("before-edge"))
        return ascent;
    if (baseline == QLatin1String("mathematical"))
        return ascent / 2;
    if (baseline == QLatin1String("text-after-edge") || baseline == QLatin1String("after-edge")
        || baseline == QLatin1String("ideographic"))
        return -descent;
    return 0;
}

QString number(double value)
{
    return QString::number(value, 'g', 9);
}

// The first coordinate of an x or y list (what Qt's renderer reads), or \a fallback.
double firstCoordinate(const QDomElement &element, const QString &name, double fallback, bool *single)
{
    const QString text = element.attribute(name).trimmed();
    *single = !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char(','));
    // A list such as "10 20 30" gives 10 and clears the single flag. A missing or unreadable
    // coordinate gives the fallback.
    const QString first = text.section(QRegularExpression(QStringLiteral("[\\s,]+")), 0, 0);
    bool ok = false;
    const double v = first.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

bool onlyCharacters(const QDomElement &element)
{
    // Comments and character data do not count as elements, so they do not prevent spacing.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            return false;
    }
    return true;
}

// One element per glyph: a longer text keeps its spacing as written.
constexpr int MaxSpacedCharacters = 2000;

// Draws \a text glyph by glyph, \a spacing px after each.
void spaceGlyphs(QDomDocument &dom, QDomElement text, double spacing, double size, const QFontMetricsF &metrics,
                 double y)
{
    // Line breaks and runs of blanks collapse into one space, so the glyphs are counted and placed
    // on the text as it is shown.
    const QString characters = text.text().simplified();
    if (characters.isEmpty() || characters.size() > MaxSpacedCharacters)
        return;
    bool single = true;
    const double x = firstCoordinate(text, QStringLiteral("x"), 0, &single);
    const double scale = size / MeasureSize;
    const int count = characters.size();
    // The spacing after the last character belongs to the width too. Three characters 30 px wide
    // with a spacing of 2 make 36, so a middle anchor at x = 100 starts at 82.
    double total = metrics.horizontalAdvance(characters) * scale + spacing * count;
    const QString anchor = inheritedValue(text, AnchorProperty);
    double start = x;
    if (anchor == QLatin1String("middle"))
        start -= total / 2;
    else if (anchor == QLatin1String("end"))
        start -= total;
    // The characters were copied above, so the old content can go before the glyphs are added.
    while (text.hasChildNodes())
        text.removeChild(text.firstChild());
    // Renaming the element keeps its fill, font and transform for the glyphs to inherit. A group
    // has no position of its own, so x and y move to the glyphs.
    text.setTagName(SvgNames::GroupTag);
    text.removeAttribute(QStringLiteral("x"));
    text.removeAttribute(QStringLiteral("y"));
    // Each glyph's pen position: the advance of the characters before it,
    // kerning included (the advance of a pair less that of its first).
    double advance = 0;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        // The second half of a surrogate pair was already written together with the first.
        if (characters.at(i).isLowSurrogate())
            continue;
        const int length = characters.at(i).isHighSurrogate() && i + 1 < count ? 2 : 1;
        if (previous >= 0) {
            // Measuring the previous glyph together with this one and taking off this one alone
            // leaves the previous advance with kerning: a pair of 1200 less 650 gives 550, even if
            // the first glyph alone measures 600.
            const QString before = characters.mid(previous, i - previous);
            advance += metrics.horizontalAdvance(before + characters.mid(i, length))
                - metrics.horizontalAdvance(characters.mid(i, length));
        }
        previous = i;
        const double offset = advance * scale + spacing * i;
        QDomElement glyph = dom.createElement(TextTag);
        glyph.setAttribute(QStringLiteral("x"), number(start + offset));
        glyph.setAttribute(QStringLiteral("y"), number(y));
        // The anchor is already worked into the start position. Without this, a glyph would
        // inherit middle or end from the group and be shifted a second time.
        glyph.setAttribute(AnchorProperty, QStringLiteral("start"));
        glyph.appendChild(dom.createTextNode(characters.mid(i, length)));
        text.appendChild(glyph);
    }
}

void lowerText(QDomDocument &dom, QDomElement text)
{
    const QString baseline = inheritedValue(text, BaselineProperty);
    const QString spacingText = inheritedValue(text, SpacingProperty);
    const double size = fontSize(text);
    double spacing = 0;
    // Spacing that cannot be read counts as none.
    if (!spacingText.isEmpty() && spacingText != QLatin1String("normal") && !readLength(spacingText, size, &spacing))
        spacing = 0;
    // Beyond these the picture holds no glyph any more: left as written.
    constexpr double MaxMeasure = 1e6;
    // Written as negated comparisons so that a NaN is turned away as well as a value that is too
    // large.
    if (!(std::abs(spacing) <= MaxMeasure) || !(size <= MaxMeasure))
        return;
    // A text that holds elements keeps its spacing as written but still gets its baseline shift
    // below.
    const bool spaced = spacing != 0 && onlyCharacters(text);
    // Leaving here spares texts with nothing to lower the cost of a font measurement.
    if (baseline.isEmpty() && !spaced)
        return;
    const QFontMetricsF metrics(measuredFont(text));
    const double shift = baselineShift(baseline, metrics) * size;
    bool single = true;
    const double y = firstCoordinate(text, QStringLiteral("y"), 0, &single) + shift;
    // The glyphs take the shifted y directly. Otherwise y is rewritten only when it is a single
    // number, because one number would replace a whole list and lose its other entries.
    if (spaced)
        spaceGlyphs(dom, text, spacing, size, metrics, y);
    else if (shift != 0 && single)
        text.setAttribute(QStringLiteral("y"), number(y));
}

void setFamily(QDomElement element, const QString &family)
{
    if (element.hasAttribute(SvgNames::StyleAttribute)) {
        auto declarations = ComputedStyle::declarations(element.attribute(SvgNames::StyleAttribute));
        bool declared = false;
        for (auto &declaration : declarations) {
            if (declaration.first == FontFamilyProperty) {
                declaration.second = family;
                declared = true;
            }
        }
        // A style without a font-family is not written back, so its text stays exactly as it was.
        if (declared) {
            QStringList style;
            for (const auto &declaration : qAsConst(declarations))
                style.append(declaration.first + QLatin1Char(':') + declaration.second);
            element.setAttribute(SvgNames::StyleAttribute, style.join(QLatin1Char(';')));
        }
    }
    // The attribute is changed even when the style overrides it, so both name the same family.
    if (element.hasAttribute(FontFamilyProperty))
        element.setAttribute(FontFamilyProperty, family);
}

} // namespace

bool TextLowering::lower(QDomDocument &dom)
{
    // The elements are collected before anything is changed. They are handles to the nodes of the
    // DOM, so editing them edits the frame, and the glyph texts created later are not in the list
    // and are not lowered again.
    QVector<QDomElement> texts;
    QVector<QDomElement> families;
    QVector<QDomElement> sheets;
    for (TreeWalker walk(dom); !walk.atEnd(); walk.next()) {
        if (!walk.node().isElement())
            continue;
        const QDomElement element = walk.node().toElement();
        if (element.tagName() == TextTag)
            texts.append(element);
        else if (element.tagName() == SvgNames::StyleTag)
            sheets.append(element);
        QString value;
        if (ownValue(element, FontFamilyProperty, &value))
            families.append(element);
    }
    // Without text the DOM is left alone, style sheets and families included.
    if (texts.isEmpty())
        return false;
    // Qt's renderer drops the font rules of style sheets on text: they go
    // into the style attributes of the elements they select.
    for (const QDomElement &element : FontSheet::inlineFontRules(dom, sheets)) {
        // Rules written into a style attribute can give a family to an element that had none
        // during the walk. Elements already listed are not added twice.
        if (!families.contains(element) && ownValue(element, FontFamilyProperty, nullptr))
            families.append(element);
    }
    for (const QDomElement &element : qAsConst(families)) {
        QString value;
        ownValue(element, FontFamilyProperty, &value);
        // The ancestor that supplies the family is resolved on its own.
        if (value.trimmed() == QLatin1String("inherit"))
            continue;
        const QString family = FontChoice::resolve(value);
        if (!family.isEmpty())
            setFamily(element, family);
    }
    QDomElement root = dom.documentElement();
    QString rootFamily;
    // Texts with no family on any ancestor inherit this one, which is the family measuredFont()
    // also gets for an empty name.
    if (!root.isNull() && !ownValue(root, FontFamilyProperty, &rootFamily)) {
        const QString standard = FontChoice::resolve(QString());
        if (!standard.isEmpty())
            root.setAttribute(FontFamilyProperty, standard);
    }
    // Measuring needs the font database of a GUI application.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Families are resolved by now, with or without a GUI application; only baselines and
        // spacing depend on this branch.
        for (const QDomElement &text : qAsConst(texts))
            lowerText(dom, text);
    }
    return true;
}

bool TextLowering::lowersAttribute(const QString &localName, const QString &attribute)
{
    // These are the properties lowerText() and its helpers look up, and a new lookup there belongs
    // in this list too. They count on elements of any name because a text inherits them, so
    // font-size on a group matches, while x matters on a text but not on a rect.
    static const QString Read[] = {FontFamilyProperty, FontSizeProperty,  FontWeightProperty, FontStyleProperty,
                                   BaselineProperty,   SpacingProperty,   AnchorProperty};
    if (std::find(std::begin(Read), std::end(Read), attribute) != std::end(Read))
        return true;
    return localName == TextTag && (attribute == QLatin1String("x") || attribute == QLatin1String("y"));
}

QString TextLowering::unsupportedReason(const QDomElement &text)
{
    const QString spacingText = inheritedValue(text, SpacingProperty);
    double spacing = 0;
    // Reads the spacing as lowerText() does, so a length that cannot be read is no spacing and
    // needs no reason.
    if (spacingText.isEmpty() || spacingText == QLatin1String("normal")
        || !readLength(spacingText, fontSize(text), &spacing) || spacing == 0)
        return QString();
    // Animations and descriptions leave the frame before it is lowered.
    for (QDomElement child = text.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString local = SvgNames::localName(child.tagName());
        // The prefix test covers animateTransform and animateMotion as well as animate itself. The
        // first other element found is the one named in the reason.
        if (!local.startsWith(QLatin1String("animate")) && local != QLatin1String("set")
            && local != SvgNames::TitleTag && local != SvgNames::DescTag)
            return QStringLiteral("letter-spacing is not drawn in a text that holds elements (<%1>)").arg(local);
    }
    // Counted on the collapsed text, as in spaceGlyphs(): 2000 characters are still drawn one by
    // one, 2001 are reported.
    if (text.text().simplified().size() > MaxSpacedCharacters)
        return QStringLiteral("letter-spacing is not drawn in a text of more than %1 characters")
            .arg(MaxSpacedCharacters);
    return QString();
}
