// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DOCUMENTRULES_H
#define TINYSVG_DOCUMENTRULES_H

#include "diagnostics/defaultmodelrules.h"
#include "diagnostics/findinglist.h"
#include "diagnostics/sourcepositions.h"

#include <tinysvg/tinysvgdiagnostic.h>

#include <QDomDocument>
#include <QVector>

class AnimatableAttribute;
class SvgDocument;

/*!
    Finds what the library ignores in a shape, or reads differently than a
    browser would, and says so in one diagnostic per finding with the line of
    the author's text. Each rule looks at the author's DOM (with line
    numbers), the raw text, or the library's own reading of it (SvgDocument),
    whichever tells the truth most directly: for example "this float list
    animates nothing" is asked of the built attribute, not re-derived.

    The rules follow the document's timing model. In the default model a file
    that relies on browsers' timing gets one hint to try the browser model:
    \code
        <animate begin="0s;spin.end" .../>   default:  begin-list, and
                                                       browser-timing-suggested
                                             browser:  nothing (a loop it plays)
        <animate begin="click" .../>         browser:  never-fires
    \endcode
    and the browser model leaves out the findings about the default model's
    own limits (begin lists, keySplines, repeats without freeze, clip paths
    drawn as erasers, the CONCLUSION animation). Those are DefaultModelRules',
    the lists the browser model never fires BrowserTimeRules'; which of them
    apply is asked of the document's FrameModel.

    The rules need a pass of their own over the text (the author's DOM, parsed
    again with positions), so the item runs them only when asked
    (ItemDiagnostics). What Qt's renderer says while drawing is heard there,
    by drawing frames; these rules never draw.
*/
class DocumentRules
{
public:
    //! The rules for \a text, which \a document was loaded from. Both must outlive the rules.
    DocumentRules(const QString &text, const SvgDocument &document);
    Q_DISABLE_COPY(DocumentRules)

    /*!
        Every finding, by line; findings about the whole document (line 0)
        come last. A text that is not loaded says why first: a text that is
        not XML gives that finding alone ("not-xml", where the XML reader
        stops), one the renderer rejects starts with "renderer-rejected",
        and a missing or unusable viewBox has its own finding.
    */
    QList<TinySvgDiagnostic> diagnostics();

    //! Whether the text loaded, and why not: the first of not XML, a viewBox
    //! out of range (which the renderer rejects), rejected by the renderer,
    //! no usable viewBox.
    static TinySvgLoadVerdict verdict(const QString &text, const SvgDocument &document);

    //! "rect#tile", or the tag alone for an element without id.
    static QString describe(const QDomNode &node);
    //! The kind of value \a attribute animates: colour, number, number list, text, adjustable point.
    static QString kindName(const AnimatableAttribute &attribute);

private:
    struct Animation {
        int line = 0;
        int column = 0;
        QString element;
        QString attributeName;
        QString kind;
        int begin = 0;
        int end = 0;
    };

    void add(int line, int column, const QString &code, const QString &message)
    {
        m_findings.add(line, column, code, message);
    }
    void add(const QDomNode &node, const QString &code, const QString &message) { m_findings.add(node, code, message); }

    void readAnimations();
    void checkViewBox();
    void checkPrefixes();
    void checkUndrawnConstructs();
    void checkAnimateAttributes(const QDomElement &animate);
    void checkKeys(const QDomElement &animate, const QString &kind);
    void checkAnimatesNothing();
    void checkColours();
    void checkPoints();
    void checkStyleProperties();

    QString m_text;
    QDomDocument m_author;
    const SvgDocument &m_document;
    SourcePositions m_positions;
    FindingList m_findings;
    bool m_smilTiming; // the document's model times animations as SMIL does
    //! The rules about the default model's own limits.
    DefaultModelRules m_defaultRules;
    //! The built attributes, in order, as the engine plays them.
    QVector<Animation> m_animations;
};

#endif // TINYSVG_DOCUMENTRULES_H
