#include "timing/animatedvalue.h"

#include <QColor>
#include <QLatin1String>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

using Type = AnimatedValue::Type;

struct AttributeType
{
    const char *name;
    Type type;
};

// The attributes and properties whose animation is not plain text.
const AttributeType AttributeTypes[] = {
    {"x", Type::Number}, {"y", Type::Number}, {"width", Type::Number}, {"height", Type::Number},
    {"r", Type::Number}, {"rx", Type::Number}, {"ry", Type::Number}, {"cx", Type::Number},
    {"cy", Type::Number}, {"x1", Type::Number}, {"y1", Type::Number}, {"x2", Type::Number},
    {"y2", Type::Number}, {"fx", Type::Number}, {"fy", Type::Number}, {"fr", Type::Number},
    {"opacity", Type::Number}, {"fill-opacity", Type::Number}, {"stroke-opacity", Type::Number},
    {"stop-opacity", Type::Number}, {"flood-opacity", Type::Number}, {"stroke-width", Type::Number},
    {"stroke-dashoffset", Type::Number}, {"stroke-miterlimit", Type::Number},
    {"offset", Type::Number}, {"font-size", Type::Number}, {"letter-spacing", Type::Number},
    {"word-spacing", Type::Number}, {"startOffset", Type::Number}, {"pathLength", Type::Number},
    {"stdDeviation", Type::Number}, {"refX", Type::Number}, {"refY", Type::Number},
    {"markerWidth", Type::Number}, {"markerHeight", Type::Number}, {"textLength", Type::Number},
    {"fill", Type::Paint}, {"stroke", Type::Paint},
    {"color", Type::Color}, {"stop-color", Type::Color}, {"flood-color", Type::Color},
    {"lighting-color", Type::Color},
    {"points", Type::NumberList}, {"stroke-dasharray", Type::NumberList}, {"viewBox", Type::NumberList},
    {"d", Type::PathData},
    {"transform", Type::Transform}, {"gradientTransform", Type::Transform},
    {"patternTransform", Type::Transform},
};

// Function letters of a transform and the count of their normalised parameters.
int transformParameterCount(QChar letter)
{
    switch (letter.unicode()) {
    case 't': case 's': return 2;
    case 'r': return 3;
    case 'x': case 'y': return 1;
    case 'm': return 6;
    default: return 0;
    }
}

QChar transformLetter(QStringView name)
{
    if (name == QLatin1String("translate")) return QLatin1Char('t');
    if (name == QLatin1String("scale")) return QLatin1Char('s');
    if (name == QLatin1String("rotate")) return QLatin1Char('r');
    if (name == QLatin1String("skewX")) return QLatin1Char('x');
    if (name == QLatin1String("skewY")) return QLatin1Char('y');
    if (name == QLatin1String("matrix")) return QLatin1Char('m');
    return QChar();
}

// The count of arguments of one path command, -1 for a letter that is none.
int pathArgumentCount(QChar command)
{
    switch (command.toLower().unicode()) {
    case 'm': case 'l': case 't': return 2;
    case 'h': case 'v': return 1;
    case 'c': return 6;
    case 's': case 'q': return 4;
    case 'a': return 7;
    case 'z': return 0;
    default: return -1;
    }
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isIdentifier(QStringView text)
{
    // Not-a-number and infinity are no keywords a renderer should see for a number.
    if (text.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("infinity"), Qt::CaseInsensitive) == 0)
        return false;
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!isAsciiLetter(c) && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

// Reads SVG numbers ([+-]digits[.digits][e[+-]digits]) and their separators.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    int position() const { return m_pos; }
    QStringView rest() const { return m_text.mid(m_pos); }
    void advance() { ++m_pos; }

    void skipSpace()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }
    //! White space with at most one comma in it.
    void skipSeparator()
    {
        skipSpace();
        if (peek() == QLatin1Char(',')) {
            ++m_pos;
            skipSpace();
        }
    }
    bool number(double *value)
    {
        const int start = m_pos;
        int pos = m_pos;
        const int size = int(m_text.size());
        auto digit = [&](int at) { return at < size && m_text.at(at).isDigit() && m_text.at(at).unicode() < 128; };
        if (pos < size && (m_text.at(pos) == QLatin1Char('+') || m_text.at(pos) == QLatin1Char('-')))
            ++pos;
        bool digits = false;
        while (digit(pos)) {
            ++pos;
            digits = true;
        }
        if (pos < size && m_text.at(pos) == QLatin1Char('.') && digit(pos + 1)) {
            ++pos;
            while (digit(pos))
                ++pos;
            digits = true;
        }
        if (!digits)
            return false;
        if (pos < size && (m_text.at(pos) == QLatin1Char('e') || m_text.at(pos) == QLatin1Char('E'))) {
            int exponent = pos + 1;
            if (exponent < size && (m_text.at(exponent) == QLatin1Char('+') || m_text.at(exponent) == QLatin1Char('-')))
                ++exponent;
            if (digit(exponent)) {
                pos = exponent;
                while (digit(pos))
                    ++pos;
            }
        }
        bool ok = false;
        const double parsed = m_text.mid(start, pos - start).toDouble(&ok);
        if (!ok || !std::isfinite(parsed))
            return false;
        *value = parsed;
        m_pos = pos;
        return true;
    }
    //! An arc flag: a single 0 or 1, which may touch the next number.
    bool flag(double *value)
    {
        if (peek() == QLatin1Char('0') || peek() == QLatin1Char('1')) {
            *value = peek() == QLatin1Char('1') ? 1 : 0;
            ++m_pos;
            return true;
        }
        return false;
    }

