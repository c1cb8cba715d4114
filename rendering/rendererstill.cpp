#include "rendering/rendererstill.h"

#include "document/rendererreading.h"
#include "platform/qtcompat.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// Elements that Qt's renderer skips but a SMIL viewer would play, or that
// only this library reads: a still leaves them out. The "ended" names are
// renderer animations that frame composition retired.
bool isLeftOutOfStill(const QtCompat::StringRef &local)
{
    return local == QLatin1String("animate") || local == QLatin1String("set")
        || local == QLatin1String("animateMotion") || local == QLatin1String("adjustablePoint")
        || local == QLatin1String("endedAnimateTransform") || local == QLatin1String("endedAnimateColor");
}

QString escaped(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': text += QLatin1String("&amp;"); break;
        case '<': text += QLatin1String("&lt;"); break;
        case '"': text += QLatin1String("&quot;"); break;
        case '\n': text += QLatin1String("&#xa;"); break;
        case '\r': text += QLatin1String("&#xd;"); break;
        case '\t': text += QLatin1String("&#x9;"); break;
        default: text += c;
        }
    }
    return text;
}

// The cycle of a running colour written for an element drawn more than
// once, and how far its clock starts ahead of the time (ms): the lead is
// more than the renderer's clock runs during a draw.
constexpr qint64 RunningCycle = qint64(1) << 30;
constexpr qint64 RunningLead = 1 << 10;

struct Timing
{
    QString begin;
    QString dur;
    QString repeatCount; //!< null: none written
    QString fill; //!< null: as it was
};

// The timing that makes the renderer read at any clock what it reads at
// \a time of an animation with \a attributes; false when the animation is
// left as it is (the renderer skips its timing, or its arithmetic runs out
// of range, which the frame sanitiser deals with).
bool stillTiming(const QXmlStreamAttributes &attributes, bool transform, bool drawnAgain, int time, Timing &still,
                 bool &applies)
{
    const QString repeat = attributes.value(QLatin1String("repeatCount")).toString();
    const RendererReading::AnimationTiming timing = RendererReading::readAnimationTiming(
        attributes.value(QLatin1String("begin")).toString(), attributes.value(QLatin1String("dur")).toString(),
        repeat);
    if (!timing.played || timing.interval > std::numeric_limits<int>::max())
        return false;
    const int begin = timing.begin;
    const int duration = static_cast<int>(timing.interval - begin);
    // The renderer's reading: the cycles since begin, capped by a
    // non-negative count; "indefinite" counts -1 and no count 1.
    const double count = repeat == QLatin1String("indefinite") ? -1.0
        : repeat.isEmpty()                                      ? 1.0
                                                                : RendererReading::readWholeNumber(repeat, nullptr);
    const double cycles = (double(time) - begin) / double(duration);
    const double read = count >= 0 && count < cycles ? count : cycles;
    const bool frozen = attributes.value(QLatin1String("fill")) == QLatin1String("freeze");
    // A colour applies from its begin on; a transform only while active
    // (frozen, repeated without end, or not past its count).
    applies = time >= begin && (!transform || frozen || count < 0 || !(cycles > count));
    if (applies && read >= -double(RendererStill::PastBegin))
        return false; // more cycles than the rewritten form can count
    // A colour that still runs at the time and whose element is drawn more
    // than once: the frozen form would finish at its first application and
    // leave every later copy uncoloured, so it runs, very slowly, from a
    // begin that puts the renderer's clock just past the cycle's fraction.
    // The fraction is behind by less than 2^-19 of a cycle (a few
    // thousandths of a colour level), whatever the clock has run since.
    const bool running = !(count >= 0 && count < cycles);
    if (!transform && applies && running && drawnAgain) {
        const double fraction = read > 1 ? read - std::floor(read) : read;
        const qint64 lead = static_cast<qint64>(std::floor(fraction * RunningCycle)) + RunningLead;
        if (lead < RunningCycle) {
            still.begin = QString::number(-lead) + QLatin1String("ms");
            still.dur = QString::number(RunningCycle) + QLatin1String("ms");
            still.repeatCount = QStringLiteral("indefinite");
            return true;
        }
    }
    still.dur = QStringLiteral("1ms");
    if (applies) {
        still.begin = QString::number(RendererStill::PastBegin) + QLatin1String("ms");
        still.repeatCount = QString::number(read, 'g', 17);
        still.fill = QStringLiteral("freeze");
    } else {
        still.begin = QString::number(RendererStill::FutureBegin) + QLatin1String("ms");
    }
    return true;
}

