#include "diagnostics/sourcepositions.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

void elementsInOrder(const QDomNode &node, QVector<QDomElement> &elements)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            elements.append(child.toElement());
            elementsInOrder(child, elements);
        }
    }
}

} // namespace

SourcePositions::SourcePositions(const QString &text, const QDomDocument &author)
{
    m_lineStarts.append(0);
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            m_lineStarts.append(i + 1);
    }
    if (m_lineStarts.size() > 1 && m_lineStarts.constLast() == text.size())
        m_lineStarts.removeLast(); // a final line break starts no line

    // The reader stands after the start tag; its "<" is the last one before
    // (attribute values of well-formed XML hold no "<").
    QVector<Position> starts;
    QXmlStreamReader reader(text);
    // Read as the DOM was parsed: an undeclared prefix must not end the walk.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const int end = static_cast<int>(reader.characterOffset());
        const int open = text.lastIndexOf(QLatin1Char('<'), std::max(0, end - 1));
        starts.append(open >= 0 ? atOffset(open) : Position());
    }

    QVector<QDomElement> elements;
    elementsInOrder(author, elements);
    for (int i = 0; i < elements.size() && i < starts.size(); ++i)
        m_starts.insert({elements.at(i).lineNumber(), elements.at(i).columnNumber()}, starts.at(i));
}

SourcePositions::Position SourcePositions::of(const QDomNode &node) const
{
    if (node.isNull() || node.lineNumber() <= 0)
        return {};
    const auto found = m_starts.constFind({node.lineNumber(), node.columnNumber()});
    return found != m_starts.cend() ? found.value() : Position{node.lineNumber(), 0};
}

SourcePositions::Position SourcePositions::atOffset(int offset) const
{
    const auto next = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), offset);
    const int line = static_cast<int>(next - m_lineStarts.cbegin());
    return {line, offset - m_lineStarts.at(line - 1) + 1};
}