private:
    QStringView m_text;
    int m_pos = 0;
};

QString formatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("0");
    value = std::clamp(value, -DBL_MAX, DBL_MAX);
    if (std::abs(value) < 5e-7)
        return QStringLiteral("0");
    if (std::abs(value) >= 1e15)
        return QString::number(value, 'g', 15);
    QString text = QString::number(value, 'f', 6);
    int end = text.size();
    while (text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (text.at(end - 1) == QLatin1Char('.'))
        --end;
    text.truncate(end);
    return text;
}

// The user unit and px are the same length.
bool sameUnit(const QString &a, const QString &b)
{
    auto user = [](const QString &unit) { return unit.isEmpty() || unit.compare(QLatin1String("px"), Qt::CaseInsensitive) == 0; };
    return a.compare(b, Qt::CaseInsensitive) == 0 || (user(a) && user(b));
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// #rgb, #rgba, #rrggbb or #rrggbbaa; a short form doubles each digit (#f80 is #ff8800).
bool parseHexColor(QStringView hex, QVector<double> *channels)
{
    const int size = int(hex.size());
    if (size != 3 && size != 4 && size != 6 && size != 8)
        return false;
    int digits[8];
    for (int i = 0; i < size; ++i) {
        digits[i] = hexDigit(hex.at(i));
        if (digits[i] < 0)
            return false;
    }
    const bool shortForm = size <= 4;
    const int count = shortForm ? size : size / 2;
    for (int c = 0; c < count; ++c)
        channels->append(shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1]);
    if (count == 3)
        channels->append(255);
    return true;
}

// The arguments of a colour function, comma-separated: numbers, each maybe
// a percentage or (the hue) in degrees.
bool colourArguments(QStringView text, QVector<double> *values, QVector<bool> *percent)
{
    Scanner scanner(text);
    for (int c = 0; c < 4; ++c) {
        scanner.skipSpace();
        if (scanner.atEnd() && c >= 3)
            return true;
        if (c > 0) {
            if (scanner.peek() != QLatin1Char(','))
                return false;
            scanner.advance();
            scanner.skipSpace();
        }
        double value = 0;
        if (!scanner.number(&value))
            return false;
        bool isPercent = false;
        if (scanner.peek() == QLatin1Char('%')) {
            scanner.advance();
            isPercent = true;
        } else if (c == 0 && scanner.rest().startsWith(QLatin1String("deg"))) {
            for (int k = 0; k < 3; ++k)
                scanner.advance();
        }
        values->append(value);
        percent->append(isPercent);
    }
    scanner.skipSpace();
    return scanner.atEnd();
}

// The alpha argument of a colour function, as a channel of 0 .. 255.
double alphaChannel(const QVector<double> &values, const QVector<bool> &percent)
{
    if (values.size() < 4)
        return 255;
    const double alpha = percent.at(3) ? values.at(3) / 100 : values.at(3);
    return std::clamp(alpha, 0.0, 1.0) * 255;
}