QString stillTag(const QString &qualifiedName, const QXmlStreamAttributes &attributes, const Timing &timing,
                 bool empty)
{
    QString tag = QLatin1Char('<') + qualifiedName;
    const auto write = [&tag](const QString &name, const QString &value) {
        tag += QLatin1Char(' ') + name + QLatin1String("=\"") + escaped(value) + QLatin1Char('"');
    };
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString name = attribute.qualifiedName().toString();
        if (name == QLatin1String("begin") || name == QLatin1String("dur") || name == QLatin1String("repeatCount")
            || (name == QLatin1String("fill") && !timing.fill.isNull()))
            continue;
        write(name, attribute.value().toString());
    }
    write(QStringLiteral("begin"), timing.begin);
    write(QStringLiteral("dur"), timing.dur);
    if (!timing.repeatCount.isNull())
        write(QStringLiteral("repeatCount"), timing.repeatCount);
    if (!timing.fill.isNull())
        write(QStringLiteral("fill"), timing.fill);
    tag += empty ? QLatin1String("/>") : QLatin1String(">");
    return tag;
}

// How many use elements refer to each id of \a frame; empty when no
// colour animation could be drawn through one.
QHash<QString, int> useCounts(const QString &frame)
{
    QHash<QString, int> counts;
    if (!frame.contains(QLatin1String("animateColor")) || !frame.contains(QLatin1String("<use")))
        return counts;
    QXmlStreamReader reader(frame);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.qualifiedName() != QLatin1String("use"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        QtCompat::StringRef href = attributes.value(QLatin1String("xlink:href"));
        if (href.isEmpty())
            href = attributes.value(QLatin1String("href"));
        if (href.startsWith(QLatin1Char('#')))
            ++counts[href.mid(1).toString()];
    }
    return counts;
}

// The index of the '>' that ends the tag whose text goes on at \a from: the
// first one outside a quoted value; frame.size() when the tag does not end.
int endOfTag(const QByteArray &frame, int from)
{
    char quote = 0;
    int end = from;
    for (; end < frame.size(); ++end) {
        const char c = frame.at(end);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    return end;
}

// The attributes between \a from and \a to of \a frame (the inside of a
// start tag after its name), as the XML reader gives them; false for what
// it would have to resolve (a reference) or that is not attribute syntax.
bool readTagAttributes(const QByteArray &frame, int from, int to, QXmlStreamAttributes *attributes,
                       bool referencesOnly = false)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    int at = from;
    while (true) {
        while (at < to && space(frame.at(at)))
            ++at;
        if (at >= to)
            return true;
        const int nameStart = at;
        while (at < to && !space(frame.at(at)) && frame.at(at) != '=')
            ++at;
        const int nameEnd = at;
        while (at < to && space(frame.at(at)))
            ++at;
        if (nameEnd == nameStart || at >= to || frame.at(at) != '=')
            return false;
        ++at;
        while (at < to && space(frame.at(at)))
            ++at;
        if (at >= to || (frame.at(at) != '"' && frame.at(at) != '\''))
            return false;
        const char quote = frame.at(at++);
        const int valueStart = at;
        while (at < to && frame.at(at) != quote)
            ++at;
        if (at >= to)
            return false;
        const QByteArray value = QByteArray::fromRawData(frame.constData() + valueStart, at - valueStart);
        // With referencesOnly, only the names that refer to elements are read.
        const QByteArray name = QByteArray::fromRawData(frame.constData() + nameStart, nameEnd - nameStart);
        if (referencesOnly && name != "id" && name != "href" && name != "xlink:href") {
            ++at;
            continue;
        }
        // References and the reader's normalisation of white space in values
        // are left to the reader.
        if (value.contains('&') || value.contains('<') || value.contains('\n') || value.contains('\t')
            || value.contains('\r'))
            return false;
        attributes->append(QString::fromUtf8(frame.constData() + nameStart, nameEnd - nameStart),
                           QString::fromUtf8(value));
        ++at;
    }
}

