// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_POINTSUBSTITUTION_H
#define TINYSVG_POINTSUBSTITUTION_H

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <memory>

class QDomElement;
class SvgElement;

//! One declared adjustable point: its id and coordinates, as UTF-8.
struct PointReferences
{
    QByteArray id;
    QByteArray posX;
    QByteArray posY;
};

/*
    The declared point ids, stored back to front in a trie, so that the ids
    ending at a given byte are found by walking backwards from it: each step
    reads one byte, and the walk stops after the longest id. Finding the
    reference before a ".posX" thus costs at most the longest id's length,
    whatever the number of points.
*/
class ReversedIds
{
public:
    explicit ReversedIds(const QVector<PointReferences> &points)
    {
        m_nodes.append(-1);
        for (int i = 0; i < points.size(); ++i) {
            const QByteArray &id = points.at(i).id;
            int node = 0;
            for (int at = id.size() - 1; at >= 0; --at) {
                const quint64 key = edge(node, id.at(at));
                auto child = m_edges.constFind(key);
                if (child == m_edges.constEnd()) {
                    child = m_edges.insert(key, m_nodes.size());
                    m_nodes.append(-1);
                }
                node = child.value();
            }
            // Of two points with one id, the first keeps it.
            if (node != 0 && m_nodes.at(node) < 0)
                m_nodes[node] = i;
            m_longest = std::max(m_longest, static_cast<int>(id.size()));
        }
    }

    struct Match
    {
        int point = -1;
        int start = 0;
    };

    // The point with the longest id that ends right before \a end.
    Match longestEndingAt(const QByteArray &bytes, int end) const
    {
        Match match;
        int node = 0;
        for (int at = end - 1; at >= 0 && end - at <= m_longest; --at) {
            const auto child = m_edges.constFind(edge(node, bytes.at(at)));
            if (child == m_edges.constEnd())
                break;
            node = child.value();
            if (m_nodes.at(node) >= 0)
                match = {m_nodes.at(node), at};
        }
        return match;
    }

private:
    static quint64 edge(int node, char byte)
    {
        return (static_cast<quint64>(node) << 8) | static_cast<unsigned char>(byte);
    }

    QVector<int> m_nodes; // node -> the point whose id ends here, or -1
    QHash<quint64, int> m_edges; // (node, byte) -> child node
    int m_longest = 0;
};

/*
    The declared points' references, ready to be replaced in any bytes. A
    coordinate may itself hold a reference to a point. Each pass resolves one
    level of such nesting; a cycle of references ends after as many passes as
    there are coordinates holding one, and at most after MaxNestedPasses, so
    that thousands of such points cost a few passes over the text, not
    thousands.
*/
class PointSubstitution
{
public:
    //! The points of \a located under \a root, found in one walk.
    static PointSubstitution of(const QVector<std::shared_ptr<SvgElement>> &located, const QDomElement &root);
    explicit PointSubstitution(QVector<PointReferences> points);

    //! Replaces the references in \a bytes; true when anything was replaced.
    bool apply(QByteArray &bytes) const;

    //! Whether every id and coordinate is plain reference text.
    bool isPlain() const { return m_plain; }

private:
    QVector<PointReferences> m_points;
    ReversedIds m_ids;
    int m_passes = 0;
    bool m_plain = true;
};

#endif // TINYSVG_POINTSUBSTITUTION_H