// rgb(r, g, b) or rgba(r, g, b, a) with integers (or numbers) 0..255 or
// percentages, clamped; either name takes an alpha, as in CSS.
bool parseRgbColor(QStringView text, QVector<double> *channels)
{
    int open = 0;
    if (text.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive))
        open = 4;
    else if (text.startsWith(QLatin1String("rgba("), Qt::CaseInsensitive))
        open = 5;
    if (open == 0 || !text.endsWith(QLatin1Char(')')))
        return false;
    QVector<double> values;
    QVector<bool> percent;
    if (!colourArguments(text.mid(open, text.size() - open - 1), &values, &percent))
        return false;
    for (int c = 0; c < 3; ++c)
        channels->append(std::clamp(percent.at(c) ? values.at(c) * 255 / 100 : values.at(c), 0.0, 255.0));
    channels->append(alphaChannel(values, percent));
    return true;
}

// hsl(h, s%, l%) or hsla(h, s%, l%, a).
bool parseHslColor(QStringView text, QVector<double> *channels)
{
    int open = 0;
    if (text.startsWith(QLatin1String("hsl("), Qt::CaseInsensitive))
        open = 4;
    else if (text.startsWith(QLatin1String("hsla("), Qt::CaseInsensitive))
        open = 5;
    if (open == 0 || !text.endsWith(QLatin1Char(')')))
        return false;
    QVector<double> values;
    QVector<bool> percent;
    if (!colourArguments(text.mid(open, text.size() - open - 1), &values, &percent) || percent.at(0)
        || !percent.at(1) || !percent.at(2))
        return false;
    const double h = std::fmod(std::fmod(values.at(0), 360.0) + 360.0, 360.0) / 60;
    const double sat = std::clamp(values.at(1) / 100, 0.0, 1.0);
    const double light = std::clamp(values.at(2) / 100, 0.0, 1.0);
    const double chroma = (1 - std::abs(2 * light - 1)) * sat;
    const double x = chroma * (1 - std::abs(std::fmod(h, 2.0) - 1));
    const double m = light - chroma / 2;
    const int sector = std::min(5, int(h));
    const double rgb[6][3] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                              {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
    for (int c = 0; c < 3; ++c)
        channels->append((rgb[sector][c] + m) * 255);
    channels->append(alphaChannel(values, percent));
    return true;
}

// The channels red, green, blue and alpha, each 0 .. 255.
bool parseColor(QStringView text, QVector<double> *channels)
{
    channels->clear();
    if (text.startsWith(QLatin1Char('#')))
        return parseHexColor(text.mid(1), channels);
    if (parseRgbColor(text, channels) || parseHslColor(text, channels))
        return true;
    channels->clear();
    // QColor knows exactly the SVG colour keywords, plus "transparent", which SVG 1.1 has not.
    if (!isIdentifier(text) || text.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0)
        return false;
    const QString name = text.toString();
    if (!QColor::isValidColor(name))
        return false;
    const QColor colour(name);
    *channels = {double(colour.red()), double(colour.green()), double(colour.blue()), 255};
    return true;
}

bool parseNumberList(QStringView text, QVector<double> *numbers)
{
    Scanner scanner(text);
    scanner.skipSpace();
    while (!scanner.atEnd()) {
        double value = 0;
        if (!scanner.number(&value))
            return false;
        numbers->append(value);
        scanner.skipSeparator();
    }
    return true;
}

// Path data, with implicitly repeated commands written out, so that "M0 0 10 10"
// reads as "M0 0 L10 10". An error ends the path where it stands, as SVG
// renders a path up to its first error.
void parsePath(QStringView text, QString *commands, QVector<double> *numbers)
{
    Scanner scanner(text);
    scanner.skipSpace();
    QChar command;
    while (!scanner.atEnd()) {
        const QChar next = scanner.peek();
        if (isAsciiLetter(next)) {
            if (pathArgumentCount(next) < 0)
                return;
            command = next;
            scanner.advance();
        } else if (command.isNull() || command.toLower() == QLatin1Char('z')) {
            return;
        } else if (command == QLatin1Char('M')) {
            command = QLatin1Char('L');
        } else if (command == QLatin1Char('m')) {
            command = QLatin1Char('l');
        }
        const int count = pathArgumentCount(command);
        const int start = numbers->size();
        for (int i = 0; i < count; ++i) {
            scanner.skipSeparator();
            double value = 0;
            const bool arcFlag = command.toLower() == QLatin1Char('a') && (i == 3 || i == 4);
            if (!(arcFlag ? scanner.flag(&value) : scanner.number(&value))) {
                numbers->resize(start);
                return;
            }
            numbers->append(value);
        }
        commands->append(command);
        scanner.skipSeparator();
    }
}

// Normalises the parameters of one transform function: translate(x) is
// translate(x 0), scale(s) scale(s s), rotate(a) rotate(a 0 0).
bool appendTransform(QChar letter, const QVector<double> &parameters, QString *letters, QVector<double> *numbers)
{
    const int n = parameters.size();
    switch (letter.unicode()) {
    case 't':
        if (n != 1 && n != 2)
            return false;
        *numbers << parameters.at(0) << (n == 2 ? parameters.at(1) : 0.0);
        break;
    case 's':
        if (n != 1 && n != 2)
            return false;
        *numbers << parameters.at(0) << parameters.at(n - 1);
        break;
    case 'r':
        if (n != 1 && n != 3)
            return false;
        *numbers << parameters.at(0) << (n == 3 ? parameters.at(1) : 0.0) << (n == 3 ? parameters.at(2) : 0.0);
        break;
    case 'x': case 'y':
        if (n != 1)
            return false;
        *numbers << parameters.at(0);
        break;
    case 'm':
        if (n != 6)
            return false;
        *numbers << parameters;
        break;
    default:
        return false;
    }
    letters->append(letter);
    return true;
}

bool parseTransformList(QStringView text, QString *letters, QVector<double> *numbers)
{
    Scanner scanner(text);
    scanner.skipSeparator();
    if (scanner.rest().trimmed() == QLatin1String("none"))
        return true;
    while (!scanner.atEnd()) {
        const int start = scanner.position();
        while (isAsciiLetter(scanner.peek()))
            scanner.advance();
        const QChar letter = transformLetter(text.mid(start, scanner.position() - start));
        scanner.skipSpace();
        if (letter.isNull() || scanner.peek() != QLatin1Char('('))
            return false;
        scanner.advance();
        QVector<double> parameters;
        scanner.skipSpace();
        while (scanner.peek() != QLatin1Char(')')) {
            double value = 0;
            if (!scanner.number(&value) || parameters.size() >= 6)
                return false;
            parameters.append(value);
            scanner.skipSeparator();
        }
        scanner.advance();
        if (!appendTransform(letter, parameters, letters, numbers))
            return false;
        scanner.skipSeparator();
    }
    return true;
}

// Calls visit(index) for each place in a path's numbers that holds an arc flag.
template<typename Visit>
void forEachArcFlag(const QString &commands, Visit visit)
{
    int index = 0;
    for (QChar command : commands) {
        if (command.toLower() == QLatin1Char('a')) {
            visit(index + 3);
            visit(index + 4);
        }
        index += pathArgumentCount(command);
    }
}

// Calls visit(index) for each place in a transform's numbers that holds a rotation centre.
template<typename Visit>
void forEachRotationCentre(const QString &letters, Visit visit)
{
    int index = 0;
    for (QChar letter : letters) {
        if (letter == QLatin1Char('r')) {
            visit(index + 1);
            visit(index + 2);
        }
        index += transformParameterCount(letter);
    }
}

// The path with every command written in absolute coordinates: "m1 1 h5 z"
// becomes "M1 1 H6 Z". A relative command counts from the current point;
// after a close path that is the start of the subpath.
void makePathAbsolute(QString *commands, QVector<double> *numbers)
{
    double x = 0;
    double y = 0;
    double startX = 0;
    double startY = 0;
    int index = 0;
    for (QChar &command : *commands) {
        double *p = numbers->data() + index;
        const int count = pathArgumentCount(command);
        index += count;
        const QChar upper = command.toUpper();
        const bool relative = command != upper;
        command = upper;
        switch (upper.unicode()) {
        case 'Z':
            x = startX;
            y = startY;
            break;
        case 'H':
            if (relative)
                p[0] += x;
            x = p[0];
            break;
        case 'V':
            if (relative)
                p[0] += y;
            y = p[0];
            break;
        case 'A':
            if (relative) {
                p[5] += x;
                p[6] += y;
            }
            x = p[5];
            y = p[6];
            break;
        default:
            // M, L, T, S, Q, C: coordinate pairs, the last one the new current point.
            for (int i = 0; relative && i < count; i += 2) {
                p[i] += x;
                p[i + 1] += y;
            }
            x = p[count - 2];
            y = p[count - 1];
            if (upper == QLatin1Char('M')) {
                startX = x;
                startY = y;
            }
            break;
        }
    }
}

// Paths of the same commands but for their case, both in absolute
// coordinates; any other pair as it is.
std::pair<AnimatedValue, AnimatedValue> inOneCoordinateMode(const AnimatedValue &a, const AnimatedValue &b)
{
    if (a.type() != Type::PathData || b.type() != Type::PathData || a.shape() == b.shape()
        || a.shape().compare(b.shape(), Qt::CaseInsensitive) != 0)
        return {a, b};
    return {AnimatedValue::absolutePath(a), AnimatedValue::absolutePath(b)};
}

void clampChannels(AnimatedValue::Type type, bool keyword, QVector<double> *numbers)
{
    if ((type == Type::Color || type == Type::Paint) && !keyword) {
        for (double &channel : *numbers)
            channel = std::isnan(channel) ? 0 : std::clamp(channel, 0.0, 255.0);
    }
}

} // namespace