// How many times each renderer animation of \a frame is drawn, by the start
// offset of its tag, read from the bytes as write(QString) reads the element
// tree: an element is drawn as often as its parent (never inside defs or
// symbol), and once more for every use of its id. False where the bytes hold
// what only an XML reader resolves (a document type with declarations, a
// start tag it would have to read), or markup this scan does not know.
bool animationCopies(const QByteArray &frame, QHash<int, int> *copiesAt)
{
    struct Tag
    {
        int at;
        QByteArray name;
        QXmlStreamAttributes attributes;
        bool empty;
    };
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto localOf = [](const QByteArray &name) { return name.mid(name.lastIndexOf(':') + 1); };
    QVector<Tag> tags;
    QVector<int> ends; // offsets of end tags, in the same walk
    QVector<int> order; // >= 0: index into tags; < 0: an end tag
    for (int at = frame.indexOf('<'); at >= 0; at = frame.indexOf('<', at)) {
        const char *rest = frame.constData() + at + 1;
        const int left = frame.size() - at - 1;
        const auto startsWith = [rest, left](const char *prefix) {
            const int length = static_cast<int>(qstrlen(prefix));
            return left >= length && qstrncmp(rest, prefix, length) == 0;
        };
        // Comments, CDATA sections and processing instructions are passed over whole.
        static const struct
        {
            const char *open;
            const char *close;
        } passedOver[] = {{"!--", "-->"}, {"![CDATA[", "]]>"}, {"?", "?>"}};
        bool passed = false;
        for (const auto &span : passedOver) {
            if (!startsWith(span.open))
                continue;
            const int end = frame.indexOf(span.close, at + 1 + static_cast<int>(qstrlen(span.open)));
            if (end < 0)
                return false;
            at = end + static_cast<int>(qstrlen(span.close));
            passed = true;
            break;
        }
        if (passed)
            continue;
        if (startsWith("!"))
            return false; // a document type, perhaps declaring entities
        const int end = endOfTag(frame, at + 1);
        if (end >= frame.size())
            return false;
        if (startsWith("/")) {
            order.append(-1);
            at = end + 1;
            continue;
        }
        int nameEnd = at + 1;
        while (nameEnd < end && !space(frame.at(nameEnd)) && frame.at(nameEnd) != '/')
            ++nameEnd;
        const bool empty = frame.at(end - 1) == '/';
        Tag tag{at, frame.mid(at + 1, nameEnd - at - 1), {}, empty};
        if (tag.name.isEmpty() || !readTagAttributes(frame, nameEnd, empty ? end - 1 : end, &tag.attributes, true))
            return false;
        order.append(tags.size());
        tags.append(tag);
        at = end + 1;
    }
    QHash<QString, int> uses;
    for (const Tag &tag : qAsConst(tags)) {
        if (tag.name != "use")
            continue;
        QtCompat::StringRef href = tag.attributes.value(QLatin1String("xlink:href"));
        if (href.isEmpty())
            href = tag.attributes.value(QLatin1String("href"));
        if (href.startsWith(QLatin1Char('#')))
            ++uses[href.mid(1).toString()];
    }
    QVector<int> drawn;
    for (const int index : qAsConst(order)) {
        if (index < 0) {
            if (!drawn.isEmpty())
                drawn.removeLast();
            continue;
        }
        const Tag &tag = tags.at(index);
        const QByteArray local = localOf(tag.name);
        int copies = drawn.isEmpty() ? 1 : drawn.last();
        if (local == "defs" || local == "symbol")
            copies = 0;
        if (!uses.isEmpty())
            copies += uses.value(tag.attributes.value(QLatin1String("id")).toString());
        if (local == "animateTransform" || local == "animateColor")
            copiesAt->insert(tag.at, copies);
        if (!tag.empty)
            drawn.append(copies);
    }
    return true;
}

} // namespace

bool RendererStill::stillCycles(const QXmlStreamAttributes &attributes, bool transform, int time, double &cycles,
                                bool &applies)
{
    Timing timing;
    applies = false;
    cycles = 0;
    if (!stillTiming(attributes, transform, false, time, timing, applies))
        return false;
    // The count as the renderer reads it back from the still's text.
    if (applies)
        cycles = RendererReading::readWholeNumber(timing.repeatCount, nullptr);
    return true;
}

bool RendererStill::mayAnimate(const QByteArray &frame)
{
    return frame.contains("animateTransform") || frame.contains("animateColor");
}

RendererStill::Result RendererStill::write(const QString &frame, int time, Content content)
{
    Result result;
    result.text = frame;
    struct Edit
    {
        int from;
        int to;
        QString text;
    };
    QVector<Edit> edits;
    const QHash<QString, int> uses = useCounts(frame);
    // The open elements: how many times each is drawn (by its parent, and
    // by every use of it or of an ancestor).
    QVector<int> drawn;
    QXmlStreamReader reader(frame);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && !drawn.isEmpty())
            drawn.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QtCompat::StringRef name = reader.qualifiedName();
        const QtCompat::StringRef local = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        int copies = drawn.isEmpty() ? 1 : drawn.last();
        if (local == QLatin1String("defs") || local == QLatin1String("symbol"))
            copies = 0;
        if (!uses.isEmpty())
            copies += uses.value(reader.attributes().value(QLatin1String("id")).toString());
        drawn.append(copies);
        const bool transform = local == QLatin1String("animateTransform");
        const bool colour = local == QLatin1String("animateColor");
        const bool leftOut = content == Content::Still && isLeftOutOfStill(local);
        if (!transform && !colour && !leftOut)
            continue;
        // The start tag ends at the reader's offset and begins at the last
        // '<' before it: attribute values hold no '<'.
        const int tagEnd = static_cast<int>(reader.characterOffset());
        const int tagStart = frame.lastIndexOf(QLatin1Char('<'), tagEnd - 1);
        if (tagStart < 0)
            continue;
        if (leftOut) {
            reader.skipCurrentElement();
            drawn.removeLast();
            if (reader.hasError())
                break;
            edits.append({tagStart, static_cast<int>(reader.characterOffset()), QString()});
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        Timing timing;
        bool applies = false;
        if (!stillTiming(attributes, transform, copies > 1, time, timing, applies))
            continue;
        result.runningColour = result.runningColour || (colour && applies);
        const bool empty = frame.at(tagEnd - 2) == QLatin1Char('/');
        edits.append({tagStart, tagEnd, stillTag(name.toString(), attributes, timing, empty)});
    }
    if (edits.isEmpty())
        return result;
    QString text;
    text.reserve(frame.size());
    int copied = 0;
    for (const Edit &edit : qAsConst(edits)) {
        text += QtCompat::midRef(frame, copied, edit.from - copied);
        text += edit.text;
        copied = edit.to;
    }
    text += QtCompat::midRef(frame, copied);
    result.text = text;
    result.changed = true;
    return result;
}

