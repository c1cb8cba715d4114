#ifndef TINYSVG_TESTS_FRAMEVALUES_H
#define TINYSVG_TESTS_FRAMEVALUES_H

#include "platform/qtcompat.h"

#include <QByteArray>
#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

/*!
    Helpers that read animated values back out of a frame text (the still
    that the document's model composes, DocumentFrames) and compare them
    with hand-worked values.

    An element is found by a locator: its id ("rect1"), or, for an element
    without one, its tag and its 1-based position among the frame's elements
    of that tag in document order ("rect[3]": the third rect).

    attributeIn(frame, "rect1", "height") gives the attribute's text, or the
    declaration of that name in the element's style attribute when there is
    no such attribute, or nothing when neither is there.

    sameValue() compares an actual text with an expected one by the kind of
    the expected text:
      - attribute "transform", or "gradientTransform" / "patternTransform":
        both sides are multiplied out into a matrix ("translate(10 20)
        rotate(90)" is [0 1 -1 0 10 20]) and a..f are compared;
      - a colour ("#rrggbb", "#rgb", "rgb(r, g, b)" or a colour keyword):
        each channel within 1;
      - anything else: split into numbers and the text between them; the
        texts must be equal but for spaces and commas, and each number within
        the tolerance, relative to the expected number's size and absolute
        below 1 ("12.5px" matches "12.5004px", not "12.5em"; "M 0,1 L 2 3"
        matches "M0 1L2 3").
*/
namespace FrameValues {

constexpr const char *SvgNamespace = "http://www.w3.org/2000/svg";

inline std::optional<QString> styleDeclaration(const QString &style, const QString &name)
{
    for (const QString &declaration : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            return declaration.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

// The attribute (or style declaration) named attribute of the element the
// locator names; nothing when there is no such element or value. found says
// whether the element itself was there.
inline std::optional<QString> attributeIn(const QByteArray &frame, const QString &locator, const QString &attribute,
                                          bool *found = nullptr)
{
    static const QRegularExpression positional(QStringLiteral("^([A-Za-z][\\w-]*)\\[(\\d+)\\]$"));
    const QRegularExpressionMatch match = positional.match(locator);
    const QString tag = match.hasMatch() ? match.captured(1) : QString();
    const int position = match.hasMatch() ? match.captured(2).toInt() : 0;
    int seen = 0;
    if (found)
        *found = false;
    QXmlStreamReader reader(frame);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // Positions count SVG elements only: the W3C files embed XHTML descriptions.
        const bool isSvg = reader.namespaceUri().isEmpty() || reader.namespaceUri() == QLatin1String(SvgNamespace);
        const bool isIt = match.hasMatch() ? (isSvg && reader.name() == tag && ++seen == position)
                                           : attributes.value(QLatin1String("id")) == locator;
        if (!isIt)
            continue;
        if (found)
            *found = true;
        for (const QXmlStreamAttribute &candidate : attributes) {
            if (candidate.name() == attribute)
                return candidate.value().toString();
        }
        if (attributes.hasAttribute(QLatin1String("style")))
            return styleDeclaration(attributes.value(QLatin1String("style")).toString(), attribute);
        return std::nullopt;
    }
    return std::nullopt;
}

// An SVG transform list multiplied out, the first function outermost; nothing
// when the text is not a transform list.
inline std::optional<QTransform> parseTransformList(const QString &text)
{
    static const QRegularExpression function(QStringLiteral("\\s*,?\\s*([a-zA-Z]+)\\s*\\(([^)]*)\\)"));
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QTransform total;
    int at = 0;
    const QString trimmed = text.trimmed();
    while (at < trimmed.size()) {
        const QRegularExpressionMatch match = function.match(trimmed, at, QRegularExpression::NormalMatch,
                                                             QtCompat::AnchoredMatch);
        if (!match.hasMatch())
            return std::nullopt;
        at = match.capturedEnd();
        QVector<double> n;
        for (const QString &part : match.captured(2).split(separators, Qt::SkipEmptyParts)) {
            bool ok = false;
            n.append(part.toDouble(&ok));
            if (!ok)
                return std::nullopt;
        }
        const QString name = match.captured(1);
        QTransform step;
        if (name == QLatin1String("translate") && (n.size() == 1 || n.size() == 2)) {
            step.translate(n[0], n.size() == 2 ? n[1] : 0.0);
        } else if (name == QLatin1String("scale") && (n.size() == 1 || n.size() == 2)) {
            step.scale(n[0], n.size() == 2 ? n[1] : n[0]);
        } else if (name == QLatin1String("rotate") && (n.size() == 1 || n.size() == 3)) {
            if (n.size() == 3)
                step.translate(n[1], n[2]);
            step.rotate(n[0]);
            if (n.size() == 3)
                step.translate(-n[1], -n[2]);
        } else if (name == QLatin1String("skewX") && n.size() == 1) {
            step = QTransform(1, 0, std::tan(n[0] * M_PI / 180.0), 1, 0, 0);
        } else if (name == QLatin1String("skewY") && n.size() == 1) {
            step = QTransform(1, std::tan(n[0] * M_PI / 180.0), 0, 1, 0, 0);
        } else if (name == QLatin1String("matrix") && n.size() == 6) {
            step = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
        } else {
            return std::nullopt;
        }
        // QTransform maps row vectors: the later function applies first.
        total = step * total;
    }
    return total;
}

inline std::optional<QColor> parseColour(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression rgb(
        QStringLiteral("^rgb\\(\\s*([\\d.]+)(%?)\\s*,\\s*([\\d.]+)(%?)\\s*,\\s*([\\d.]+)(%?)\\s*\\)$"));
    const QRegularExpressionMatch match = rgb.match(trimmed);
    if (match.hasMatch()) {
        int channels[3];
        for (int i = 0; i < 3; ++i) {
            const double value = match.captured(1 + 2 * i).toDouble();
            channels[i] = int(std::lround(match.captured(2 + 2 * i).isEmpty() ? value : value * 2.55));
        }
        return QColor(channels[0], channels[1], channels[2]);
    }
    if (trimmed.startsWith(QLatin1Char('#')) || QColor::isValidColor(trimmed)) {
        const QColor colour(trimmed);
        if (colour.isValid())
            return colour;
    }
    return std::nullopt;
}

inline bool closeEnough(double actual, double expected, double tolerance)
{
    return std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// Numbers and the text between them, without spaces and commas (separators only):
// "M 10,20.5px" is {"M", "", "px"} and {10, 20.5}.
inline QString separatorsRemoved(QString text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.remove(separators);
}

inline void splitNumbers(const QString &text, QStringList *texts, QVector<double> *numbers)
{
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    int at = 0;
    QRegularExpressionMatchIterator it = number.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        texts->append(separatorsRemoved(text.mid(at, match.capturedStart() - at)));
        numbers->append(match.captured().toDouble());
        at = match.capturedEnd();
    }
    texts->append(separatorsRemoved(text.mid(at)));
}

// Whether actual matches expected (see the header comment); why not in *reason.
inline bool sameValue(const QString &attribute, const QString &actual, const QString &expected, double tolerance,
                      QString *reason)
{
    if (attribute == QLatin1String("transform") || attribute.endsWith(QLatin1String("Transform"))) {
        const std::optional<QTransform> a = parseTransformList(actual);
        const std::optional<QTransform> e = parseTransformList(expected);
        if (!a || !e) {
            *reason = QStringLiteral("not a transform list");
            return false;
        }
        const double av[6] = {a->m11(), a->m12(), a->m21(), a->m22(), a->dx(), a->dy()};
        const double ev[6] = {e->m11(), e->m12(), e->m21(), e->m22(), e->dx(), e->dy()};
        for (int i = 0; i < 6; ++i) {
            if (!closeEnough(av[i], ev[i], tolerance)) {
                *reason = QStringLiteral("matrix [%1 %2 %3 %4 %5 %6], expected [%7 %8 %9 %10 %11 %12]")
                              .arg(av[0]).arg(av[1]).arg(av[2]).arg(av[3]).arg(av[4]).arg(av[5])
                              .arg(ev[0]).arg(ev[1]).arg(ev[2]).arg(ev[3]).arg(ev[4]).arg(ev[5]);
                return false;
            }
        }
        return true;
    }
    if (const std::optional<QColor> e = parseColour(expected)) {
        const std::optional<QColor> a = parseColour(actual);
        if (!a) {
            *reason = QStringLiteral("not a colour");
            return false;
        }
        if (std::abs(a->red() - e->red()) > 1 || std::abs(a->green() - e->green()) > 1
            || std::abs(a->blue() - e->blue()) > 1) {
            *reason = QStringLiteral("colour %1, expected %2").arg(a->name(), e->name());
            return false;
        }
        return true;
    }
    QStringList actualTexts, expectedTexts;
    QVector<double> actualNumbers, expectedNumbers;
    splitNumbers(actual, &actualTexts, &actualNumbers);
    splitNumbers(expected, &expectedTexts, &expectedNumbers);
    if (actualTexts != expectedTexts || actualNumbers.size() != expectedNumbers.size()) {
        *reason = QStringLiteral("different text");
        return false;
    }
    for (int i = 0; i < expectedNumbers.size(); ++i) {
        if (!closeEnough(actualNumbers[i], expectedNumbers[i], tolerance)) {
            *reason = QStringLiteral("number %1 is %2, expected %3").arg(i).arg(actualNumbers[i]).arg(expectedNumbers[i]);
            return false;
        }
    }
    return true;
}

} // namespace FrameValues

#endif // TINYSVG_TESTS_FRAMEVALUES_H