AnimatedValue::Type AnimatedValue::typeOf(QStringView attribute)
{
    const QStringView name = attribute.trimmed();
    for (const AttributeType &entry : AttributeTypes) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    return Type::Text;
}

AnimatedValue AnimatedValue::parse(Type type, QStringView text)
{
    AnimatedValue value;
    value.m_type = type;
    const QStringView trimmed = text.trimmed();
    auto keyword = [&]() {
        value.m_keyword = true;
        value.m_text = trimmed.toString();
        value.m_valid = true;
        return value;
    };
    switch (type) {
    case Type::Text:
        value.m_text = text.toString();
        value.m_keyword = true;
        value.m_valid = true;
        return value;
    case Type::Number: {
        Scanner scanner(trimmed);
        double number = 0;
        if (!scanner.number(&number))
            return isIdentifier(trimmed) ? keyword() : value;
        const QStringView unit = scanner.rest();
        if (!unit.isEmpty() && (unit.at(0).isSpace() || unit.at(0) == QLatin1Char(','))) {
            // x, y, dx, dy of text take lists of coordinates.
            value.m_type = Type::NumberList;
            value.m_valid = parseNumberList(trimmed, &value.m_numbers);
            if (!value.m_valid)
                value.m_numbers.clear();
            return value;
        }
        if (!unit.isEmpty() && unit != QLatin1String("%") && !isIdentifier(unit))
            return value;
        value.m_numbers = {number};
        value.m_text = unit.toString();
        value.m_valid = true;
        return value;
    }
    case Type::Color:
    case Type::Paint:
        if (trimmed.isEmpty())
            return value;
        if (!parseColor(trimmed, &value.m_numbers))
            return keyword();
        value.m_valid = true;
        return value;
    case Type::NumberList:
        if (isIdentifier(trimmed))
            return keyword();
        value.m_valid = parseNumberList(trimmed, &value.m_numbers);
        if (!value.m_valid)
            value.m_numbers.clear();
        return value;
    case Type::PathData:
        parsePath(trimmed, &value.m_text, &value.m_numbers);
        value.m_valid = true;
        return value;
    case Type::Transform:
        value.m_valid = parseTransformList(trimmed, &value.m_text, &value.m_numbers);
        if (!value.m_valid) {
            value.m_text.clear();
            value.m_numbers.clear();
        }
        return value;
    }
    return value;
}

