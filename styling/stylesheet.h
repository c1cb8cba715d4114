// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STYLESHEET_H
#define TINYSVG_STYLESHEET_H

#include <QDomElement>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QVector>

/*!
    The rules of a document's \c style elements, matched as a browser matches
    them, for the few properties that the host's overrides restyle.

    Selectors of type, universal, class, id and attribute presence or value,
    compounds of those, and descendant and child combinators are read;
    a selector with anything else (sibling combinators, pseudo-classes) is
    taken to match nothing, and at-rules are passed over with their blocks.
    \code
        <style>g > .dot { fill: red } #a { fill: blue !important }</style>
        <g><circle class="dot" id="a" fill="green"/></g>
        circle: sheet fill red (specificity 0,1,1), then blue !important wins
    \endcode
*/
class StyleSheet
{
public:
    //! One declaration that a rule makes for an element.
    struct Declaration
    {
        QString value;
        bool important = false;
        int specificity = 0; //!< ids * 10000 + classes * 100 + types
        int order = 0; //!< rule order in the document
    };

    //! Reads every \c style element under \a root.
    explicit StyleSheet(const QDomElement &root);

    bool isEmpty() const { return m_rules.isEmpty(); }
    //! The winning declaration of each property among the rules that match \a
    //! element: important before normal, then specificity, then the later rule.
    QHash<QString, Declaration> winners(const QDomElement &element) const;

    //! Splits a declaration block ("fill: red; stroke: blue !important").
    static QVector<QPair<QString, Declaration>> declarations(const QString &block);

private:
    struct Simple
    {
        QString tag; //!< empty or "*" for any
        QStringList classes;
        QString id;
        QVector<QPair<QString, QString>> attributes; //!< name and value; a null value asks for presence
        bool child = false; //!< the compound to its left is its parent, not any ancestor
    };
    struct Rule
    {
        QVector<Simple> compounds; //!< left to right
        int specificity = 0;
        int order = 0;
        QVector<QPair<QString, Declaration>> declarations;
    };

    void parse(const QString &text);
    static bool parseSelector(const QString &text, Rule *rule);
    static bool matchesCompound(const Simple &simple, const QDomElement &element);
    static bool matches(const Rule &rule, const QDomElement &element);

    QVector<Rule> m_rules;
};

#endif // TINYSVG_STYLESHEET_H
