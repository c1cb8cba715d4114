/*
 * Turns SVG attribute text into typed values that can be blended, added, scaled and measured, then
 * written back as text. A value is a flat list of doubles beside a string whose meaning depends on
 * the type: a unit, path commands, transform letters or the raw text. Parsing fills both, the
 * arithmetic works number by number on pairs that interpolable() accepts, and toText() walks the
 * string to know how many numbers belong to each letter. String and numbers must therefore stay in
 * step. Values that cannot be blended are kept as keywords, or left invalid when they do not
 * parse.
 */
#include "timing/animatedvalue.h"

#include "timing/numberreader.h"
#include "timing/valuesyntax.h"

#include <QColor>
#include <QLatin1String>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

using Type = AnimatedValue::Type;

const auto formatNumber = ValueSyntax::formatNumber;

// One row of the lookup table that typeOf() scans; the name is matched exactly, case included.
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
    {"refX", Type::Number}, {"refY", Type::Number},
    {"markerWidth", Type::Number}, {"markerHeight", Type::Number}, {"textLength", Type::Number},
    {"fill", Type::Paint}, {"stroke", Type::Paint},
    {"color", Type::Color}, {"stop-color", Type::Color}, {"flood-color", Type::Color},
    {"lighting-color", Type::Color},
    {"points", Type::NumberList}, {"stroke-dasharray", Type::NumberList}, {"viewBox", Type::NumberList},
    {"d", Type::PathData},
    // Filter primitives' numbers: a deviation of one or two numbers, the
    // matrix of a colour matrix, offsets and arithmetic factors.
    {"stdDeviation", Type::NumberList}, {"values", Type::NumberList}, {"dx", Type::NumberList},
    {"dy", Type::NumberList}, {"k1", Type::Number}, {"k2", Type::Number}, {"k3", Type::Number},
    {"k4", Type::Number},
    {"transform", Type::Transform}, {"gradientTransform", Type::Transform},
    {"patternTransform", Type::Transform},
};

// Calls visit(index) for each place in a path's numbers that holds an arc flag.
template<typename Visit>
void forEachArcFlag(const QString &commands, Visit visit)
{
    // An arc's numbers are rx, ry, rotation, the two flags, x and y, so the flags sit 3 and 4 past
    // its start. For the commands "MA", M takes two numbers, the arc starts at 2 and the visits
    // are 5 and 6.
    int index = 0;
    for (QChar command : commands) {
        if (command.toLower() == QLatin1Char('a')) {
            visit(index + 3);
            visit(index + 4);
        }
        index += ValueSyntax::pathArgumentCount(command);
    }
}

// Calls visit(index) for each place in a transform's numbers that holds a rotation centre.
template<typename Visit>
void forEachRotationCentre(const QString &letters, Visit visit)
{
    // A rotation is stored as angle, centre x, centre y. For the letters "tr" the translation
    // fills 0 and 1, the angle is at 2, and the visits are 3 and 4.
    int index = 0;
    for (QChar letter : letters) {
        if (letter == QLatin1Char('r')) {
            visit(index + 1);
            visit(index + 2);
        }
        index += ValueSyntax::transformParameterCount(letter);
    }
}

// Paths of the same commands but for their case, both in absolute
// coordinates; any other pair as it is.
std::pair<AnimatedValue, AnimatedValue> inOneCoordinateMode(const AnimatedValue &a, const AnimatedValue &b)
{
    // "M 10 10 L 20 20" and "m 10 10 l 10 10" draw the same line, yet blending their raw numbers
    // halfway would put the end at 15 instead of 20. Pairs whose case already agrees skip the
    // conversion, so two relative paths are blended as relative ones.
    if (a.type() != Type::PathData || b.type() != Type::PathData || a.shape() == b.shape()
        || a.shape().compare(b.shape(), Qt::CaseInsensitive) != 0)
        return {a, b};
    return {AnimatedValue::absolutePath(a), AnimatedValue::absolutePath(b)};
}

