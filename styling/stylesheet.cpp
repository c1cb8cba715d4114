/*
 * Reads the CSS in a document's style elements into one list of rules and works out which
 * declaration of each property applies to a given element. The constructor parses the text once,
 * and parse() stores one rule per readable selector, stamped with the specificity and position
 * that later settle conflicts. winners() then tests the rules against an element through matches()
 * and matchesCompound() and ranks competing declarations with wins(). declarations() uses none of
 * that state, so it can read a style attribute's text as well.
 */
#include "styling/stylesheet.h"

#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"

#include <QRegularExpression>

namespace {

// The lazy match ends at the first closing mark, so rules between two comments survive, and the
// dot option lets a comment span lines. Comments go before parsing because a brace or semicolon
// inside one would otherwise count as syntax.
QString withoutComments(QString text)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comment);
}

// Whether declaration \a a wins over \a b for the same property.
bool wins(const StyleSheet::Declaration &a, const StyleSheet::Declaration &b)
{
    // Importance is compared before specificity, so an important declaration with specificity 1
    // beats a plain one with 10000.
    if (a.important != b.important)
        return a.important;
    if (a.specificity != b.specificity)
        return a.specificity > b.specificity;
    return a.order > b.order;
}

} // namespace

StyleSheet::StyleSheet(const QDomElement &root)
{
    for (const QDomElement &element : TreeWalker::elements(root)) {
        if (element.tagName() == SvgNames::StyleTag)
            parse(withoutComments(element.text()));
    }
}

