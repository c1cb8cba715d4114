#include "timing/motionpath.h"

#include "timing/numberreader.h"

#include <QLocale>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Chords are chosen so that they stray at most this far from the curve; the
// length of a chord sum is then short by far less (about sagitta² / chord).
constexpr double Flatness = 2e-5;
constexpr int MaxPiecesPerCurve = 4096;
// All curves of one path together: past this, a curve is measured by its chord only.
constexpr qint64 piecesPerPath = qint64(1) << 22;

bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

int boundedPieces(double wanted)
{
    if (!(wanted < MaxPiecesPerCurve)) // NaN and infinities too
        return MaxPiecesPerCurve;
    return std::max(1, int(std::ceil(wanted)));
}

} // namespace

// The path data grammar of SVG 1.1, turning commands into the path's segments.
class MotionPathBuilder
{
public:
    MotionPathBuilder(MotionPath &path, QStringView d) : m_path(path), m_reader(d, NumberReader::Syntax::Path) {}

    //! Reads all of the data; false at the first error, with the segments before it kept.
    bool run()
    {
        m_reader.skipSpace();
        if (m_reader.atEnd())
            return true;
        const QChar first = m_reader.peek();
        if (first != QLatin1Char('M') && first != QLatin1Char('m'))
            return false;
        while (!m_reader.atEnd()) {
            const QChar command = m_reader.peek();
            m_reader.advance();
            m_reader.skipSpace();
            if (!runCommand(command.toLatin1()))
                return false;
            m_reader.skipSpace();
        }
        return true;
    }

private:
    using Kind = MotionPath::Kind;
    enum class Previous { Other, Cubic, Quadratic };

    // One command with its implicit repeats.
    bool runCommand(char command)
    {
        const bool relative = command >= 'a' && command <= 'z';
        const char upper = relative ? char(command - 'a' + 'A') : command;
        if (upper == 'Z') {
            lineTo(m_subpathStart);
            m_previous = Previous::Other;
            return true; // a number after Z is no command: the loop meets it as an error
        }
        bool first = true;
        do {
            if (!runArguments(upper, relative, first))
                return false;
            first = false;
        } while (m_reader.startsNumber());
        return true;
    }

    QPointF absolute(double x, double y, bool relative) const
    {
        return relative ? QPointF(m_current.x() + x, m_current.y() + y) : QPointF(x, y);
    }

    bool runArguments(char upper, bool relative, bool first)
    {
        double v[7];
        switch (upper) {
        case 'M': {
            if (!numbers(v, 2))
                return false;
            const QPointF p = absolute(v[0], v[1], relative);
            if (!isFinite(p))
                return false;
            if (first) {
                m_current = m_subpathStart = p;
                if (!m_path.m_hasOrigin) {
                    m_path.m_origin = p;
                    m_path.m_hasOrigin = true;
                }
                m_previous = Previous::Other;
                return true;
            }
            return lineTo(p); // pairs after a moveto's first are linetos
        }
        case 'L': {
            if (!numbers(v, 2))
                return false;
            return lineTo(absolute(v[0], v[1], relative));
        }
        case 'H': {
            if (!numbers(v, 1))
                return false;
            return lineTo(QPointF(relative ? m_current.x() + v[0] : v[0], m_current.y()));
        }
        case 'V': {
            if (!numbers(v, 1))
                return false;
            return lineTo(QPointF(m_current.x(), relative ? m_current.y() + v[0] : v[0]));
        }
        case 'C': {
            if (!numbers(v, 6))
                return false;
            return cubicTo(absolute(v[0], v[1], relative), absolute(v[2], v[3], relative),
                           absolute(v[4], v[5], relative));
        }
        case 'S': {
            if (!numbers(v, 4))
                return false;
            return cubicTo(reflected(Previous::Cubic), absolute(v[0], v[1], relative),
                           absolute(v[2], v[3], relative));
        }
        case 'Q': {
            if (!numbers(v, 4))
                return false;
            return quadraticTo(absolute(v[0], v[1], relative), absolute(v[2], v[3], relative));
        }
        case 'T': {
            if (!numbers(v, 2))
                return false;
            return quadraticTo(reflected(Previous::Quadratic), absolute(v[0], v[1], relative));
        }
        case 'A': {
            bool large = false;
            bool sweep = false;
            if (!numbers(v, 3) || !m_reader.separatedFlag(&large) || !m_reader.separatedFlag(&sweep) || !numbers(v + 3, 2))
                return false;
            return arcTo(v[0], v[1], v[2], large, sweep, absolute(v[3], v[4], relative));
        }
        default:
            return false;
        }
    }