AnimatedValue AnimatedValue::parseTransformFunction(QStringView transformType, QStringView text)
{
    AnimatedValue value;
    value.m_type = Type::Transform;
    const QChar letter = transformLetter(transformType.trimmed());
    if (letter.isNull() || letter == QLatin1Char('m'))
        return value;
    QVector<double> parameters;
    if (!parseNumberList(text.trimmed(), &parameters) || parameters.size() > 6)
        return value;
    value.m_valid = appendTransform(letter, parameters, &value.m_text, &value.m_numbers);
    return value;
}

AnimatedValue AnimatedValue::zero(const AnimatedValue &like)
{
    AnimatedValue value = like;
    if (!value.m_keyword)
        std::fill(value.m_numbers.begin(), value.m_numbers.end(), 0.0);
    return value;
}

bool AnimatedValue::interpolable() const
{
    return m_valid && !m_keyword && m_type != Type::Text;
}

bool AnimatedValue::interpolable(const AnimatedValue &a, const AnimatedValue &b)
{
    if (!a.interpolable() || !b.interpolable() || a.m_type != b.m_type
        || a.m_numbers.size() != b.m_numbers.size())
        return false;
    switch (a.m_type) {
    case Type::Number:
        return sameUnit(a.m_text, b.m_text);
    case Type::PathData:
        return a.m_text.compare(b.m_text, Qt::CaseInsensitive) == 0;
    case Type::Transform:
        return a.m_text == b.m_text;
    default:
        return true;
    }
}

