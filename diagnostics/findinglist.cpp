/*
 * Gathers findings in order and drops exact repeats; the node overload passes through the
 * positional one, so both share that test.
 */
#include "diagnostics/findinglist.h"

#include "diagnostics/sourcepositions.h"

FindingList::FindingList(const SourcePositions &positions) : m_positions(positions) {}

void FindingList::add(int line, int column, const QString &code, const QString &message)
{
    const QString key = QStringLiteral("%1:%2 %3 %4").arg(line).arg(column).arg(code, message);
    if (m_said.contains(key))
        return;
    m_said.insert(key);
    m_diagnostics.append({code, line, column, message});
}

void FindingList::add(const QDomNode &node, const QString &code, const QString &message)
{
    const SourcePositions::Position at = m_positions.of(node);
    add(at.line, at.column, code, message);
}

void FindingList::clear()
{
    // Both go together: a key left behind would silently swallow the same finding next time.
    m_diagnostics.clear();
    m_said.clear();
}
