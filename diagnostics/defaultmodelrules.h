// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DEFAULTMODELRULES_H
#define TINYSVG_DEFAULTMODELRULES_H

#include "diagnostics/findinglist.h"

#include <QDomDocument>
#include <QHash>
#include <QSet>

class SvgDocument;

/*!
    The rules about what the default model does not read as a browser does:
    the elements it does not play, the SMIL attributes it does not read, the
    begins as the load resolves them, cycles of begin references, clip paths
    drawn as erasers, the CONCLUSION animation, and the hint that a file
    written for browsers' timing plays as they do in the browser model:
    \code
        <animate begin="0s;spin.end" .../>   begin-list, browser-timing-suggested
        <animate dur="1" .../>               clock-value
        <clipPath>...</clipPath>             clip-eraser
    \endcode
    DocumentRules asks each rule in its turn.
*/
class DefaultModelRules
{
public:
    //! The rules for the author's DOM \a author, which \a document was loaded
    //! from, adding to \a findings. All three must outlive the rules.
    DefaultModelRules(const QDomDocument &author, const SvgDocument &document, FindingList &findings);

    void checkUnplayedElements();
    //! The SMIL attributes of \a animate (which has an attributeName) as the engine reads them.
    void checkAnimateAttributes(const QDomElement &animate);
    //! The begin of \a element, and \a received, the same element as the load wrote it back.
    void checkBegin(const QDomElement &element, const QDomElement &received);
    void checkReferenceCycles();
    void checkClipPaths();
    void checkConclusion();
    void suggestBrowserTiming();

private:
    void add(int line, int column, const QString &code, const QString &message)
    {
        m_findings.add(line, column, code, message);
    }
    void add(const QDomNode &node, const QString &code, const QString &message) { m_findings.add(node, code, message); }

    const QDomDocument &m_author;
    const SvgDocument &m_document;
    FindingList &m_findings;
    bool m_hasAnimate;
    //! Every id of the author's document.
    QSet<QString> m_ids;
    //! id -> first animate, animateColor or animateTransform with it (the
    //! elements that begin references can name).
    QHash<QString, QDomElement> m_timedIds;
};

#endif // TINYSVG_DEFAULTMODELRULES_H