AnimatedValue AnimatedValue::absolutePath(const AnimatedValue &path)
{
    if (path.m_type != Type::PathData)
        return path;
    AnimatedValue value = path;
    makePathAbsolute(&value.m_text, &value.m_numbers);
    return value;
}

AnimatedValue AnimatedValue::interpolate(const AnimatedValue &authoredFrom, const AnimatedValue &authoredTo, double w)
{
    if (!interpolable(authoredFrom, authoredTo) || std::isnan(w))
        return !(w >= 0.5) ? authoredFrom : authoredTo;
    const std::pair<AnimatedValue, AnimatedValue> pair = inOneCoordinateMode(authoredFrom, authoredTo);
    const AnimatedValue &from = pair.first;
    const AnimatedValue &to = pair.second;
    AnimatedValue value = from;
    if (value.m_text.isEmpty())
        value.m_text = to.m_text;
    for (int i = 0; i < value.m_numbers.size(); ++i)
        value.m_numbers[i] = (1 - w) * from.m_numbers.at(i) + w * to.m_numbers.at(i);
    if (value.m_type == Type::PathData) {
        const AnimatedValue &flags = w < 0.5 ? from : to;
        forEachArcFlag(value.m_text, [&](int i) { value.m_numbers[i] = flags.m_numbers.at(i); });
    }
    return value;
}

AnimatedValue AnimatedValue::add(const AnimatedValue &authoredA, const AnimatedValue &authoredB)
{
    if (!authoredA.m_valid)
        return authoredB;
    if (!authoredB.m_valid)
        return authoredA;
    const std::pair<AnimatedValue, AnimatedValue> pair = inOneCoordinateMode(authoredA, authoredB);
    const AnimatedValue &a = pair.first;
    const AnimatedValue &b = pair.second;
    if (a.m_type == Type::Transform && b.m_type == Type::Transform) {
        AnimatedValue value = a;
        value.m_text += b.m_text;
        value.m_numbers += b.m_numbers;
        return value;
    }
    if (!interpolable(a, b))
        return b;
    AnimatedValue value = a;
    if (value.m_text.isEmpty())
        value.m_text = b.m_text;
    for (int i = 0; i < value.m_numbers.size(); ++i)
        value.m_numbers[i] += b.m_numbers.at(i);
    if (value.m_type == Type::PathData)
        forEachArcFlag(value.m_text, [&](int i) { value.m_numbers[i] = b.m_numbers.at(i); });
    clampChannels(value.m_type, value.m_keyword, &value.m_numbers);
    return value;
}

AnimatedValue AnimatedValue::scaled(const AnimatedValue &v, double k)
{
    if (!v.interpolable())
        return v;
    AnimatedValue value = v;
    for (double &number : value.m_numbers)
        number *= k;
    if (value.m_type == Type::PathData)
        forEachArcFlag(value.m_text, [&](int i) { value.m_numbers[i] = v.m_numbers.at(i); });
    if (value.m_type == Type::Transform)
        forEachRotationCentre(value.m_text, [&](int i) { value.m_numbers[i] = v.m_numbers.at(i); });
    return value;
}

AnimatedValue AnimatedValue::accumulate(const AnimatedValue &base, const AnimatedValue &step, double k)
{
    if (base.m_type == Type::Transform && step.m_type == Type::Transform && interpolable(base, step)) {
        AnimatedValue value = base;
        for (int i = 0; i < value.m_numbers.size(); ++i)
            value.m_numbers[i] += k * step.m_numbers.at(i);
        forEachRotationCentre(value.m_text, [&](int i) { value.m_numbers[i] = base.m_numbers.at(i); });
        return value;
    }
    if (!interpolable(base, step))
        return base;
    return add(base, scaled(step, k));
}

