/*
 * Copies font declarations from style sheets into the style attributes of the elements they
 * select. Each sheet's text is scanned once into rules that keep only the listed font properties
 * and whose selectors are all plain type, id and class tests. The document is then walked, and the
 * declarations of the matching rules are joined in sheet and rule order, ahead of the element's
 * own style. The elements changed are returned, and the document is left untouched when no rule
 * qualifies.
 */
#include "rendering/fontsheet.h"

#include "document/computedstyle.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

const char *const FontProperties[] = {"font-family", "font-size",      "font-weight",      "font-style",
                                      "text-anchor", "letter-spacing", "dominant-baseline"};

bool isFontProperty(const QString &property)
{
    for (const char *name : FontProperties) {
        if (property == QLatin1String(name))
            return true;
    }
    return false;
}

// The conditions have to hold together, and an empty one is not tested. A default-constructed
// value therefore selects every element, so one that could not be read must not reach the
// matching.
struct Simple
{
    QString type; //!< empty or * for any
    QString id;
    QStringList classes;
};

bool readSelector(const QString &text, Simple *selector)
{
    static const QRegularExpression Compound(
        QStringLiteral("^(\\*|[A-Za-z][\\w-]*)?((?:[.#][A-Za-z_-][\\w-]*)*)$"));
    const QRegularExpressionMatch match = Compound.match(text.trimmed());
    // Both groups of the pattern are optional, so an empty selector would match it and is turned
    // away separately. Combinators, pseudo-classes and attribute tests fail the pattern;
    // "text.big" gives the type text and the class big.
    if (!match.hasMatch() || text.trimmed().isEmpty())
        return false;
    selector->type = match.captured(1) == QLatin1String("*") ? QString() : match.captured(1);
    static const QRegularExpression Part(QStringLiteral("([.#])([\\w-]+)"));
    for (auto it = Part.globalMatch(match.captured(2)); it.hasNext();) {
        const QRegularExpressionMatch part = it.next();
        if (part.captured(1) == QLatin1String("#"))
            selector->id = part.captured(2);
        else
            selector->classes.append(part.captured(2));
    }
    return true;
}

bool selects(const Simple &selector, const QDomElement &element)
{
    if (!selector.type.isEmpty() && element.tagName() != selector.type)
        return false;
    if (!selector.id.isEmpty() && element.attribute(SvgNames::IdAttribute) != selector.id)
        return false;
    if (selector.classes.isEmpty())
        return true;
    const QStringList classes = element.attribute(QStringLiteral("class")).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                                   Qt::SkipEmptyParts);
    for (const QString &name : selector.classes) {
        if (!classes.contains(name))
            return false;
    }
    return true;
}

struct Rule
{
    QVector<Simple> selectors;
    QString declarations; //!< the font declarations, "p:v;p:v"
};

// The rules of \a sheet with font declarations and simple selectors only.
QVector<Rule> fontRules(const QString &sheet)
{
    QString text = sheet;
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QVector<Rule> rules;
    int depth = 0;
    int start = 0;
    bool atRule = false;
    QString prelude;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            // Only an outermost brace sets the prelude and the at-rule flag. In "@media
            // print{text{font-size:9px}}" the inner block closes at depth 2 and the outer one with
            // the flag set, so neither yields a rule.
            if (depth == 0) {
                prelude = text.mid(start, i - start).trimmed();
                atRule = prelude.startsWith(QLatin1Char('@'));
            }
            ++depth;
            start = i + 1;
        } else if (c == QLatin1Char('}')) {
            if (depth == 1 && !atRule) {
                Rule rule;
                QStringList declared;
                const auto declarations = ComputedStyle::declarations(text.mid(start, i - start));
                for (const auto &d : declarations) {
                    if (isFontProperty(d.first))
                        declared.append(d.first + QLatin1Char(':') + d.second);
                }
                // One selector that cannot be read drops the whole rule, including its readable
                // selectors: "text, g > text" adds nothing.
                bool simple = !declared.isEmpty();
                for (const QString &part : prelude.split(QLatin1Char(','))) {
                    Simple selector;
                    simple = simple && readSelector(part, &selector);
                    rule.selectors.append(selector);
                }
                rule.declarations = declared.join(QLatin1Char(';'));
                if (simple)
                    rules.append(rule);
            }
            // A stray closing brace must not take the depth below zero, or the next rule's opening
            // brace would no longer count as outermost.
            depth = std::max(0, depth - 1);
            start = i + 1;
        } else if (c == QLatin1Char(';') && depth == 0) {
            // Without this the statement would become part of the next rule's prelude, whose
            // leading @ would get that rule skipped.
            start = i + 1; // an @import or @charset
        }
    }
    return rules;
}

} // namespace

QVector<QDomElement> FontSheet::inlineFontRules(QDomDocument &dom, const QVector<QDomElement> &sheets)
{
    QVector<Rule> rules;
    for (const QDomElement &sheet : sheets)
        rules += fontRules(sheet.text());
    if (rules.isEmpty())
        return {};
    QVector<QDomElement> changed;
    for (TreeWalker walk(dom); !walk.atEnd(); walk.next()) {
        if (!walk.node().isElement())
            continue;
        QDomElement element = walk.node().toElement();
        QStringList inlined;
        for (const Rule &rule : qAsConst(rules)) {
            for (const Simple &selector : rule.selectors) {
                if (selects(selector, element)) {
                    inlined.append(rule.declarations);
                    // A rule counts once for an element, however many of its selectors match.
                    break;
                }
            }
        }
        if (inlined.isEmpty())
            continue;
        const QString own = element.attribute(SvgNames::StyleAttribute).trimmed();
        // The element's own style goes last because the later of two equal declarations wins in
        // CSS: "font-size:10px" from a sheet and an own "font-size:12px" become
        // "font-size:10px;font-size:12px", which keeps 12px.
        if (!own.isEmpty())
            inlined.append(own);
        element.setAttribute(SvgNames::StyleAttribute, inlined.join(QLatin1Char(';')));
        changed.append(element);
    }
    return changed;
}
