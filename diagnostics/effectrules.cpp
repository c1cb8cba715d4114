/*
 * Walks the elements of the author's DOM once and turns what each writes in its style or
 * attributes into a list of uses. An empty reason marks a use as drawn. Otherwise the reason comes
 * from the class that draws the construct, or from the mask and filter counts kept during the
 * walk. message() then words a single use and needs its reason to be set.
 */
#include "diagnostics/effectrules.h"

#include "dom/svgnames.h"
#include "rendering/clipgeometry.h"
#include "rendering/clipsitetree.h"
#include "rendering/filtercompositor.h"
#include "rendering/filtereffect.h"
#include "rendering/fontchoice.h"
#include "rendering/maskcompositor.h"
#include "rendering/patternlowering.h"
#include "rendering/rooteffects.h"
#include "rendering/textlowering.h"

namespace {

// \a element's own value of \a name: its style declaration, else its attribute.
QString ownValue(const QDomElement &element, const QString &name)
{
    // A part without a colon, such as the empty one after a trailing semicolon, is passed over.
    // The value keeps any later colons, since only the first one splits.
    for (const QString &declaration : element.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            return declaration.mid(colon + 1).trimmed();
    }
    return element.attribute(name).trimmed();
}

// The nearest value wins: a text without font-family inside a g with font-family="Inter" gives
// Inter. The climb stops at the document node, which is not an element.
QString inheritedValue(const QDomElement &element, const QString &name)
{
    for (QDomNode node = element; node.isElement(); node = node.parentNode()) {
        const QString value = ownValue(node.toElement(), name);
        if (!value.isEmpty() && value != QLatin1String("inherit"))
            return value;
    }
    return QString();
}

bool isReference(const QString &value)
{
    return value.startsWith(QLatin1String("url("));
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QVector<EffectRules::Use> EffectRules::uses(const QDomDocument &author)
{
    QVector<Use> found;
    const ClipSiteTree tree(author);
    // An unknown id gives a null element, which callers must expect. The lambda holds the tree by
    // reference, so it must not outlive this call.
    const auto lookup = [&tree](const QString &id) {
        const int index = tree.byId.value(id, -1);
        return index < 0 ? QDomElement() : tree.elements.at(index);
    };
    int masks = 0;
    int filters = 0;
    // Skipped elements still count in i, because maskOf, groupOpacity and drawn take the index
    // within the tree.
    for (int i = 0; i < tree.elements.size(); ++i) {
        const QDomElement element = tree.elements.at(i);
        const QString local = SvgNames::localName(element.tagName());
        if (ClipSiteTree::isAnimation(local))
            continue;
        const QString mask = ownValue(element, QStringLiteral("mask"));
        if (!mask.isEmpty() && mask != QLatin1String("none")) {
            QString reason = RootEffects::unsupportedReason(element, QStringLiteral("mask"));
            // The increment stands last so that a mask already refused, or one maskOf finds
            // nothing for, takes no place in the budget. The first use refused by number is the
            // one that brings the count to MaxMasks + 1.
            if (reason.isEmpty() && !MaskCompositor::maskOf(tree, i).isNull() && ++masks > MaskCompositor::MaxMasks)
                reason = QStringLiteral("a frame draws at most %1 masks").arg(MaskCompositor::MaxMasks);
            found.append({element, QStringLiteral("mask"), mask, reason});
        }
        // Opacity composited once (the root's always: RootEffects gives it a group).
        const double opacity = MaskCompositor::opacityOf(element);
        // The detail is the element's own opacity, while groupOpacity decides whether a use is
        // listed at all.
        if (i == 0 ? opacity < 1 : MaskCompositor::groupOpacity(tree, i) < 1)
            found.append({element, QStringLiteral("group opacity"), number(opacity), QString()});
        const QString filter = ownValue(element, QStringLiteral("filter"));
        if (!filter.isEmpty() && filter != QLatin1String("none")) {
            QString reason = RootEffects::unsupportedReason(element, QStringLiteral("filter"));
            if (reason.isEmpty())
                reason = FilterCompositor::unsupportedReason(element, lookup);
            // Only filters that are otherwise supported, on elements the tree marks as drawn, use
            // up the budget.
            if (reason.isEmpty() && tree.drawn.at(i) && ++filters > FilterCompositor::MaxSites)
                reason = QStringLiteral("a frame draws at most %1 filtered elements").arg(FilterCompositor::MaxSites);
            found.append({element, QStringLiteral("filter"), filter, reason});
        }
        for (const QString &paint : {SvgNames::FillProperty, SvgNames::StrokeProperty}) {
            const QString value = ownValue(element, paint);
            // A plain colour, an unknown id and a reference to something other than a pattern,
            // such as a gradient, all end at the test below without a use.
            const QDomElement target = isReference(value) ? lookup(ClipGeometry::urlReference(value)) : QDomElement();
            if (target.isNull() || SvgNames::localName(target.tagName()) != SvgNames::PatternTag)
                continue;
            found.append({element, QStringLiteral("pattern"), paint + QLatin1Char(' ') + value,
                          PatternLowering::unsupportedReason(element, paint, lookup)});
        }
        // Only the element's own value is read, so a marker inherited from a parent is listed at
        // the parent alone.
        for (const char *name : {"marker", "marker-start", "marker-mid", "marker-end"}) {
            const QString value = ownValue(element, QString::fromLatin1(name));
            if (isReference(value))
                found.append({element, QStringLiteral("marker"), QString::fromLatin1(name) + QLatin1Char(' ') + value,
                              QString()});
        }
        if (local == QLatin1String("text")) {
            const QString family = inheritedValue(element, QStringLiteral("font-family"));
            const QString chosen = FontChoice::resolve(family);
            const QString written = family.isEmpty() ? QStringLiteral("(none)") : QStringLiteral("\"%1\"").arg(family);
            // The two-argument arg() fills both places in one pass, so a family name containing
            // "%2" stays as written.
            found.append({element, QStringLiteral("font"),
                          chosen.isEmpty() ? written : QStringLiteral("%1 drawn in %2").arg(written, chosen),
                          TextLowering::unsupportedReason(element)});
        }
    }
    return found;
}

QString EffectRules::message(const Use &use)
{
    // Stays empty for constructs with no stated consequence, which get the shorter sentence at the
    // end.
    QString drawn;
    if (use.construct == QLatin1String("mask"))
        drawn = QStringLiteral("the element is drawn unmasked");
    else if (use.construct == QLatin1String("filter"))
        drawn = QStringLiteral("the element is drawn unfiltered");
    else if (use.construct == QLatin1String("pattern"))
        drawn = QStringLiteral("Qt's renderer paints without the pattern");
    else if (use.construct == QLatin1String("font"))
        return QStringLiteral("%1, so the text is drawn without the spacing").arg(use.reason);
    // A mask with detail url(#m) and reason R reads "mask url(#m): R, so the element is drawn
    // unmasked".
    const QString what = QStringLiteral("%1 %2").arg(use.construct, use.detail);
    return drawn.isEmpty() ? QStringLiteral("%1: %2").arg(what, use.reason)
                           : QStringLiteral("%1: %2, so %3").arg(what, use.reason, drawn);
}
