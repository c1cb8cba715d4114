// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FINDINGLIST_H
#define TINYSVG_FINDINGLIST_H

#include <tinysvg/tinysvgdiagnostic.h>

#include <QList>
#include <QSet>
#include <QString>

class QDomNode;
class SourcePositions;

/*!
    The findings of the diagnostic rules, in the order the rules give them,
    each given once: a rule that meets the same element twice says it once.
    A finding about a node takes the node's line and column in the author's
    text from the positions.
*/
class FindingList
{
public:
    //! Findings about the text whose positions are \a positions, which must outlive the list.
    explicit FindingList(const SourcePositions &positions);

    void add(int line, int column, const QString &code, const QString &message);
    void add(const QDomNode &node, const QString &code, const QString &message);

    void clear();
    //! The findings given since the last clear(), in the order given.
    QList<TinySvgDiagnostic> &diagnostics() { return m_diagnostics; }

private:
    const SourcePositions &m_positions;
    QList<TinySvgDiagnostic> m_diagnostics;
    QSet<QString> m_said; // the findings given, as text, so that none is given twice
};

#endif // TINYSVG_FINDINGLIST_H