    bool numbers(double *values, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!m_reader.separatedNumber(&values[i]))
                return false;
        }
        return true;
    }

    // The first control point of S or T: the previous curve's last one mirrored, or the current point.
    QPointF reflected(Previous kind) const
    {
        if (m_previous != kind)
            return m_current;
        return 2 * m_current - m_lastControl;
    }

    bool finish(MotionPath::Segment segment, Previous previous, const QPointF &lastControl)
    {
        if (!m_path.append(segment))
            return false;
        m_current = segment.p3;
        m_previous = previous;
        m_lastControl = lastControl;
        return true;
    }

    bool lineTo(const QPointF &p)
    {
        if (!isFinite(p))
            return false;
        MotionPath::Segment segment;
        segment.kind = Kind::Line;
        segment.p0 = m_current;
        segment.p3 = p;
        return finish(segment, Previous::Other, p);
    }

    bool cubicTo(const QPointF &c1, const QPointF &c2, const QPointF &p)
    {
        if (!isFinite(c1) || !isFinite(c2) || !isFinite(p))
            return false;
        MotionPath::Segment segment;
        segment.kind = Kind::Cubic;
        segment.p0 = m_current;
        segment.p1 = c1;
        segment.p2 = c2;
        segment.p3 = p;
        // Wang's bound: uniform steps in t whose chords stray at most Flatness from the curve.
        const QPointF a = segment.p0 - 2 * c1 + c2;
        const QPointF b = c1 - 2 * c2 + p;
        const double bend = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
        segment.pieces = curvePieces(std::sqrt(0.75 * bend / Flatness));
        return finish(segment, Previous::Cubic, c2);
    }

    bool quadraticTo(const QPointF &c, const QPointF &p)
    {
        if (!isFinite(c) || !isFinite(p))
            return false;
        // A quadratic is the cubic with its control points two thirds of the way to c.
        const QPointF start = m_current;
        const Previous previous = Previous::Quadratic;
        if (!cubicTo(start + (c - start) * (2.0 / 3.0), p + (c - p) * (2.0 / 3.0), p))
            return false;
        m_previous = previous;
        m_lastControl = c;
        return true;
    }

    // Endpoint to centre parameters, SVG 1.1 implementation notes F.6.5 and F.6.6.
    bool arcTo(double rx, double ry, double angle, bool large, bool sweep, const QPointF &p)
    {
        if (!isFinite(p))
            return false;
        if (p == m_current) { // an arc between equal ends is left out
            m_previous = Previous::Other;
            m_lastControl = p;
            return true;
        }
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0 || ry == 0)
            return lineTo(p);
        const double phi = qDegreesToRadians(std::fmod(angle, 360.0));
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const QPointF half = (m_current - p) / 2;
        const double x1 = cosPhi * half.x() + sinPhi * half.y();
        const double y1 = -sinPhi * half.x() + cosPhi * half.y();
        // How far the ends overshoot the ellipse; radii that cannot reach both ends scale up to just do.
        const double reach = std::hypot(x1 / rx, y1 / ry);
        if (reach > 1) {
            rx *= reach;
            ry *= reach;
        }
        double coefficient = reach > 1 ? 0 : std::sqrt(std::max(0.0, 1 / (reach * reach) - 1));
        if (large == sweep)
            coefficient = -coefficient;
        const double cx1 = coefficient * rx * y1 / ry;
        const double cy1 = -coefficient * ry * x1 / rx;
        const QPointF mid = (m_current + p) / 2;
        const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + mid.x(), sinPhi * cx1 + cosPhi * cy1 + mid.y());
        const double theta = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        double extent = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - theta;
        if (!sweep && extent > 0)
            extent -= 2 * M_PI;
        else if (sweep && extent < 0)
            extent += 2 * M_PI;
        // Radii too large to square leave no usable centre; such an arc is flat at any drawable scale.
        if (!isFinite(centre) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(theta)
            || !std::isfinite(extent))
            return lineTo(p);

        MotionPath::Segment segment;
        segment.kind = Kind::Arc;
        segment.p0 = m_current;
        segment.p1 = centre;
        segment.p2 = QPointF(rx, ry);
        segment.p3 = p;
        segment.rotation = phi;
        segment.theta = theta;
        segment.sweep = extent;
        // A chord of angle s on the larger radius r strays r s² / 8 from the ellipse.
        const double step = std::sqrt(8 * Flatness / std::max(rx, ry));
        segment.pieces = curvePieces(std::abs(extent) / step);
        return finish(segment, Previous::Other, p);
    }

    int curvePieces(double wanted)
    {
        int pieces = boundedPieces(wanted);
        if (m_path.m_pieceBudget < pieces)
            pieces = int(std::max<qint64>(1, m_path.m_pieceBudget));
        m_path.m_pieceBudget -= pieces;
        return pieces;
    }

    MotionPath &m_path;
    NumberReader m_reader;
    QPointF m_current;
    QPointF m_subpathStart;
    QPointF m_lastControl;
    Previous m_previous = Previous::Other;
};

