/*
 * Turns the text of SVG path data and point lists into QPainterPath and QPolygonF geometry.
 * readPath walks the text one command letter at a time: arity tells how many numbers a set needs,
 * readNumbers or readArcNumbers collects them, and a switch turns each set into path elements,
 * with arcs going through appendArc. The helpers share one bare pointer that each moves forward,
 * and the scan relies on the null that ends a QString's data to stop. Nothing is repaired: at the
 * first thing that does not fit, readPath and readPoints return false.
 */
#include "rendering/painterpathdata.h"

#include "document/rendererreading.h"

#include <QVector>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Decides whether a list goes on. Command letters and the terminating null fail the test, which is
// what ends the loops below.
bool startsNumber(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || u == '-' || u == '+' || u == '.';
}

// Takes at most one comma with the white space around it. Finding no separator is fine too, so a
// sign can start the next number directly; a second comma stays in place and ends the list.
void skipSeparators(const QChar *&s)
{
    while (s->isSpace())
        ++s;
    if (*s == QLatin1Char(',')) {
        ++s;
        while (s->isSpace())
            ++s;
    }
}

// The numbers of one command, as far as they go.
void readNumbers(const QChar *&s, QVector<double> &numbers)
{
    numbers.clear();
    while (s->isSpace())
        ++s;
    while (startsNumber(*s)) {
        const QChar *before = s;
        numbers.append(RendererReading::readNumber(s));
        // Without progress the loop would never end. The character left behind is no command
        // letter, so readPath refuses it next, and readPoints refuses it because the text is not
        // used up.
        if (s == before)
            return;
        skipSeparators(s);
    }
}

// The numbers of an arc command: its flags are single digits, which need no
// separator ("a5 5 0 1120 0" is "a5 5 0 1 1 20 0"). False when an arc is incomplete.
bool readArcNumbers(const QChar *&s, QVector<double> &numbers)
{
    numbers.clear();
    while (s->isSpace())
        ++s;
    while (startsNumber(*s)) {
        for (int i = 0; i < 7; ++i) {
            if (i == 3 || i == 4) {
                if (*s != QLatin1Char('0') && *s != QLatin1Char('1'))
                    return false;
                numbers.append(*s == QLatin1Char('1') ? 1 : 0);
                ++s;
            } else {
                if (!startsNumber(*s))
                    return false;
                const QChar *before = s;
                numbers.append(RendererReading::readNumber(s));
                if (s == before)
                    return false;
            }
            skipSeparators(s);
        }
    }
    // An arc letter with no numbers also ends here, with an empty list; readPath refuses that case
    // itself.
    return true;
}

// Size of one set of numbers for an upper-case command. -1 marks a character that is no path
// command; 0 belongs to Z alone, which readPath must handle before it takes a remainder by this
// count.
int arity(char command)
{
    switch (command) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
    }
}

} // namespace

