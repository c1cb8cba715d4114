#include "common/optionvalues.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace OptionValues {

namespace {

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

bool readColor(const QString &text, QColor &color, QString &error)
{
    const QString trimmed = text.trimmed();
    if (!QColor::isValidColor(trimmed)) {
        error = QStringLiteral("not a colour (use a name such as red or #rrggbb)");
        return false;
    }
    color = QColor(trimmed);
    return true;
}

bool readOpacity(const QString &text, int &opacity, QString &error)
{
    QString trimmed = text.trimmed();
    if (trimmed.endsWith(QLatin1Char('%'))) {
        trimmed.chop(1);
        double percent = 0;
        if (!readNumber(trimmed, percent) || percent < 0 || percent > 100) {
            error = QStringLiteral("not a percentage from 0% to 100%");
            return false;
        }
        opacity = static_cast<int>(std::lround(percent * 255.0 / 100.0));
        return true;
    }
    return readInt(trimmed, 0, 255, opacity, error);
}

bool readInt(const QString &text, int minimum, int maximum, int &value, QString &error)
{
    bool ok = false;
    const int read = text.trimmed().toInt(&ok, 10);
    if (!ok || read < minimum || read > maximum) {
        error = QStringLiteral("not a whole number from %1 to %2").arg(minimum).arg(maximum);
        return false;
    }
    value = read;
    return true;
}

bool readNumberIn(const QString &text, double minimum, double maximum, double &value, QString &error)
{
    if (!readNumber(text, value) || value < minimum || value > maximum) {
        error = QStringLiteral("not a number from %1 to %2").arg(minimum).arg(maximum);
        return false;
    }
    return true;
}

bool readPositive(const QString &text, double &value, QString &error)
{
    if (!readNumber(text, value) || value <= 0) {
        error = QStringLiteral("not a number above 0");
        return false;
    }
    return true;
}

bool readTime(const QString &text, int &ms, QString &error)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*(ms|s)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    double value = 0;
    if (!match.hasMatch() || !readNumber(match.captured(1), value)) {
        error = QStringLiteral("not a time (use 1500, 1500ms or 1.5s)");
        return false;
    }
    if (match.captured(2) == QLatin1String("s"))
        value *= 1000.0;
    if (value > std::numeric_limits<int>::max()) {
        error = QStringLiteral("a time beyond the clock's range");
        return false;
    }
    ms = static_cast<int>(std::lround(value));
    return true;
}

bool readTimeList(const QString &text, TimeList &times, QString &error)
{
    times.clear();
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        int ms = 0;
        if (!readTime(part, ms, error)) {
            error = QStringLiteral("\"%1\" is %2").arg(part.trimmed(), error);
            return false;
        }
        times.push_back(ms);
    }
    return true;
}

bool readSize(const QString &text, QSize &size, QString &error)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)[xX](\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (!match.hasMatch() || width < 1 || height < 1 || width > 16384 || height > 16384) {
        error = QStringLiteral("not a size WxH from 1x1 to 16384x16384");
        return false;
    }
    size = QSize(width, height);
    return true;
}

bool readPoint(const QString &text, int &index, QString &id, QPointF &position, QString &error)
{
    const int equals = text.indexOf(QLatin1Char('='));
    const QString key = text.left(equals).trimmed();
    const QStringList coordinates = text.mid(equals + 1).split(QLatin1Char(','));
    double x = 0;
    double y = 0;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = true;
    index = 0;
    id.clear();
    if (digits.match(key).hasMatch())
        index = key.toInt(&ok, 10);
    else
        id = key;
    if (equals < 0 || key.isEmpty() || !ok || coordinates.size() != 2 || !readNumber(coordinates.at(0), x)
        || !readNumber(coordinates.at(1), y)) {
        error = QStringLiteral("not INDEX=X,Y or ID=X,Y (for example 0=120,40 or head=120,40)");
        return false;
    }
    position = QPointF(x, y);
    return true;
}

bool readTimingModel(const QString &text, TimingModel &model, QString &error)
{
    for (const TimingModel candidate : {TimingModel::Default, TimingModel::Browser}) {
        if (text.trimmed() == timingModelName(candidate)) {
            model = candidate;
            return true;
        }
    }
    error = QStringLiteral("not a timing model (use default or browser)");
    return false;
}

QString timingModelName(TimingModel model)
{
    return model == TimingModel::Browser ? QStringLiteral("browser") : QStringLiteral("default");
}

QString formatTime(int ms)
{
    // Up to three decimals, without trailing zeros: 1500 gives 1.5 s.
    QString seconds = QString::number(ms / 1000.0, 'f', 3);
    while (seconds.endsWith(QLatin1Char('0')))
        seconds.chop(1);
    if (seconds.endsWith(QLatin1Char('.')))
        seconds.chop(1);
    return seconds + QStringLiteral(" s");
}

} // namespace OptionValues