bool AnimatedValue::hasDistance(Type type)
{
    switch (type) {
    case Type::Number:
    case Type::Color:
    case Type::Paint:
    case Type::Transform:
        return true;
    case Type::NumberList:
    case Type::PathData:
    case Type::Text:
        break;
    }
    return false;
}

double AnimatedValue::distance(const AnimatedValue &a, const AnimatedValue &b)
{
    if (!interpolable(a, b) || !hasDistance(a.m_type))
        return std::nan("");
    // Scaled by the largest difference, so that 1e300 apart does not overflow.
    double largest = 0;
    for (int i = 0; i < a.m_numbers.size(); ++i)
        largest = std::max(largest, std::abs(a.m_numbers.at(i) - b.m_numbers.at(i)));
    if (!std::isfinite(largest))
        return std::nan("");
    if (largest == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < a.m_numbers.size(); ++i) {
        const double d = (a.m_numbers.at(i) - b.m_numbers.at(i)) / largest;
        sum += d * d;
    }
    return largest * std::sqrt(sum);
}

QString AnimatedValue::toText() const
{
    if (!m_valid)
        return QString();
    if (m_keyword)
        return m_text;
    switch (m_type) {
    case Type::Number:
        return formatNumber(m_numbers.value(0)) + m_text;
    case Type::Color:
    case Type::Paint: {
        const auto channel = [this](int c) {
            const double value = m_numbers.value(c, 255);
            return std::isnan(value) ? 0L : std::lround(std::clamp(value, 0.0, 255.0));
        };
        if (channel(3) < 255) {
            // Translucent: the frame's lowering splits it into a colour and an opacity.
            return QStringLiteral("rgba(%1, %2, %3, %4)")
                .arg(channel(0))
                .arg(channel(1))
                .arg(channel(2))
                .arg(formatNumber(std::round(std::clamp(m_numbers.at(3), 0.0, 255.0) / 255 * 1e4) / 1e4));
        }
        QString text = QStringLiteral("#");
        for (int c = 0; c < 3; ++c)
            text += QString::number(channel(c), 16).rightJustified(2, QLatin1Char('0'));
        return text;
    }
    case Type::NumberList: {
        QString text;
        for (double number : m_numbers) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += formatNumber(number);
        }
        return text;
    }
    case Type::PathData: {
        QString text;
        int index = 0;
        for (QChar command : m_text) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += command;
            const int count = pathArgumentCount(command);
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    text += QLatin1Char(' ');
                text += formatNumber(m_numbers.at(index + i));
            }
            index += count;
        }
        return text;
    }
    case Type::Transform: {
        QString text;
        int index = 0;
        for (QChar letter : m_text) {
            const double *p = m_numbers.constData() + index;
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            switch (letter.unicode()) {
            case 't':
                text += QStringLiteral("translate(%1 %2)").arg(formatNumber(p[0]), formatNumber(p[1]));
                break;
            case 's':
                text += QStringLiteral("scale(%1 %2)").arg(formatNumber(p[0]), formatNumber(p[1]));
                break;
            case 'r':
                if (p[1] == 0 && p[2] == 0)
                    text += QStringLiteral("rotate(%1)").arg(formatNumber(p[0]));
                else
                    text += QStringLiteral("rotate(%1 %2 %3)").arg(formatNumber(p[0]), formatNumber(p[1]), formatNumber(p[2]));
                break;
            case 'x':
                text += QStringLiteral("skewX(%1)").arg(formatNumber(p[0]));
                break;
            case 'y':
                text += QStringLiteral("skewY(%1)").arg(formatNumber(p[0]));
                break;
            default:
                text += QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
                            .arg(formatNumber(p[0]), formatNumber(p[1]), formatNumber(p[2]),
                                 formatNumber(p[3]), formatNumber(p[4]), formatNumber(p[5]));
                break;
            }
            index += transformParameterCount(letter);
        }
        return text;
    }
    case Type::Text:
        break;
    }
    return m_text;
}

AnimatedValue AnimatedValue::firstFunction() const
{
    if (m_type != Type::Transform || m_text.size() <= 1)
        return *this;
    AnimatedValue value = *this;
    value.m_text.truncate(1);
    value.m_numbers.resize(transformParameterCount(m_text.at(0)));
    return value;
}

bool AnimatedValue::operator==(const AnimatedValue &other) const
{
    return m_type == other.m_type && m_valid == other.m_valid && m_keyword == other.m_keyword
        && m_text == other.m_text && m_numbers == other.m_numbers;
}