namespace {

// write(QByteArray) through the reading of the whole text.
RendererStill::BytesResult fromText(const QByteArray &frame, int time)
{
    RendererStill::BytesResult result;
    result.text = frame;
    const RendererStill::Result read = RendererStill::write(QString::fromUtf8(frame), time);
    if (read.changed)
        result.text = read.text.toUtf8();
    result.changed = read.changed;
    result.runningColour = read.runningColour;
    return result;
}

} // namespace

RendererStill::BytesResult RendererStill::write(const QByteArray &frame, int time)
{
    BytesResult result;
    result.text = frame;
    // A colour drawn through use needs the element tree (how often each
    // element is drawn: animationCopies() reads it from the bytes where it
    // can), and prefixed names the reader's resolution: the reading of the
    // whole text takes the others.
    const bool colourThroughUse = frame.contains("<animateColor") && frame.contains("<use");
    QHash<int, int> copiesAt;
    if (frame.contains(":animateTransform") || frame.contains(":animateColor")
        || (colourThroughUse && !animationCopies(frame, &copiesAt)))
        return fromText(frame, time);
    // Otherwise the animations' start tags are found in the bytes and each
    // is read alone: a frame is mostly other elements.
    QByteArray text;
    int copied = 0;
    for (int at = frame.indexOf("<animate"); at >= 0; at = frame.indexOf("<animate", at + 1)) {
        const QByteArray rest = QByteArray::fromRawData(frame.constData() + at + 1, frame.size() - at - 1);
        const bool transform = rest.startsWith("animateTransform");
        const bool colour = !transform && rest.startsWith("animateColor");
        const int nameLength = transform ? 16 : 12;
        if ((!transform && !colour) || rest.size() <= nameLength)
            continue;
        const char after = rest.at(nameLength);
        if (after != ' ' && after != '\t' && after != '\n' && after != '\r' && after != '/' && after != '>')
            continue;
        const int end = endOfTag(frame, at + 1);
        if (end >= frame.size())
            break;
        const bool empty = frame.at(end - 1) == '/';
        QXmlStreamAttributes attributes;
        if (!readTagAttributes(frame, at + 1 + nameLength, empty ? end - 1 : end, &attributes)) {
            QByteArray tag = frame.mid(at, end + 1 - at);
            if (!empty)
                tag.insert(tag.size() - 1, '/');
            QXmlStreamReader reader(tag);
            reader.setNamespaceProcessing(false);
            while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
            }
            if (reader.tokenType() != QXmlStreamReader::StartElement)
                continue;
            attributes = reader.attributes();
        }
        // A colour drawn through use needs its count of copies; a tag the
        // scan did not see as one (inside a comment) is read with the whole text.
        bool drawnAgain = false;
        if (colourThroughUse) {
            const auto copies = copiesAt.constFind(at);
            if (copies == copiesAt.constEnd())
                return fromText(frame, time);
            drawnAgain = *copies > 1;
        }
        Timing timing;
        bool applies = false;
        if (!stillTiming(attributes, transform, drawnAgain, time, timing, applies))
            continue;
        result.runningColour = result.runningColour || (colour && applies);
        if (text.isEmpty())
            text.reserve(frame.size() + 64);
        text.append(frame.constData() + copied, at - copied);
        text.append(stillTag(QString::fromLatin1(transform ? "animateTransform" : "animateColor"), attributes, timing,
                             empty)
                        .toUtf8());
        copied = end + 1;
    }
    if (copied == 0)
        return result;
    text.append(frame.constData() + copied, frame.size() - copied);
    result.text = text;
    result.changed = true;
    return result;
}