// Entries keep their written order, repeats included, with names in lower case and values as
// written: "Fill: Red !important" gives fill with the value Red, marked important. Specificity and
// order are left to parse(), as they depend on the selector.
QVector<QPair<QString, StyleSheet::Declaration>> StyleSheet::declarations(const QString &block)
{
    static const QRegularExpression important(QStringLiteral("!\\s*important\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QVector<QPair<QString, Declaration>> found;
    for (const QString &part : block.split(QLatin1Char(';'))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        // Drops the empty piece after a final semicolon, and text that has no colon or starts with
        // one.
        if (colon <= 0)
            continue;
        Declaration declaration;
        declaration.value = part.mid(colon + 1).trimmed();
        const QRegularExpressionMatch match = important.match(declaration.value);
        if (match.hasMatch()) {
            declaration.important = true;
            declaration.value = declaration.value.left(match.capturedStart()).trimmed();
        }
        found.append({part.left(colon).trimmed().toLower(), declaration});
    }
    return found;
}

void StyleSheet::parse(const QString &text)
{
    int at = 0;
    while (at < text.size()) {
        const int open = text.indexOf(QLatin1Char('{'), at);
        if (open < 0)
            return;
        const QString prelude = text.mid(at, open - at).trimmed();
        // The block ends at its matching brace: an at-rule's block may nest rules.
        int depth = 1;
        int close = open + 1;
        for (; close < text.size() && depth > 0; ++close) {
            if (text.at(close) == QLatin1Char('{'))
                ++depth;
            else if (text.at(close) == QLatin1Char('}'))
                --depth;
        }
        // close is now one past the matching brace: "a{b:c}" has open 1 and close 6, so its body
        // is the 3 characters from index 2. Advancing before the at-rule test skips such a block
        // whole, nested rules included.
        at = close;
        if (prelude.startsWith(QLatin1Char('@')))
            continue;
        const auto declared = declarations(text.mid(open + 1, close - open - 2));
        for (const QString &selector : prelude.split(QLatin1Char(','))) {
            Rule rule;
            if (!parseSelector(selector.trimmed(), &rule))
                continue;
            // The size before appending is the rule's own index, and it runs on across style
            // elements. Each selector of a list gets its own copy of the declarations, since "g,
            // .a" needs specificity 1 for one and 100 for the other.
            rule.order = m_rules.size();
            rule.declarations = declared;
            for (auto &[name, declaration] : rule.declarations) {
                Q_UNUSED(name)
                declaration.specificity = rule.specificity;
                declaration.order = rule.order;
            }
            m_rules.append(rule);
        }
    }
}

// Fills the rule's compounds from left to right. On failure the rule may be partly filled, so the
// caller must discard it.
bool StyleSheet::parseSelector(const QString &text, Rule *rule)
{
    if (text.isEmpty())
        return false;
    static const QRegularExpression token(QStringLiteral(
        "\\s*(>)\\s*|(\\s+)|(\\*|[A-Za-z_][-\\w:]*)|\\.([-\\w]+)|#([-\\w]+)|\\[\\s*([-\\w:]+)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([-\\w]+))\\s*)?\\]"));
    Simple current;
    bool empty = true;
    bool child = false;
    int ids = 0, classes = 0, types = 0;
    int at = 0;
    // Closes the compound being read and stores the combinator that stood before it. The caller
    // sets child for the next compound only afterwards, because this resets it.
    const auto finish = [&]() {
        current.child = child;
        rule->compounds.append(current);
        current = Simple();
        empty = true;
        child = false;
    };
    while (at < text.size()) {
        // Anchoring makes the token start exactly here. Without it the search would jump over an
        // unreadable part, and "a + b" would pass as "a b".
        const QRegularExpressionMatch m = token.match(text, at, QRegularExpression::NormalMatch,
                                                      QtCompat::AnchoredMatch);
        if (!m.hasMatch() || m.capturedLength() == 0)
            return false; // a part not read here: the selector matches nothing
        at = m.capturedEnd();
        if (!m.captured(1).isNull() || !m.captured(2).isNull()) {
            if (empty)
                return false;
            finish();
            child = !m.captured(1).isNull();
        } else if (!m.captured(3).isNull()) {
            if (!current.tag.isEmpty() || !empty)
                return false;
            current.tag = m.captured(3);
            types += current.tag == QLatin1String("*") ? 0 : 1;
            empty = false;
        } else if (!m.captured(4).isNull()) {
            current.classes.append(m.captured(4));
            ++classes;
            empty = false;
        } else if (!m.captured(5).isNull()) {
            current.id = m.captured(5);
            ++ids;
            empty = false;
        } else {
            // Only one of the three value groups can take part in a match. With a bare [name] the
            // value stays null, which asks only that the attribute exists.
            QString value = m.captured(7);
            if (value.isNull())
                value = m.captured(8);
            if (value.isNull())
                value = m.captured(9);
            current.attributes.append({m.captured(6), value});
            ++classes;
            empty = false;
        }
    }
    if (empty)
        return false;
    finish();
    // Attribute tests count as classes and "*" counts nothing: "g.icon > #a path" gives 10000 +
    // 100 + 2 = 10102.
    rule->specificity = ids * 10000 + classes * 100 + types;
    return true;
}

// Parts the compound does not mention ask nothing of the element; those it does mention must all
// hold.
bool StyleSheet::matchesCompound(const Simple &simple, const QDomElement &element)
{
    if (!simple.tag.isEmpty() && simple.tag != QLatin1String("*") && simple.tag != element.tagName())
        return false;
    if (!simple.id.isEmpty() && element.attribute(SvgNames::IdAttribute) != simple.id)
        return false;
    if (!simple.classes.isEmpty()) {
        const QStringList classes =
            element.attribute(QStringLiteral("class")).split(QRegularExpression(QStringLiteral("\\s+")),
                                                             Qt::SkipEmptyParts);
        for (const QString &name : simple.classes) {
            if (!classes.contains(name))
                return false;
        }
    }
    for (const auto &[name, value] : simple.attributes) {
        if (!element.hasAttribute(name) || (!value.isNull() && element.attribute(name) != value))
            return false;
    }
    return true;
}

bool StyleSheet::matches(const Rule &rule, const QDomElement &element)
{
    // Right to left: the last compound is the element itself; each one before
    // it is its parent (child combinator) or some ancestor. Backtracking over
    // ancestors is kept simple: the nearest ancestor that matches is taken,
    // which is exact for the descendant and child chains icons use.
    int index = rule.compounds.size() - 1;
    if (!matchesCompound(rule.compounds.at(index), element))
        return false;
    QDomElement at = element;
    while (index > 0) {
        // The flag on a compound describes its link to the one on its left, so it is read before
        // the index moves. For "svg g > path" the parent must be g, and svg may be further up.
        const bool child = rule.compounds.at(index).child;
        --index;
        const Simple &wanted = rule.compounds.at(index);
        at = at.parentNode().toElement();
        if (child) {
            if (at.isNull() || !matchesCompound(wanted, at))
                return false;
            continue;
        }
        while (!at.isNull() && !matchesCompound(wanted, at))
            at = at.parentNode().toElement();
        if (at.isNull())
            return false;
    }
    return true;
}

// For a path of class a, ".a{fill:red} path{fill:blue}" yields red, as 100 beats 1, although the
// second rule comes later.
QHash<QString, StyleSheet::Declaration> StyleSheet::winners(const QDomElement &element) const
{
    QHash<QString, Declaration> found;
    for (const Rule &rule : m_rules) {
        if (!matches(rule, element))
            continue;
        for (const auto &[name, declaration] : rule.declarations) {
            const auto it = found.constFind(name);
            if (it == found.constEnd() || wins(declaration, *it))
                found.insert(name, declaration);
        }
    }
    return found;
}
