#include "document/rendererreading.h"

#include "document/clockvalue.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool startsNumber(QChar c)
{
    return isDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
}

} // namespace

namespace RendererReading {

// One number as the renderer reads it: optional sign, digits, fraction and
// exponent, at most 255 characters. A short text without exponent is read
// as an integer with a decimal divisor; any other goes through a full
// conversion and reads 0 unless it is a normal float. So the renderer never
// sees a NaN, an infinity or a magnitude above FLT_MAX in a number.
// Advances \a s past what was read; \a s must point into a NUL-terminated
// string (QString data is).
double readNumber(const QChar *&s)
{
    constexpr int MaxLength = 255;
    QByteArray text;
    const auto take = [&text, &s]() {
        text += s->toLatin1();
        ++s;
    };
    if (*s == QLatin1Char('-'))
        take();
    else if (*s == QLatin1Char('+'))
        ++s;
    while (isDigit(*s) && text.size() < MaxLength)
        take();
    if (*s == QLatin1Char('.') && text.size() < MaxLength)
        take();
    while (isDigit(*s) && text.size() < MaxLength)
        take();
    bool exponent = false;
    if ((*s == QLatin1Char('e') || *s == QLatin1Char('E')) && text.size() < MaxLength) {
        exponent = true;
        text += 'e';
        ++s;
        if ((*s == QLatin1Char('-') || *s == QLatin1Char('+')) && text.size() < MaxLength)
            take();
        while (isDigit(*s) && text.size() < MaxLength)
            take();
    }

    if (!exponent && text.size() < 10) {
        // At most nine characters: the integer part cannot overflow.
        qint64 value = 0;
        qint64 divisor = 1;
        bool negative = false;
        bool fraction = false;
        for (const char c : qAsConst(text)) {
            if (c == '-') {
                negative = true;
            } else if (c == '.') {
                fraction = true;
            } else {
                value = value * 10 + (c - '0');
                if (fraction)
                    divisor *= 10;
            }
        }
        const double result = static_cast<double>(value) / static_cast<double>(divisor);
        return negative ? -result : result;
    }
    const double value = text.toDouble();
    const double magnitude = std::fabs(value);
    return magnitude >= FLT_MIN && magnitude <= FLT_MAX ? value : 0.0;
}

static void skipSpaces(const QChar *&s)
{
    while (s->isSpace())
        ++s;
}

// A list of numbers separated by spaces and single commas, as far as it goes.
QVector<double> readNumberList(const QChar *&s)
{
    QVector<double> numbers;
    skipSpaces(s);
    while (startsNumber(*s)) {
        numbers.append(readNumber(s));
        skipSpaces(s);
        if (*s == QLatin1Char(','))
            ++s;
        skipSpaces(s);
    }
    return numbers;
}

// A whole text as one number: the renderer's clock values and counts. \a ok
// tells whether nothing followed the number.
double readWholeNumber(const QString &text, bool *ok)
{
    const QChar *s = text.constData();
    const double value = readNumber(s);
    if (ok)
        *ok = s->isNull();
    return value;
}

AnimationTiming readAnimationTiming(const QString &begin, const QString &dur, const QString &repeatCount)
{
    AnimationTiming timing;
    bool ok = true;
    timing.begin = readClockValue(begin, &ok);
    if (!ok)
        return timing;
    const int duration = readClockValue(dur, &ok);
    // The renderer refuses an animation without a positive duration.
    if (!ok || duration <= 0)
        return timing;
    timing.played = true;
    timing.interval = qint64(timing.begin) + duration;
    const double count = repeatCount.isEmpty() ? 1.0 : readWholeNumber(repeatCount, nullptr);
    timing.end = repeatCount == QLatin1String("indefinite") || count < 0
        ? std::numeric_limits<double>::infinity()
        : double(timing.begin) + double(duration) * count;
    return timing;
}

// A clock value in ms ("2s", "250ms", "3"), or ok = false.
int readClockValue(const QString &text, bool *ok)
{
    QString value = text.trimmed();
    const double unit = ClockValue::takeUnit(value);
    const double ms = unit * readWholeNumber(value, ok);
    if (!*ok)
        return 0;
    if (ms > std::numeric_limits<int>::min() && ms < std::numeric_limits<int>::max())
        return static_cast<int>(ms);
    *ok = false;
    return 0;
}

static bool matchesWord(const QChar *&s, const char *word)
{
    for (const char *w = word; *w; ++w, ++s) {
        if (*s != QLatin1Char(*w))
            return false;
    }
    return true;
}

// A transform list (translate, scale, rotate, skewX, skewY, matrix) composed
// with QTransform in the renderer's order; reading stops at the first error,
// keeping what was composed so far.
QTransform readTransformList(const QString &text)
{
    const QString value = text.trimmed();
    QTransform matrix;
    const QChar *s = value.constData();
    const QChar *end = s + value.size();
    enum class Kind { Matrix, Translate, Rotate, Scale, SkewX, SkewY };
    constexpr double RadiansPerDegree = 0.017453292519943295769;
    while (s < end) {
        if (s->isSpace() || *s == QLatin1Char(',')) {
            ++s;
            continue;
        }
        // The first letter decides which word must follow; any mismatch ends
        // the list.
        Kind kind = Kind::Matrix;
        const QChar first = *s;
        if (first == QLatin1Char('m')) {
            if (!matchesWord(s, "matrix"))
                break;
            kind = Kind::Matrix;
        } else if (first == QLatin1Char('t')) {
            if (!matchesWord(s, "translate"))
                break;
            kind = Kind::Translate;
        } else if (first == QLatin1Char('r')) {
            if (!matchesWord(s, "rotate"))
                break;
            kind = Kind::Rotate;
        } else if (first == QLatin1Char('s') && s[1] == QLatin1Char('c')) {
            if (!matchesWord(s, "scale"))
                break;
            kind = Kind::Scale;
        } else if (first == QLatin1Char('s') && s[1] == QLatin1Char('k')) {
            if (!matchesWord(s, "skew"))
                break;
            if (*s == QLatin1Char('X'))
                kind = Kind::SkewX;
            else if (*s == QLatin1Char('Y'))
                kind = Kind::SkewY;
            else
                break;
            ++s;
        } else {
            break;
        }
        while (s < end && s->isSpace())
            ++s;
        if (*s != QLatin1Char('('))
            break;
        ++s;
        const QVector<double> p = readNumberList(s);
        if (*s != QLatin1Char(')'))
            break;
        ++s;
        switch (kind) {
        case Kind::Matrix:
            if (p.size() != 6)
                return matrix;
            matrix = QTransform(p[0], p[1], p[2], p[3], p[4], p[5]) * matrix;
            break;
        case Kind::Translate:
            if (p.size() == 1)
                matrix.translate(p[0], 0);
            else if (p.size() == 2)
                matrix.translate(p[0], p[1]);
            else
                return matrix;
            break;
        case Kind::Rotate:
            if (p.size() == 1) {
                matrix.rotate(p[0]);
            } else if (p.size() == 3) {
                matrix.translate(p[1], p[2]);
                matrix.rotate(p[0]);
                matrix.translate(-p[1], -p[2]);
            } else {
                return matrix;
            }
            break;
        case Kind::Scale:
            if (p.size() < 1 || p.size() > 2)
                return matrix;
            matrix.scale(p[0], p.size() == 2 ? p[1] : p[0]);
            break;
        case Kind::SkewX:
            if (p.size() != 1)
                return matrix;
            matrix.shear(std::tan(p[0] * RadiansPerDegree), 0);
            break;
        case Kind::SkewY:
            if (p.size() != 1)
                return matrix;
            matrix.shear(0, std::tan(p[0] * RadiansPerDegree));
            break;
        }
    }
    return matrix;
}

// The largest absolute entry of an affine matrix; infinity when any is NaN.
double magnitude(const QTransform &m)
{
    const double entries[] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    double largest = 0;
    for (const double e : entries) {
        if (std::isnan(e))
            return std::numeric_limits<double>::infinity();
        largest = std::max(largest, std::fabs(e));
    }
    return largest;
}

bool isAttributeName(const QString &name)
{
    // Asked of the reader itself, whose name tables are the ones that count;
    // text that closes the value or adds an attribute reads as other names.
    if (name.isEmpty())
        return false;
    const auto plain = [](QChar c, bool first) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':'
            || (!first && ((u >= '0' && u <= '9') || u == '-' || u == '.'));
    };
    bool ascii = plain(name.front(), true);
    for (int i = 1; ascii && i < name.size(); ++i)
        ascii = plain(name.at(i), false);
    if (ascii)
        return true;
    QXmlStreamReader reader(QStringLiteral("<a ") + name + QStringLiteral("=\"\"/>"));
    reader.setNamespaceProcessing(false);
    if (reader.readNext() != QXmlStreamReader::StartDocument || reader.readNext() != QXmlStreamReader::StartElement)
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.size() != 1 || attributes.first().qualifiedName() != name)
        return false;
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace RendererReading
