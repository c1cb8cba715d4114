// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SOURCEPOSITIONS_H
#define TINYSVG_SOURCEPOSITIONS_H

#include <QDomDocument>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

/*!
    Where each element of the author's text starts: the line and column of
    its "<". QDom numbers an element by the end of its start tag, which for
    an element written over several lines is its last attribute's line; a
    report points at the start instead, with a column that makes it findable
    in a file of one line.

    Lines and columns count from 1; 0 means unknown.
*/
class SourcePositions
{
public:
    struct Position {
        int line = 0;
        int column = 0;
    };

    SourcePositions(const QString &text, const QDomDocument &author);

    //! The start of \a node (an element of the author's DOM).
    Position of(const QDomNode &node) const;
    //! The line and column of character \a offset of the text.
    Position atOffset(int offset) const;
    //! The text is one line: columns tell elements apart.
    bool singleLine() const { return m_lineStarts.size() <= 1; }

private:
    QVector<int> m_lineStarts; // offset of the first character of each line
    //! QDom's (line, column) of an element -> the start of its start tag.
    QHash<QPair<int, int>, Position> m_starts;
};

#endif // TINYSVG_SOURCEPOSITIONS_H
