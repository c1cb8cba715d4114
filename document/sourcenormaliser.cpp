#include "document/sourcenormaliser.h"

#include "dom/domwriter.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"

#include <QDomDocument>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {

// Only a colour that makes up a whole double-quoted attribute value is
// rewritten: the quote before "rgba(" and the one after ")" belong to it.
const QByteArray OpeningMarker = QByteArrayLiteral("\"rgba(");
const QByteArray ClosingMarker = QByteArrayLiteral(")\"");

bool isDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// One colour channel as two lower-case hexadecimal digits. Text that is not an
// unsigned decimal integer (a percentage, a decimal, nothing) reads as 0;
// values above 255 saturate, also those too long for an unsigned int, so that
// a channel never takes more than its two digits.
QByteArray channelHex(const QByteArray &part)
{
    const QByteArray text = part.trimmed();
    bool ok = false;
    uint value = text.toUInt(&ok, 10);
    if (!ok)
        value = isDigits(text) ? 255u : 0u;
    return QByteArray::number(std::min(value, 255u), 16).rightJustified(2, '0');
}

} // namespace

// SVG Tiny has no rgba() colour syntax. The value
//     fill="rgba(255, 128, 0, 0.5)"  becomes  fill="#ff8000"
// (the alpha channel is dropped). The first malformed value ends the rewrite:
// it and everything after it are left as written.
void SourceNormaliser::fixRgbaColors(QByteArray &bytes)
{
    int start = bytes.indexOf(OpeningMarker);
    while (start >= 0) {
        const int end = bytes.indexOf(ClosingMarker, start + 1);
        if (end < 0)
            return;
        const int contentStart = start + OpeningMarker.size();
        const QByteArray content = bytes.mid(contentStart, end - contentStart);
        // A quote inside the span means the value was not closed within its own
        // attribute and the closing marker belongs to a later one: not a colour.
        if (content.contains('"'))
            return;
        const QList<QByteArray> parts = content.split(',');
        if (parts.size() != 4)
            return;
        const QByteArray colour = hexOfChannels(parts);
        // Replace "rgba(...)" between the quotes, which stay in place.
        bytes.replace(start + 1, end + 1 - (start + 1), colour);
        start = bytes.indexOf(OpeningMarker, start + 1 + colour.size());
    }
}

QByteArray SourceNormaliser::hexOfChannels(const QList<QByteArray> &channels)
{
    QByteArray colour(1, '#');
    for (int i = 0; i < 3; ++i)
        colour += channelHex(channels.value(i));
    return colour;
}

// Text handed over as a QString is decoded already, and the library works on
// its UTF-8 bytes: a declaration such as encoding="ISO-8859-1" kept in them
// would make every parser read the two bytes of a UTF-8 "é" as two Latin-1
// characters.
void SourceNormaliser::declareUtf8(QByteArray &bytes)
{
    const int start = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const int afterName = start + 5;
    if (bytes.mid(start, 5) != "<?xml" || bytes.size() <= afterName || !std::isspace(static_cast<unsigned char>(bytes.at(afterName))))
        return;
    const int end = bytes.indexOf("?>", start);
    if (end < 0)
        return;
    const QString declaration = QString::fromUtf8(bytes.constData() + start, end - start);
    const QString declared = DomWriter::declaredAsUtf8(declaration);
    if (declared != declaration)
        bytes.replace(start, end - start, declared.toUtf8());
}

QStringList SourceNormaliser::viewBoxParts(const QString &viewBox)
{
    // Commas, spaces and runs of both separate the numbers. A plain scan:
    // splitting at a pattern cost more than the rest of reading the view box.
    QStringList parts;
    int start = 0;
    for (int at = 0; at <= viewBox.size(); ++at) {
        if (at < viewBox.size() && viewBox.at(at) != QLatin1Char(',') && viewBox.at(at) != QLatin1Char(' '))
            continue;
        if (at > start)
            parts.append(viewBox.mid(start, at - start));
        start = at + 1;
    }
    return parts;
}

QSizeF SourceNormaliser::viewBoxSize(const QString &viewBox)
{
    // min-x and min-y are ignored because the document rectangle always
    // starts at the origin.
    const QStringList parts = viewBoxParts(viewBox);
    return QSizeF(parts.size() > 2 ? parts.at(2).toDouble() : 0.0, parts.size() > 3 ? parts.at(3).toDouble() : 0.0);
}

bool SourceNormaliser::outOfRange(const QSizeF &size)
{
    // Written so that NaN, which compares false with everything, is out of range.
    const auto inRange = [](double side) { return std::isfinite(side) && side <= MaxViewBoxSide; };
    return !inRange(size.width()) || !inRange(size.height());
}

QRectF SourceNormaliser::viewBoxRect(const QDomDocument &dom)
{
    const QString viewBox = firstElement(dom, SvgNames::SvgTag).attribute(SvgNames::ViewBoxAttribute);
    if (viewBox.isEmpty())
        return QRectF();
    // Qt's renderer accepts a viewBox beyond a float (1e39, inf, nan) and
    // draws as if there were none; a NaN or infinite rectangle would reach
    // the host's scene as the item's bounds.
    const QSizeF size = viewBoxSize(viewBox);
    if (outOfRange(size))
        return QRectF();
    return QRectF(QPointF(0, 0), size);
}

double SourceNormaliser::absoluteLength(const QString &text)
{
    static const struct {
        const char *unit;
        double px;
    } Units[] = {{"px", 1}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"pt", 96.0 / 72},
                 {"pc", 16}, {"em", 16}};
    QString number = text.trimmed();
    double scale = 1;
    for (const auto &unit : Units) {
        if (number.endsWith(QLatin1String(unit.unit))) {
            number.chop(2);
            scale = unit.px;
            break;
        }
    }
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    return ok && number == number.trimmed() ? value * scale : std::numeric_limits<double>::quiet_NaN();
}

QRectF SourceNormaliser::sizeRect(const QDomDocument &dom)
{
    const QDomElement svg = firstElement(dom, SvgNames::SvgTag);
    if (svg.isNull() || !svg.attribute(SvgNames::ViewBoxAttribute).trimmed().isEmpty())
        return QRectF();
    const QSizeF size(absoluteLength(svg.attribute(SvgNames::WidthAttribute)),
                      absoluteLength(svg.attribute(SvgNames::HeightAttribute)));
    // Written so that NaN fails too.
    if (outOfRange(size) || !(size.width() > 0) || !(size.height() > 0))
        return QRectF();
    return QRectF(QPointF(0, 0), size);
}

QDomElement SourceNormaliser::firstElement(const QDomDocument &dom, const QString &tag)
{
    // Usually the document element itself, found at once.
    for (TreeWalker walk(dom); !walk.atEnd(); walk.next()) {
        if (walk.node().isElement() && walk.node().nodeName() == tag)
            return walk.node().toElement();
    }
    return QDomElement();
}
