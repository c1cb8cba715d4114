#include "declaredstyle.h"

#include <tinysvg/tinysvgitem.h>

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// The leading number of a length or opacity ("4", "1.5px", ".5").
std::optional<double> leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

// The first value of \a name in the shape that \a parse accepts.
template<typename T, typename Parse>
std::optional<T> firstDeclared(const TinySvgItem &item, const QString &name, Parse parse)
{
    const QStringList values = item.styleValues(name);
    for (const QString &text : values) {
        if (const std::optional<T> value = parse(text))
            return value;
    }
    return std::nullopt;
}

std::optional<QColor> colour(const QString &text)
{
    const QColor parsed(text.trimmed());
    return parsed.isValid() ? std::optional<QColor>(parsed) : std::nullopt;
}

std::optional<int> opacity(const QString &text)
{
    const std::optional<double> value = leadingNumber(text);
    if (!value)
        return std::nullopt;
    return qRound(std::clamp(*value, 0.0, 1.0) * 255.0);
}

std::optional<int> width(const QString &text)
{
    const std::optional<double> value = leadingNumber(text);
    if (!value || *value < 0)
        return std::nullopt;
    return qRound(*value);
}

} // namespace

DeclaredStyle DeclaredStyle::of(const TinySvgItem &item)
{
    DeclaredStyle style;

    if (item.fillColor().isValid())
        style.fill = item.fillColor();
    else if (item.styleValues(QStringLiteral("fill")).isEmpty())
        style.fill = Qt::black;
    else
        style.fill = firstDeclared<QColor>(item, QStringLiteral("fill"), colour).value_or(QColor());

    style.outline = item.outlineColor().isValid()
        ? item.outlineColor()
        : firstDeclared<QColor>(item, QStringLiteral("stroke"), colour).value_or(QColor());

    style.fillOpacity = item.fillOpacity() >= 0
        ? item.fillOpacity()
        : firstDeclared<int>(item, QStringLiteral("fill-opacity"), opacity).value_or(255);
    style.outlineOpacity = item.outlineOpacity() >= 0
        ? item.outlineOpacity()
        : firstDeclared<int>(item, QStringLiteral("stroke-opacity"), opacity).value_or(255);
    // outlineWidth() reads 0 both for "none applied" and for an applied 0.
    style.outlineWidth = firstDeclared<int>(item, QStringLiteral("stroke-width"), width).value_or(1);
    return style;
}
