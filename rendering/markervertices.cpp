/*
 * Turns path data or a point list into vertices, each with the direction in which the line enters
 * and leaves it, from which angle() gets a marker's turn. ofPoints() writes its list as path data
 * and hands it to ofPath(), so closing and joining follow one set of rules. ofPath() keeps a
 * current point and lets each segment complete the vertex before it and append the next. Data it
 * can't read gives an empty list, not the vertices found so far.
 */
#include "rendering/markervertices.h"

#include <QLineF>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Degrees with y pointing down, so from (0, 0) to (0, 10) is 90. Two equal points give 0.
double direction(const QPointF &from, const QPointF &to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / Pi;
}

bool same(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// Reads path data: numbers and flags, commands as they come.
class PathReader
{
public:
    explicit PathReader(const QString &text) : m_text(text) {}

    void skipSeparators()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos).isSpace() || m_text.at(m_pos) == QLatin1Char(',')))
            ++m_pos;
    }
    // Skips separators first, so trailing blanks or commas do not start another segment.
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_text.size();
    }
    // An "e" belongs to a number's exponent and does not count as a command.
    bool atCommand()
    {
        skipSeparators();
        return m_pos < m_text.size() && m_text.at(m_pos).isLetter() && m_text.at(m_pos).toLower() != QLatin1Char('e');
    }
    // Does not check the position: call it only after atCommand() has returned true.
    QChar command() { return m_text.at(m_pos++); }
    // Stops at the first character that can't continue the number, since path data may leave out
    // separators: "10-5" reads as 10 and -5, "1.5.5" as 1.5 and .5.
    bool number(double *value)
    {
        skipSeparators();
        const int start = m_pos;
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('+') || m_text.at(m_pos) == QLatin1Char('-')))
            ++m_pos;
        bool digits = false, dot = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isDigit()) {
                digits = true;
            } else if (c == QLatin1Char('.') && !dot) {
                dot = true;
            } else {
                break;
            }
            ++m_pos;
        }
        if (digits && m_pos < m_text.size() && m_text.at(m_pos).toLower() == QLatin1Char('e')) {
            int p = m_pos + 1;
            if (p < m_text.size() && (m_text.at(p) == QLatin1Char('+') || m_text.at(p) == QLatin1Char('-')))
                ++p;
            // The exponent is taken only if a digit follows; otherwise the number ends before the
            // "e".
            if (p < m_text.size() && m_text.at(p).isDigit()) {
                m_pos = p;
                while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                    ++m_pos;
            }
        }
        if (!digits)
            return false;
        bool ok = false;
        *value = m_text.mid(start, m_pos - start).toDouble(&ok);
        return ok && std::isfinite(*value);
    }
    // Takes a single character, because arc flags may be written together: "01" is the flags 0 and
    // 1, where number() would read one value.
    bool flag(double *value)
    {
        skipSeparators();
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('0') || m_text.at(m_pos) == QLatin1Char('1'))) {
            *value = m_text.at(m_pos++) == QLatin1Char('1');
            return true;
        }
        return false;
    }

private:
    // A reference: the text must outlive the reader.
    const QString &m_text;
    int m_pos = 0;
};

// The tangent directions at the ends of an elliptical arc (SVG's endpoint
// parameterisation converted to its centre form).
void arcDirections(const QPointF &p0, double rx, double ry, double rotation, bool large, bool sweep,
                   const QPointF &p1, double *start, double *end)
{
    rx = std::abs(rx);
    ry = std::abs(ry);
    // An arc without a radius is a straight line, and these cases would divide by zero below.
    if (rx == 0 || ry == 0 || same(p0, p1)) {
        *start = *end = direction(p0, p1);
        return;
    }
    const double phi = rotation * Pi / 180;
    const double c = std::cos(phi), s = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes. With the chord's middle as origin, the
    // arc runs from (x1, y1) to (-x1, -y1).
    const double dx = (p0.x() - p1.x()) / 2, dy = (p0.y() - p1.y()) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Radii too small to span the chord grow until they just do: radius 5 over a distance of 20
    // gives lambda 4 and radius 10.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push num slightly below zero when the chord is a diameter; max() keeps the root
    // real.
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses pass through both points; the flags choose the centre by this sign.
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    const double theta2 = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
    // Tangent of the ellipse at parameter t, in the direction of the sweep.
    const auto tangent = [&](double t) {
        // The derivative of the ellipse, reversed for a negative sweep and turned back by phi. A
        // half circle of radius 5 from (0, 0) to (10, 0) with sweep 1 starts at -90 and ends at
        // 90.
        const double sign = sweep ? 1 : -1;
        const double tx = -rx * std::sin(t) * sign, ty = ry * std::cos(t) * sign;
        return std::atan2(s * tx + c * ty, c * tx - s * ty) * 180 / Pi;
    };
    *start = tangent(theta1);
    *end = tangent(theta2);
}

} // namespace