MotionPath MotionPath::fromPathData(QStringView d, bool *ok)
{
    MotionPath path;
    path.m_pieceBudget = piecesPerPath;
    const bool complete = MotionPathBuilder(path, d).run();
    if (ok)
        *ok = complete;
    return path;
}

MotionPath MotionPath::fromPoints(const QVector<QPointF> &points)
{
    MotionPath path;
    for (const QPointF &p : points) {
        if (!isFinite(p))
            break;
        if (!path.m_hasOrigin) {
            path.m_origin = p;
            path.m_hasOrigin = true;
            continue;
        }
        Segment segment;
        segment.p0 = path.m_segments.isEmpty() ? path.m_origin : path.m_segments.constLast().p3;
        segment.p3 = p;
        if (!path.append(segment))
            break;
    }
    return path;
}

bool MotionPath::append(Segment segment)
{
    segment.length = measure(segment);
    const double end = m_length + segment.length;
    if (!std::isfinite(end))
        return false;
    segment.start = m_length;
    m_length = end;
    m_segments.append(segment);
    return true;
}

bool MotionPath::isEmpty() const
{
    return !m_hasOrigin;
}

double MotionPath::length() const
{
    return m_length;
}

QVector<double> MotionPath::vertexDistances() const
{
    QVector<double> distances;
    if (!m_hasOrigin)
        return distances;
    distances.reserve(m_segments.size() + 1);
    distances.append(0);
    for (const Segment &segment : m_segments)
        distances.append(segment.start + segment.length);
    return distances;
}

QPointF MotionPath::pointOn(const Segment &s, double t)
{
    if (t <= 0)
        return s.p0;
    if (t >= 1)
        return s.p3;
    switch (s.kind) {
    case Kind::Line:
        return s.p0 + (s.p3 - s.p0) * t;
    case Kind::Cubic: {
        const double u = 1 - t;
        return s.p0 * (u * u * u) + s.p1 * (3 * u * u * t) + s.p2 * (3 * u * t * t) + s.p3 * (t * t * t);
    }
    case Kind::Arc: {
        const double a = s.theta + t * s.sweep;
        const double x = s.p2.x() * std::cos(a);
        const double y = s.p2.y() * std::sin(a);
        const double c = std::cos(s.rotation);
        const double n = std::sin(s.rotation);
        return QPointF(s.p1.x() + c * x - n * y, s.p1.y() + n * x + c * y);
    }
    }
    return s.p0;
}

QPointF MotionPath::derivativeOn(const Segment &s, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (s.kind) {
    case Kind::Line:
        return s.p3 - s.p0;
    case Kind::Cubic: {
        const double u = 1 - t;
        return (s.p1 - s.p0) * (3 * u * u) + (s.p2 - s.p1) * (6 * u * t) + (s.p3 - s.p2) * (3 * t * t);
    }
    case Kind::Arc: {
        const double a = s.theta + t * s.sweep;
        const double x = -s.p2.x() * std::sin(a) * s.sweep;
        const double y = s.p2.y() * std::cos(a) * s.sweep;
        const double c = std::cos(s.rotation);
        const double n = std::sin(s.rotation);
        return QPointF(c * x - n * y, n * x + c * y);
    }
    }
    return QPointF();
}

double MotionPath::measure(const Segment &segment)
{
    if (segment.kind == Kind::Line)
        return distance(segment.p0, segment.p3);
    double sum = 0;
    QPointF previous = segment.p0;
    for (int i = 1; i <= segment.pieces; ++i) {
        const QPointF next = pointOn(segment, double(i) / segment.pieces);
        sum += distance(previous, next);
        previous = next;
    }
    return sum;
}

