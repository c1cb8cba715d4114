#include "timing/valuesyntax.h"

#include "timing/numberreader.h"

#include <QColor>
#include <QLatin1String>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// #rgb, #rgba, #rrggbb or #rrggbbaa; a short form doubles each digit (#f80 is #ff8800).
bool parseHexColor(QStringView hex, QVector<double> *channels)
{
    const int size = int(hex.size());
    if (size != 3 && size != 4 && size != 6 && size != 8)
        return false;
    int digits[8];
    for (int i = 0; i < size; ++i) {
        digits[i] = ValueSyntax::hexDigit(hex.at(i));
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
    NumberReader scanner(text);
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

} // namespace

int ValueSyntax::hexDigit(QChar c)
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

// Function letters of a transform and the count of their normalised parameters.
int ValueSyntax::transformParameterCount(QChar letter)
{
    switch (letter.unicode()) {
    case 't': case 's': return 2;
    case 'r': return 3;
    case 'x': case 'y': return 1;
    case 'm': return 6;
    default: return 0;
    }
}

QChar ValueSyntax::transformLetter(QStringView name)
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
int ValueSyntax::pathArgumentCount(QChar command)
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

bool ValueSyntax::isIdentifier(QStringView text)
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

QString ValueSyntax::formatNumber(double value)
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
bool ValueSyntax::sameUnit(const QString &a, const QString &b)
{
    auto user = [](const QString &unit) { return unit.isEmpty() || unit.compare(QLatin1String("px"), Qt::CaseInsensitive) == 0; };
    return a.compare(b, Qt::CaseInsensitive) == 0 || (user(a) && user(b));
}

// The channels red, green, blue and alpha, each 0 .. 255.
bool ValueSyntax::parseColor(QStringView text, QVector<double> *channels)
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

bool ValueSyntax::parseNumberList(QStringView text, QVector<double> *numbers)
{
    NumberReader scanner(text);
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
void ValueSyntax::parsePath(QStringView text, QString *commands, QVector<double> *numbers)
{
    NumberReader scanner(text);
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
bool ValueSyntax::appendTransform(QChar letter, const QVector<double> &parameters, QString *letters,
                                  QVector<double> *numbers)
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

bool ValueSyntax::parseTransformList(QStringView text, QString *letters, QVector<double> *numbers)
{
    NumberReader scanner(text);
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

// The path with every command written in absolute coordinates: "m1 1 h5 z"
// becomes "M1 1 H6 Z". A relative command counts from the current point;
// after a close path that is the start of the subpath.
void ValueSyntax::makePathAbsolute(QString *commands, QVector<double> *numbers)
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