// Halves the angle between entering and leaving, the short way round: 170 and -170 become 170 and
// 190 and give 180, where a plain mean would give 0. An open end uses the one direction it has, a
// lone point 0.
double MarkerVertices::Vertex::angle() const
{
    if (hasIn && hasOut) {
        double a = in, b = out;
        if (std::abs(b - a) > 180)
            (a < b ? a : b) += 360;
        return (a + b) / 2;
    }
    return hasIn ? in : hasOut ? out : 0;
}

QVector<MarkerVertices::Vertex> MarkerVertices::ofPath(const QString &d)
{
    QVector<Vertex> vertices;
    PathReader reader(d);
    QPointF current, subpathStart, lastControl;
    int subpathFirst = -1; // index of the vertex that starts the subpath
    QChar previous;
    QChar command;
    // Moves current to the segment's end, so callers work out their directions before the call.
    const auto segment = [&](const QPointF &to, double startDir, double endDir) {
        if (!vertices.isEmpty()) {
            Vertex &from = vertices.last();
            from.out = startDir;
            from.hasOut = true;
        }
        Vertex v;
        v.point = to;
        v.in = endDir;
        v.hasIn = true;
        vertices.append(v);
        current = to;
    };
    while (!reader.atEnd()) {
        // Past the limit the whole path gives no vertices, not a shortened list.
        if (vertices.size() > MaxVertices)
            return {};
        // Numbers without a letter repeat the last command: "L1 1 2 2" is two lines. Data that
        // starts with a number has no command to repeat and is rejected.
        if (reader.atCommand())
            command = reader.command();
        else if (command.isNull())
            return {};
        const bool relative = command.isLower();
        const QChar upper = command.toUpper();
        // Taken once per command, so all points of a relative curve count from the point where it
        // starts.
        const QPointF base = relative ? current : QPointF();
        double n[7];
        const auto read = [&](int count) {
            for (int i = 0; i < count; ++i) {
                if (!reader.number(&n[i]))
                    return false;
            }
            return true;
        };
        if (upper == QLatin1Char('Z')) {
            if (subpathFirst >= 0) {
                // If the subpath is already back at its start, no closing line is added and the
                // last segment's direction serves as the closing one.
                const double dir = same(current, subpathStart) ? (vertices.last().hasIn ? vertices.last().in : 0)
                                                               : direction(current, subpathStart);
                if (!same(current, subpathStart))
                    segment(subpathStart, dir, dir);
                // The closed subpath: its first vertex entered by the closing
                // segment, its closing vertex left by the first segment.
                Vertex &first = vertices[subpathFirst];
                // Both references are taken after segment(), whose append may move the vector's
                // storage. For "M0 0H10V10H0Z" the first and the closing vertex both get in -90
                // and out 0, hence an angle of -45.
                Vertex &closing = vertices.last();
                if (first.hasOut) {
                    closing.out = first.out;
                    closing.hasOut = true;
                }
                first.in = closing.in;
                first.hasIn = true;
            }
            current = subpathStart;
            lastControl = current;
            previous = upper;
            continue;
        }
        if (upper == QLatin1Char('M')) {
            if (!read(2))
                return {};
            const QPointF to = base + QPointF(n[0], n[1]);
            // Has no entering direction, and the vertex before it gets no leaving one, as a move
            // draws nothing.
            Vertex v;
            v.point = to;
            vertices.append(v);
            current = subpathStart = lastControl = to;
            subpathFirst = vertices.size() - 1;
            // Further pairs after a move are lines, relative if the move was.
            command = relative ? QLatin1Char('l') : QLatin1Char('L');
            previous = QLatin1Char('M');
            continue;
        }
        if (upper == QLatin1Char('L') || upper == QLatin1Char('H') || upper == QLatin1Char('V')) {
            QPointF to;
            if (upper == QLatin1Char('L')) {
                if (!read(2))
                    return {};
                to = base + QPointF(n[0], n[1]);
            } else {
                if (!read(1))
                    return {};
                to = upper == QLatin1Char('H') ? QPointF(relative ? current.x() + n[0] : n[0], current.y())
                                               : QPointF(current.x(), relative ? current.y() + n[0] : n[0]);
            }
            const double dir = direction(current, to);
            segment(to, dir, dir);
            lastControl = to;
        } else if (upper == QLatin1Char('C') || upper == QLatin1Char('S') || upper == QLatin1Char('Q')
                   || upper == QLatin1Char('T')) {
            QPointF c1, c2, to;
            const bool smooth = upper == QLatin1Char('S') || upper == QLatin1Char('T');
            const bool cubic = upper == QLatin1Char('C') || upper == QLatin1Char('S');
            // A smooth curve mirrors the last control point only after a curve of its own kind: at
            // (10, 0) with control (8, 3) it starts towards (12, -3). Otherwise its control point
            // is the current point.
            const QChar p = previous.toUpper();
            const bool follows = cubic ? (p == QLatin1Char('C') || p == QLatin1Char('S'))
                                       : (p == QLatin1Char('Q') || p == QLatin1Char('T'));
            const QPointF reflected = follows ? 2 * current - lastControl : current;
            if (upper == QLatin1Char('C')) {
                if (!read(6))
                    return {};
                c1 = base + QPointF(n[0], n[1]);
                c2 = base + QPointF(n[2], n[3]);
                to = base + QPointF(n[4], n[5]);
            } else if (upper == QLatin1Char('S')) {
                if (!read(4))
                    return {};
                c1 = reflected;
                c2 = base + QPointF(n[0], n[1]);
                to = base + QPointF(n[2], n[3]);
            } else if (upper == QLatin1Char('Q')) {
                if (!read(4))
                    return {};
                // Only the directions matter here, so a quadratic's one control point stands in
                // for both.
                c1 = c2 = base + QPointF(n[0], n[1]);
                to = base + QPointF(n[2], n[3]);
            } else {
                if (!read(2))
                    return {};
                c1 = c2 = reflected;
                to = base + QPointF(n[0], n[1]);
            }
            Q_UNUSED(smooth)
            const QPointF startTowards = !same(c1, current) ? c1 : !same(c2, current) ? c2 : to;
            // A control point lying on its end gives no direction, so the next distinct point is
            // used: a cubic with c1 on the current point starts towards c2.
            const QPointF endFrom = !same(c2, to) ? c2 : !same(c1, to) ? c1 : current;
            segment(to, direction(current, startTowards), direction(endFrom, to));
            lastControl = c2;
        } else if (upper == QLatin1Char('A')) {
            double large = 0, sweep = 0;
            // Flags go through flag(), so n[3] and n[4] stay unset here.
            if (!reader.number(&n[0]) || !reader.number(&n[1]) || !reader.number(&n[2]) || !reader.flag(&large)
                || !reader.flag(&sweep) || !reader.number(&n[5]) || !reader.number(&n[6]))
                return {};
            const QPointF to = base + QPointF(n[5], n[6]);
            double start = 0, end = 0;
            arcDirections(current, n[0], n[1], n[2], large != 0, sweep != 0, to, &start, &end);
            segment(to, start, end);
            lastControl = to;
        } else {
            return {};
        }
        previous = upper;
    }
    return vertices;
}

QVector<MarkerVertices::Vertex> MarkerVertices::ofPoints(const QString &points, bool closed)
{
    PathReader reader(points);
    QString d;
    double x = 0, y = 0;
    bool first = true;
    while (!reader.atEnd()) {
        if (!reader.number(&x) || !reader.number(&y))
            break; // an odd number ends the list
        // 17 significant digits bring each double back unchanged when ofPath() reads the text
        // again.
        d += QStringLiteral("%1%2 %3 ").arg(first ? QLatin1Char('M') : QLatin1Char('L')).arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
        first = false;
    }
    // "0,0 10,0 10,10" closed becomes "M0 0 L10 0 L10 10 Z". An empty list gets no Z and gives no
    // vertices.
    if (closed && !first)
        d += QLatin1Char('Z');
    return ofPath(d);
}