MotionPath::Point MotionPath::pointIn(const Segment &segment, double distanceIn) const
{
    // The chord that holds the distance, then the curve at the parameter reached along it.
    double t = 1;
    QPointF chordDirection = segment.p3 - segment.p0;
    if (segment.kind == Kind::Line) {
        t = segment.length > 0 ? distanceIn / segment.length : 0;
    } else {
        double walked = 0;
        QPointF previous = segment.p0;
        for (int i = 1; i <= segment.pieces; ++i) {
            const QPointF next = pointOn(segment, double(i) / segment.pieces);
            const double chord = distance(previous, next);
            if (chord > 0)
                chordDirection = next - previous;
            if (walked + chord >= distanceIn || i == segment.pieces) {
                const double fraction = chord > 0 ? std::clamp((distanceIn - walked) / chord, 0.0, 1.0) : 0;
                t = (i - 1 + fraction) / segment.pieces;
                break;
            }
            walked += chord;
            previous = next;
        }
    }
    Point point;
    point.position = pointOn(segment, t);
    QPointF direction = derivativeOn(segment, t);
    // A cubic whose control point sits on its end has no derivative there: the chord's direction serves.
    if (std::hypot(direction.x(), direction.y()) < 1e-12 * std::max(1.0, segment.length))
        direction = chordDirection;
    point.angle = qRadiansToDegrees(std::atan2(direction.y(), direction.x()));
    return point;
}

MotionPath::Point MotionPath::at(double distanceAlong) const
{
    Point point;
    if (m_segments.isEmpty()) {
        point.position = m_origin;
        return point;
    }
    const double d = std::isnan(distanceAlong) ? 0 : std::clamp(distanceAlong, 0.0, m_length);
    // The first segment that ends beyond d: at a vertex, the one that starts there.
    auto found = std::upper_bound(m_segments.cbegin(), m_segments.cend(), d,
                                  [](double value, const Segment &s) { return value < s.start + s.length; });
    if (found == m_segments.cend()) {
        // At the end: the last segment with a direction.
        auto last = std::find_if(m_segments.crbegin(), m_segments.crend(),
                                 [](const Segment &s) { return s.length > 0; });
        if (last == m_segments.crend()) {
            point.position = m_segments.constLast().p3;
            return point;
        }
        return pointIn(*last, last->length);
    }
    return pointIn(*found, d - found->start);
}

double MotionPath::rotation(QStringView rotate, double tangentAngle)
{
    const QStringView text = rotate.trimmed();
    if (text.compare(QLatin1String("auto")) == 0)
        return tangentAngle;
    if (text.compare(QLatin1String("auto-reverse")) == 0)
        return tangentAngle + 180;
    NumberReader reader(text, NumberReader::Syntax::Path);
    double angle = 0;
    if (!reader.separatedNumber(&angle) || !reader.atEnd())
        return 0;
    return angle;
}

QPainterPath MotionPath::outline() const
{
    QPainterPath path;
    if (m_hasOrigin)
        path.moveTo(m_origin);
    for (const Segment &s : m_segments) {
        if (path.currentPosition() != s.p0)
            path.moveTo(s.p0);
        switch (s.kind) {
        case Kind::Line:
            path.lineTo(s.p3);
            break;
        case Kind::Cubic:
            path.cubicTo(s.p1, s.p2, s.p3);
            break;
        case Kind::Arc: {
            // Each piece is the unit circle's cubic for its angle, scaled by
            // the radii and rotated about the centre.
            const int pieces = std::max(1, int(std::ceil(std::abs(s.sweep) / (M_PI / 2) - 1e-9)));
            const double step = s.sweep / pieces;
            const double k = 4.0 / 3.0 * std::tan(step / 4);
            const double cosR = std::cos(s.rotation);
            const double sinR = std::sin(s.rotation);
            const auto place = [&](double x, double y) {
                x *= s.p2.x();
                y *= s.p2.y();
                return QPointF(s.p1.x() + cosR * x - sinR * y, s.p1.y() + sinR * x + cosR * y);
            };
            for (int i = 0; i < pieces; ++i) {
                const double a0 = s.theta + i * step;
                const double a1 = a0 + step;
                const QPointF end = i == pieces - 1 ? s.p3 : place(std::cos(a1), std::sin(a1));
                path.cubicTo(place(std::cos(a0) - k * std::sin(a0), std::sin(a0) + k * std::cos(a0)),
                             place(std::cos(a1) + k * std::sin(a1), std::sin(a1) - k * std::cos(a1)), end);
            }
            break;
        }
        }
    }
    return path;
}