void clampChannels(AnimatedValue::Type type, bool keyword, QVector<double> *numbers)
{
    // NaN is tested first because std::clamp would pass it through. The alpha channel, when
    // present, uses the same 0 to 255 scale as the others.
    if ((type == Type::Color || type == Type::Paint) && !keyword) {
        for (double &channel : *numbers)
            channel = std::isnan(channel) ? 0 : std::clamp(channel, 0.0, 255.0);
    }
}

} // namespace

// A linear scan in which the first match wins. An unlisted name becomes Text, which interpolable()
// refuses, so such an attribute switches from one value to the next instead of blending.
AnimatedValue::Type AnimatedValue::typeOf(QStringView attribute)
{
    const QStringView name = attribute.trimmed();
    for (const AttributeType &entry : AttributeTypes) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    return Type::Text;
}

// The result can carry a different type from the one asked for: a Number whose text holds several
// coordinates comes back as a NumberList. Callers have to look at the type of the value, not at
// the one they passed in.
AnimatedValue AnimatedValue::parse(Type type, QStringView text)
{
    AnimatedValue value;
    value.m_type = type;
    const QStringView trimmed = text.trimmed();
    // The type stays as requested, so a keyword paint is still a Paint; the keyword flag is what
    // keeps it out of the arithmetic.
    auto keyword = [&]() {
        value.m_keyword = true;
        value.m_text = trimmed.toString();
        value.m_valid = true;
        return value;
    };
    switch (type) {
    // Plain text keeps its surrounding whitespace, unlike the other types, which work on the
    // trimmed text.
    case Type::Text:
        value.m_text = text.toString();
        value.m_keyword = true;
        value.m_valid = true;
        return value;
    case Type::Number: {
        NumberReader scanner(trimmed);
        double number = 0;
        if (!scanner.number(&number))
            return ValueSyntax::isIdentifier(trimmed) ? keyword() : value;
        // Whatever follows the number decides the case: "10px" leaves "px" as the unit, while "10
        // 20" leaves " 20" and is read again as a list. The text was trimmed beforehand, so
        // trailing spaces alone do not make a list.
        const QStringView unit = scanner.rest();
        if (!unit.isEmpty() && (unit.at(0).isSpace() || unit.at(0) == QLatin1Char(','))) {
            // x, y, dx, dy of text take lists of coordinates.
            value.m_type = Type::NumberList;
            value.m_valid = ValueSyntax::parseNumberList(trimmed, &value.m_numbers);
            if (!value.m_valid)
                value.m_numbers.clear();
            return value;
        }
        if (!unit.isEmpty() && unit != QLatin1String("%") && !ValueSyntax::isIdentifier(unit))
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
        // Text that is not a colour is kept verbatim as a valid keyword, so it can still be
        // written out though not blended.
        if (!ValueSyntax::parseColor(trimmed, &value.m_numbers))
            return keyword();
        value.m_valid = true;
        return value;
    case Type::NumberList:
        if (ValueSyntax::isIdentifier(trimmed))
            return keyword();
        value.m_valid = ValueSyntax::parseNumberList(trimmed, &value.m_numbers);
        if (!value.m_valid)
            value.m_numbers.clear();
        return value;
    case Type::PathData:
        // The path counts as valid whatever the parser found in it. Without commands, toText()
        // gives an empty string.
        ValueSyntax::parsePath(trimmed, &value.m_text, &value.m_numbers);
        value.m_valid = true;
        return value;
    case Type::Transform:
        value.m_valid = ValueSyntax::parseTransformList(trimmed, &value.m_text, &value.m_numbers);
        // Drops what was read before the failure, so that invalid values hold no leftovers that
        // operator== would compare.
        if (!value.m_valid) {
            value.m_text.clear();
            value.m_numbers.clear();
        }
        return value;
    }
    return value;
}

// Builds a single-function transform from a function name and its bare parameters, such as
// "rotate" with "45 10 10". An unknown name, a matrix, an unreadable list or more than six numbers
// gives an invalid value that still has type Transform.
AnimatedValue AnimatedValue::parseTransformFunction(QStringView transformType, QStringView text)
{
    AnimatedValue value;
    value.m_type = Type::Transform;
    const QChar letter = ValueSyntax::transformLetter(transformType.trimmed());
    if (letter.isNull() || letter == QLatin1Char('m'))
        return value;
    QVector<double> parameters;
    if (!ValueSyntax::parseNumberList(text.trimmed(), &parameters) || parameters.size() > 6)
        return value;
    value.m_valid = ValueSyntax::appendTransform(letter, parameters, &value.m_text, &value.m_numbers);
    return value;
}

// Keeps the type, unit and letters, so the result can be blended with the original. Zero here
// means zero numbers, not the identity: a scale becomes scale(0 0). Keywords come back unchanged.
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
    // Number counts must match because the arithmetic walks both lists by one index; "1 2" and "1
    // 2 3" do not blend.
    if (!a.interpolable() || !b.interpolable() || a.m_type != b.m_type
        || a.m_numbers.size() != b.m_numbers.size())
        return false;
    switch (a.m_type) {
    case Type::Number:
        return ValueSyntax::sameUnit(a.m_text, b.m_text);
    // Case may differ here because interpolate() and add() bring such a pair to absolute
    // coordinates before touching the numbers.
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
    ValueSyntax::makePathAbsolute(&value.m_text, &value.m_numbers);
    return value;
}

AnimatedValue AnimatedValue::interpolate(const AnimatedValue &authoredFrom, const AnimatedValue &authoredTo, double w)
{
    // A pair that cannot be blended switches halfway: w of 0.4 gives the first value, 0.5 the
    // second. The negated test sends a NaN weight to the first value as well.
    if (!interpolable(authoredFrom, authoredTo) || std::isnan(w))
        return !(w >= 0.5) ? authoredFrom : authoredTo;
    const std::pair<AnimatedValue, AnimatedValue> pair = inOneCoordinateMode(authoredFrom, authoredTo);
    const AnimatedValue &from = pair.first;
    const AnimatedValue &to = pair.second;
    AnimatedValue value = from;
    // When the first value has no unit, the result takes the second one's.
    if (value.m_text.isEmpty())
        value.m_text = to.m_text;
    // With 10, 20 and w of 0.25 this gives 7.5 + 5 = 12.5. A weight outside 0 to 1 extrapolates;
    // colour channels are brought back into range in toText().
    for (int i = 0; i < value.m_numbers.size(); ++i)
        value.m_numbers[i] = (1 - w) * from.m_numbers.at(i) + w * to.m_numbers.at(i);
    if (value.m_type == Type::PathData) {
        // An arc flag is 0 or 1 and has no meaning in between, so the blended number is replaced
        // by the flag of the nearer end.
        const AnimatedValue &flags = w < 0.5 ? from : to;
        forEachArcFlag(value.m_text, [&](int i) { value.m_numbers[i] = flags.m_numbers.at(i); });
    }
    return value;
}

AnimatedValue AnimatedValue::add(const AnimatedValue &authoredA, const AnimatedValue &authoredB)
{
    // An invalid operand counts as absent, so the other one is returned untouched.
    if (!authoredA.m_valid)
        return authoredB;
    if (!authoredB.m_valid)
        return authoredA;
    const std::pair<AnimatedValue, AnimatedValue> pair = inOneCoordinateMode(authoredA, authoredB);
    const AnimatedValue &a = pair.first;
    const AnimatedValue &b = pair.second;
    // Transforms are chained, not summed, and need not have matching letters: translate(10 0) plus
    // rotate(45) becomes "tr" with 10 0 45 0 0. This has to come before the interpolable() test,
    // which would refuse that pair.
    if (a.m_type == Type::Transform && b.m_type == Type::Transform) {
        AnimatedValue value = a;
        value.m_text += b.m_text;
        value.m_numbers += b.m_numbers;
        return value;
    }
    // Values that cannot be summed replace one another: the second wins.
    if (!interpolable(a, b))
        return b;
    AnimatedValue value = a;
    if (value.m_text.isEmpty())
        value.m_text = b.m_text;
    for (int i = 0; i < value.m_numbers.size(); ++i)
        value.m_numbers[i] += b.m_numbers.at(i);
    // The sum of two flags could be 2, so the second path's flags are put back.
    if (value.m_type == Type::PathData)
        forEachArcFlag(value.m_text, [&](int i) { value.m_numbers[i] = b.m_numbers.at(i); });
    clampChannels(value.m_type, value.m_keyword, &value.m_numbers);
    return value;
}

// Flags and rotation centres are restored from the original after the multiplication: rotate(30 50
// 50) times 2 is rotate(60 50 50). Colour channels may leave 0 to 255 here; add() clamps them
// after summing.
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

// Computes base plus k times step. Transforms with the same letters are added number by number,
// since add() would chain them: rotate(30 50 50) with step rotate(90 50 50) and k of 2 gives
// rotate(210 50 50).
AnimatedValue AnimatedValue::accumulate(const AnimatedValue &base, const AnimatedValue &step, double k)
{
    if (base.m_type == Type::Transform && step.m_type == Type::Transform && interpolable(base, step)) {
        AnimatedValue value = base;
        for (int i = 0; i < value.m_numbers.size(); ++i)
            value.m_numbers[i] += k * step.m_numbers.at(i);
        // Without this the centre in that example would drift from 50 to 150.
        forEachRotationCentre(value.m_text, [&](int i) { value.m_numbers[i] = base.m_numbers.at(i); });
        return value;
    }
    // Checked before calling add(), which would return the step in place of the base for a
    // mismatched pair.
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

// Euclidean distance over the numbers, or NaN when the pair has none. NaN fails ordinary
// comparisons, so callers must test for it. For differences 3 and 4, the largest is 4, the scaled
// squares sum to 0.5625 + 1, and 4 * 1.25 gives 5.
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
    // Equal values stop here, as the division below would be 0 / 0.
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
            // A missing channel reads as 255, so a colour of three numbers is opaque and the
            // translucent branch, which reads number 3 directly, runs only when that number
            // exists.
            const double value = m_numbers.value(c, 255);
            return std::isnan(value) ? 0L : std::lround(std::clamp(value, 0.0, 255.0));
        };
        // The test uses the rounded alpha: 254.6 rounds to 255 and is written as an opaque hex
        // colour. An alpha of 128 is written as 0.502, rounded to four decimals.
        if (channel(3) < 255) {
            // Translucent: the frame's lowering splits it into a colour and an opacity.
            return QStringLiteral("rgba(%1, %2, %3, %4)")
                .arg(channel(0))
                .arg(channel(1))
                .arg(channel(2))
                .arg(formatNumber(std::round(std::clamp(m_numbers.at(3), 0.0, 255.0) / 255 * 1e4) / 1e4));
        }
        QString text = QStringLiteral("#");
        // Padding keeps two digits per channel: 10 is "a" in hex and must become "0a".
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
            // The command letter says how many numbers to take, and index moves on by that count.
            // A command without arguments is written as its letter alone.
            const int count = ValueSyntax::pathArgumentCount(command);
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
            // p points at this function's first number. The reads below rely on the list holding
            // the full parameter count for each letter, which is why a rotation stores its centre
            // even when it is 0 0.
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
                // A centre at the origin is the default, so the short form means the same.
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
            index += ValueSyntax::transformParameterCount(letter);
        }
        return text;
    }
    case Type::Text:
        break;
    }
    return m_text;
}

// Cuts the letters and numbers together: "tr" with five numbers becomes "t" with the first two.
// Other types and transforms of at most one function are returned as they are.
AnimatedValue AnimatedValue::firstFunction() const
{
    if (m_type != Type::Transform || m_text.size() <= 1)
        return *this;
    AnimatedValue value = *this;
    value.m_text.truncate(1);
    value.m_numbers.resize(ValueSyntax::transformParameterCount(m_text.at(0)));
    return value;
}

// Compares the stored form exactly, not the meaning: "10" and "10px" differ, as do a relative and
// an absolute path that draw the same shape. A value holding NaN is not equal to itself.
bool AnimatedValue::operator==(const AnimatedValue &other) const
{
    return m_type == other.m_type && m_valid == other.m_valid && m_keyword == other.m_keyword
        && m_text == other.m_text && m_numbers == other.m_numbers;
}