namespace PainterPathData {

void appendArc(QPainterPath &path, double x0, double y0, double rx, double ry, double angle, bool largeArc,
               bool sweep, double x, double y)
{
    // Coinciding end points would make the chord zero and the division by it below meaningless.
    // Both radii must be non-zero as well, which readPath checks before calling.
    if (x0 == x && y0 == y)
        return;
    const double phi = angle * Pi / 180.0;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    // Radii too small to reach both points grow until they just do.
    const double hx = c * (x0 - x) / 2.0 + s * (y0 - y) / 2.0;
    const double hy = -s * (x0 - x) / 2.0 + c * (y0 - y) / 2.0;
    // The squared length of half the chord, measured in radii. From (0,0) to (10,0) with radii of
    // 1 it is 25, so both radii grow by 5 and the chord becomes a diameter.
    const double reach = (hx * hx) / (rx * rx) + (hy * hy) / (ry * ry);
    if (reach > 1) {
        rx *= std::sqrt(reach);
        ry *= std::sqrt(reach);
    }
    // The end points in the space where the ellipse is the unit circle.
    const double u00 = c / rx, u01 = s / rx, u10 = -s / ry, u11 = c / ry;
    const double ux0 = u00 * x0 + u01 * y0;
    const double uy0 = u10 * x0 + u11 * y0;
    const double ux1 = u00 * x + u01 * y;
    const double uy1 = u10 * x + u11 * y;
    // The centre lies on the perpendicular bisector of the chord, on the side the flags choose.
    const double chord = (ux1 - ux0) * (ux1 - ux0) + (uy1 - uy0) * (uy1 - uy0);
    // The centre's distance from the chord's middle, as a fraction of the chord's length, squared.
    // For a diameter the squared chord is 4 and this is 0; rounding can push it just below, hence
    // the clamp before the root.
    double offset = 1.0 / chord - 0.25;
    offset = offset > 0 ? std::sqrt(offset) : 0.0;
    if (sweep == largeArc)
        offset = -offset;
    const double ucx = 0.5 * (ux0 + ux1) - offset * (uy1 - uy0);
    const double ucy = 0.5 * (uy0 + uy1) + offset * (ux1 - ux0);
    const double start = std::atan2(uy0 - ucy, ux0 - ucx);
    double turn = std::atan2(uy1 - ucy, ux1 - ucx) - start;
    // atan2 gives angles within half a turn either way, so the difference may run against the
    // wanted direction. A full turn is added or taken off to make its sign agree with the sweep
    // flag.
    if (sweep && turn < 0)
        turn += 2 * Pi;
    else if (!sweep && turn > 0)
        turn -= 2 * Pi;
    // At most a quarter turn a segment (with a little slack for rounding).
    const int segments = int(std::ceil(std::fabs(turn / (Pi / 2 + 0.001))));
    // Back from the unit circle to user space.
    const double m00 = c * rx, m01 = -s * ry, m10 = s * rx, m11 = c * ry;
    // The angles are computed from the start each time, not summed up, so rounding does not build
    // up. A half turn gives two segments.
    for (int i = 0; i < segments; ++i) {
        const double t0 = start + i * turn / segments;
        const double t1 = start + (i + 1) * turn / segments;
        const double half = 0.5 * (t1 - t0);
        // Halving the angle keeps the formula free of a tangent. For a quarter turn half is pi / 4
        // and the handle about 0.5523; for a negative turn the handle is negative too, which
        // points the control points the right way.
        const double quarter = std::sin(half * 0.5);
        // 4/3 tan(turn / 4), the handle length of a cubic through a circular arc.
        const double handle = (8.0 / 3.0) * quarter * quarter / std::sin(half);
        const double px1 = ucx + std::cos(t0) - handle * std::sin(t0);
        const double py1 = ucy + std::sin(t0) + handle * std::cos(t0);
        const double px3 = ucx + std::cos(t1);
        const double py3 = ucy + std::sin(t1);
        const double px2 = px3 + handle * std::sin(t1);
        const double py2 = py3 - handle * std::cos(t1);
        path.cubicTo(m00 * px1 + m01 * py1, m10 * px1 + m11 * py1, m00 * px2 + m01 * py2, m10 * px2 + m11 * py2,
                     m00 * px3 + m01 * py3, m10 * px3 + m11 * py3);
    }
}

// An empty or blank text succeeds with an empty path. After a refusal the path still holds the
// segments read so far, so the result counts only when true is returned.
bool readPath(const QString &d, QPainterPath &path)
{
    path = QPainterPath();
    const QChar *s = d.constData();
    QVector<double> n;
    double x = 0, y = 0; // the current point
    double startX = 0, startY = 0; // the subpath's start
    double controlX = 0, controlY = 0; // the last control point, for smooth curves
    char last = 0; // the previous command, upper case
    bool first = true;
    while (s->isSpace())
        ++s;
    while (!s->isNull()) {
        const ushort u = s->unicode();
        // Checked before the cast to char, which could otherwise turn a wide character into a
        // valid command letter.
        if (u > 127)
            return false;
        const char letter = char(u);
        const bool relative = letter >= 'a' && letter <= 'z';
        char command = relative ? char(letter - 'a' + 'A') : letter;
        const int count = arity(command);
        if (count < 0)
            return false;
        if (first && command != 'M')
            return false;
        first = false;
        ++s;
        if (command == 'A') {
            if (!readArcNumbers(s, n))
                return false;
        } else {
            readNumbers(s, n);
        }
        if (count == 0) {
            // Numbers after a close, as in "z5", belong to no command.
            if (!n.isEmpty())
                return false;
            path.closeSubpath();
            // Closing moves the current point back to the subpath's start, which a following
            // relative command builds on.
            x = startX;
            y = startY;
            last = 'Z';
            continue;
        }
        // Only whole sets are accepted: "L1 2 3" has three numbers for a count of 2 and is
        // refused.
        if (n.isEmpty() || n.size() % count != 0)
            return false;
        for (int i = 0; i < n.size(); i += count) {
            const double *a = n.constData() + i;
            // Taken anew for each set, so relative sets chain: "l1 0 1 0" from the origin ends at
            // (2,0).
            const double ox = relative ? x : 0;
            const double oy = relative ? y : 0;
            switch (command) {
            case 'M':
                x = ox + a[0];
                y = oy + a[1];
                path.moveTo(x, y);
                startX = x;
                startY = y;
                // Further pairs are lines.
                command = 'L';
                break;
            case 'L':
                x = ox + a[0];
                y = oy + a[1];
                path.lineTo(x, y);
                break;
            case 'H':
                x = ox + a[0];
                path.lineTo(x, y);
                break;
            case 'V':
                y = oy + a[0];
                path.lineTo(x, y);
                break;
            case 'C':
                controlX = ox + a[2];
                controlY = oy + a[3];
                x = ox + a[4];
                y = oy + a[5];
                path.cubicTo(ox + a[0], oy + a[1], controlX, controlY, x, y);
                break;
            case 'S': {
                // The reflection needs the old current point and the old control point, so it
                // comes before both are overwritten. After "C0 10 10 10 10 0" the control point
                // (10,10) mirrors at (10,0) to (10,-10). After any other command the current point
                // serves instead.
                const bool smooth = last == 'C' || last == 'S';
                const double c1x = smooth ? 2 * x - controlX : x;
                const double c1y = smooth ? 2 * y - controlY : y;
                controlX = ox + a[0];
                controlY = oy + a[1];
                x = ox + a[2];
                y = oy + a[3];
                path.cubicTo(c1x, c1y, controlX, controlY, x, y);
                break;
            }
            case 'Q':
                controlX = ox + a[0];
                controlY = oy + a[1];
                x = ox + a[2];
                y = oy + a[3];
                path.quadTo(controlX, controlY, x, y);
                break;
            case 'T': {
                const bool smooth = last == 'Q' || last == 'T';
                // The reflected point is stored as the new control point, so a chain of T commands
                // keeps mirroring the previous one.
                controlX = smooth ? 2 * x - controlX : x;
                controlY = smooth ? 2 * y - controlY : y;
                x = ox + a[0];
                y = oy + a[1];
                path.quadTo(controlX, controlY, x, y);
                break;
            }
            case 'A': {
                const double ex = ox + a[5];
                const double ey = oy + a[6];
                // Radii the renderer might read otherwise than the standard does.
                if (!(a[0] > 0) || !(a[1] > 0))
                    return false;
                appendArc(path, x, y, a[0], a[1], a[2], a[3] != 0, a[4] != 0, ex, ey);
                x = ex;
                y = ey;
                break;
            }
            }
            // Set after each set of numbers, not each letter, so repeated S or T sets reflect
            // their predecessor. Pairs after a move count as L.
            last = command;
        }
    }
    return true;
}

// Unlike readPath, leaves its output untouched when it refuses; an odd count of numbers or
// leftover text is refused, while an empty text gives an empty list.
bool readPoints(const QString &text, QPolygonF &points)
{
    const QChar *s = text.constData();
    QVector<double> n;
    readNumbers(s, n);
    while (s->isSpace())
        ++s;
    if (!s->isNull() || n.size() % 2 != 0)
        return false;
    points.clear();
    points.reserve(n.size() / 2);
    for (int i = 0; i < n.size(); i += 2)
        points.append(QPointF(n.at(i), n.at(i + 1)));
    return true;
}

} // namespace PainterPathData
