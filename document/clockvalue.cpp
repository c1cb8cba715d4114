#include "document/clockvalue.h"

#include <cmath>
#include <limits>

namespace {

// The number of a clock value in ms, and whether the text is one.
double read(const QString &text, bool *ok)
{
    QString number = text.trimmed();
    const double factor = ClockValue::takeUnit(number);
    // toDouble reports an overflowing exponent ("1e400") as not a number.
    return number.toDouble(ok) * factor;
}

} // namespace

int ClockValue::parse(const QString &text)
{
    bool ok = false;
    const double value = read(text, &ok);
    return ok ? toInt(value) : 0;
}

bool ClockValue::isReadable(const QString &text)
{
    bool ok = false;
    read(text, &ok);
    return ok;
}

double ClockValue::takeUnit(QString &text)
{
    if (text.endsWith(QLatin1String("ms"))) {
        text.chop(2);
        return 1.0;
    }
    if (text.endsWith(QLatin1Char('s')))
        text.chop(1);
    return 1000.0;
}

void ClockValue::parseInterval(const QString &beginText, const QString &durText, int &begin, int &end)
{
    begin = parse(beginText);
    end = add(parse(durText), begin);
}

int ClockValue::toInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Compare before converting: a double outside the int range converts with
    // undefined behaviour. Both limits are exact in double.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int ClockValue::add(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
