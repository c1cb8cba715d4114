#include "shapelint.h"

#include "shapeinspector.h"

#include "attributes/animatableattribute.h"
#include "common/framepainter.h"
#include "common/playbackplan.h"
#include "common/toolmessages.h"
#include "document/svgdocument.h"

#include <tinysvg/tinysvgitem.h>

#include <QColor>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {

const QString Animate = QStringLiteral("animate");
const QString AnimateColor = QStringLiteral("animateColor");
const QString AnimateTransform = QStringLiteral("animateTransform");
const QStringList TimedTags = {Animate, AnimateColor, AnimateTransform};

// SMIL attributes of animate that the engine does not read, with what happens instead.
const QVector<QPair<QString, QString>> UnreadAttributes = {
    {QStringLiteral("keyTimes"), QStringLiteral("the keys are spread evenly over the duration")},
    {QStringLiteral("keySplines"), QStringLiteral("the pace between keys is linear")},
    {QStringLiteral("by"), QStringLiteral("give from and to, or values")},
    {QStringLiteral("repeatDur"), QStringLiteral("only repeatCount counts repeats")},
    {QStringLiteral("end"), QStringLiteral("the animation lasts one dur from its begin")},
    {QStringLiteral("min"), QStringLiteral("the animation lasts one dur from its begin")},
    {QStringLiteral("max"), QStringLiteral("the animation lasts one dur from its begin")},
    {QStringLiteral("restart"), QStringLiteral("the animation plays once")},
};

QString attr(const QDomElement &element, const char *name)
{
    return element.attribute(QString::fromLatin1(name));
}

QVector<QDomElement> elementsOf(const QDomDocument &document, const QString &tag)
{
    QVector<QDomElement> elements;
    const QDomNodeList nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i) {
        if (const QDomElement element = nodes.item(i).toElement(); !element.isNull())
            elements.append(element);
    }
    return elements;
}

// Every element of the document, in document order.
void allElements(const QDomNode &node, QVector<QDomElement> &elements)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            elements.append(child.toElement());
            allElements(child, elements);
        }
    }
}

// A clock value as the library reads one: a number, optionally followed by
// "ms" or "s" (case-sensitive). Anything else reads as 0.
bool isClockValue(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("ms")))
        t.chop(2);
    else if (t.endsWith(QLatin1Char('s')))
        t.chop(1);
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

// The key texts of an animate element, as the engine splits them.
QStringList keyTexts(const QDomElement &animate)
{
    const QString values = attr(animate, "values");
    if (!values.isEmpty())
        return values.split(QLatin1Char(';'));
    return {attr(animate, "from"), attr(animate, "to")};
}

// A byte that continues an XML name, by the rule the library uses to decide
// that a point reference is the tail of a longer name.
bool isNameCharacter(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')
        || c == QLatin1Char('.') || c == QLatin1Char(':');
}

bool insideClipPath(const QDomNode &node)
{
    for (QDomNode n = node.parentNode(); !n.isNull(); n = n.parentNode()) {
        if (n.nodeName() == QLatin1String("clipPath"))
            return true;
    }
    return false;
}

} // namespace

ShapeLint::ShapeLint(const QString &text, const QDomDocument &author, const SvgDocument &document)
    : m_text(text)
    , m_author(author)
    , m_document(document)
    , m_hasAnimate(document.hasAnimation())
{
    for (const QString &tag : TimedTags) {
        for (const QDomElement &element : elementsOf(m_author, tag)) {
            const QString id = attr(element, "id");
            if (!id.isEmpty() && !m_timedIds.contains(id))
                m_timedIds.insert(id, element);
        }
    }
}

void ShapeLint::add(int line, const QString &code, const QString &message)
{
    m_warnings.append({line, code, message});
}

void ShapeLint::add(const QDomNode &node, const QString &code, const QString &message)
{
    add(node.lineNumber() > 0 ? node.lineNumber() : 0, code, message);
}

QVector<ShapeReport::Warning> ShapeLint::warnings(const ShapeReport &report)
{
    m_warnings.clear();
    checkViewBox();
    checkUnplayedElements();
    for (int i = 0; i < TimedTags.size(); ++i) {
        for (const QDomElement &element : elementsOf(m_author, TimedTags.at(i))) {
            if (TimedTags.at(i) == Animate)
                checkAnimateAttributes(element);
            checkBegin(element);
        }
    }
    // The kinds come from the built attributes, which pair with the animate
    // elements that have an attributeName.
    int index = 0;
    for (const QDomElement &element : elementsOf(m_author, Animate)) {
        if (element.hasAttribute(QStringLiteral("attributeName")) && index < report.animations.size())
            checkKeys(element, report.animations.at(index++).kind);
    }
    checkReferenceCycles();
    checkAnimatesNothing(report);
    checkColours();
    checkClipPaths();
    checkPoints();
    checkConclusion(report);
    checkStyleProperties();
    checkRendererMessages(report);

    // By line; findings about the whole document (line 0) come last.
    const auto key = [](const ShapeReport::Warning &w) { return w.line > 0 ? w.line : INT_MAX; };
    std::stable_sort(m_warnings.begin(), m_warnings.end(),
                     [&key](const ShapeReport::Warning &a, const ShapeReport::Warning &b) { return key(a) < key(b); });
    return m_warnings;
}

void ShapeLint::checkViewBox()
{
    const QDomElement svg = m_author.elementsByTagName(QStringLiteral("svg")).item(0).toElement();
    if (!svg.hasAttribute(QStringLiteral("viewBox"))) {
        add(svg, QStringLiteral("no-viewbox"),
            QStringLiteral("the svg element has no viewBox: the document rectangle is empty and nothing is drawn "
                           "(width and height are not read)"));
        return;
    }
    const QString viewBox = attr(svg, "viewBox");
    const QStringList parts = viewBox.split(QRegularExpression(QStringLiteral("[, ]")), Qt::SkipEmptyParts);
    if (parts.size() != 4) {
        add(svg, QStringLiteral("viewbox-separators"),
            QStringLiteral("viewBox \"%1\" does not split into four numbers at spaces and commas (tabs and line "
                           "breaks do not separate here); the document rectangle is %2 x %3")
                .arg(viewBox.simplified())
                .arg(m_document.rect().width())
                .arg(m_document.rect().height()));
        return;
    }
    if (parts.at(0).toDouble() != 0 || parts.at(1).toDouble() != 0)
        add(svg, QStringLiteral("viewbox-origin"),
            QStringLiteral("the viewBox starts at (%1, %2), but the item's bounds and the point coordinates start "
                           "at (0, 0)")
                .arg(parts.at(0), parts.at(1)));
    if (m_document.rect().isEmpty())
        add(svg, QStringLiteral("empty-viewbox"),
            QStringLiteral("the viewBox has no area: nothing is drawn"));
}

void ShapeLint::checkUnplayedElements()
{
    for (const QDomElement &element : elementsOf(m_author, QStringLiteral("animateMotion")))
        add(element, QStringLiteral("animate-motion"),
            QStringLiteral("<animateMotion> is not played: neither the library nor Qt's renderer moves along paths"));
    for (const QDomElement &element : elementsOf(m_author, QStringLiteral("set")))
        add(element, QStringLiteral("set-element"),
            QStringLiteral("<set> is not played: use <animate> with calcMode=\"discrete\" or a single value"));
}

void ShapeLint::checkAnimateAttributes(const QDomElement &animate)
{
    if (!animate.hasAttribute(QStringLiteral("attributeName"))) {
        add(animate, QStringLiteral("no-attribute-name"), QStringLiteral("<animate> without attributeName is skipped"));
        return;
    }
    for (const auto &unread : UnreadAttributes) {
        if (animate.hasAttribute(unread.first))
            add(animate, QStringLiteral("smil-unread-attribute"),
                QStringLiteral("%1 is not read: %2").arg(unread.first, unread.second));
    }
    if (const QString additive = attr(animate, "additive"); !additive.isEmpty() && additive != QLatin1String("replace"))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("additive=\"%1\" is not read: the value replaces the attribute").arg(additive));
    if (const QString accumulate = attr(animate, "accumulate");
        !accumulate.isEmpty() && accumulate != QLatin1String("none"))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("accumulate=\"%1\" is not read: repeats start again from the first key").arg(accumulate));

    const QString calcMode = attr(animate, "calcMode");
    if (calcMode == QLatin1String("paced") || calcMode == QLatin1String("spline"))
        add(animate, QStringLiteral("calc-mode"),
            QStringLiteral("calcMode=\"%1\" is read as linear: keys are spread evenly").arg(calcMode));

    const QString dur = attr(animate, "dur");
    if (dur.trimmed().isEmpty())
        add(animate, QStringLiteral("no-dur"),
            QStringLiteral("no dur: the animation ends when it begins and never plays"));
    else if (!isClockValue(dur))
        add(animate, QStringLiteral("clock-value"),
            QStringLiteral("dur \"%1\" is not read (only numbers with ms or s); it reads as 0 and the animation "
                           "never plays")
                .arg(dur));

    const QString repeatCount = attr(animate, "repeatCount").trimmed();
    bool isInteger = false;
    repeatCount.toInt(&isInteger, 10);
    if (!repeatCount.isEmpty() && !isInteger && repeatCount != QLatin1String("indefinite"))
        add(animate, QStringLiteral("repeat-count"),
            QStringLiteral("repeatCount=\"%1\" is not a whole number and is read as indefinite").arg(repeatCount));
    if (!repeatCount.isEmpty() && repeatCount != QLatin1String("1") && attr(animate, "fill") != QLatin1String("freeze"))
        add(animate, QStringLiteral("repeat-without-freeze"),
            QStringLiteral("repeatCount acts only with fill=\"freeze\": without it the animation plays once"));

    if (attr(animate, "values").isEmpty() && !animate.hasAttribute(QStringLiteral("from"))
        && animate.hasAttribute(QStringLiteral("to")))
        add(animate, QStringLiteral("to-animation"),
            QStringLiteral("no from: the first key is empty, so the animation does not start from the attribute's "
                           "current value (a colour starts from black; a number switches from empty text to the "
                           "to value)"));
    const QString values = attr(animate, "values");
    const QStringList keys = values.split(QLatin1Char(';'));
    if (!values.isEmpty()
        && std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) { return key.trimmed().isEmpty(); }))
        add(animate, QStringLiteral("empty-key"),
            QStringLiteral("values has an empty key (\";;\" or a \";\" at the end), which is read as a key of its "
                           "own"));
}

void ShapeLint::checkKeys(const QDomElement &animate, const QString &kind)
{
    const QStringList keys = keyTexts(animate);
    for (const QString &key : keys) {
        const QString trimmed = key.trimmed();
        if (trimmed.isEmpty())
            continue; // reported as an empty key or a missing from
        if (kind == QLatin1String("colour") && !QColor::isValidColor(trimmed)) {
            add(animate, QStringLiteral("bad-key"),
                QStringLiteral("key \"%1\" is not a colour; it reads as black").arg(trimmed));
        } else if (kind == QLatin1String("number")) {
            bool ok = false;
            trimmed.toDouble(&ok);
            if (!ok)
                add(animate, QStringLiteral("bad-key"),
                    QStringLiteral("key \"%1\" is not a plain number; it reads as 0").arg(trimmed));
        }
    }
}

void ShapeLint::checkBegin(const QDomElement &element)
{
    const QString begin = attr(element, "begin").trimmed();
    if (begin.isEmpty())
        return;
    const QString tag = element.tagName();
    if (begin.contains(QLatin1Char(';'))) {
        add(element, QStringLiteral("begin-list"),
            QStringLiteral("begin lists (\"%1\") are not read: the whole text is read as one value, which here "
                           "means %2")
                .arg(begin, begin.contains(QLatin1String(".begin")) || begin.contains(QLatin1String(".end"))
                                ? QStringLiteral("a reference to an id that does not exist, so 0")
                                : QStringLiteral("0")));
        return;
    }

    // A reference (id.begin or id.end with an optional offset), found the way
    // the library finds it: by the first ".begin", else the first ".end".
    int at = begin.indexOf(QLatin1String(".begin"));
    int length = 6;
    if (at < 0) {
        at = begin.indexOf(QLatin1String(".end"));
        length = 4;
    }
    const QString refId = at > 0 ? begin.left(at) : QString();
    if (!refId.isEmpty()) {
        if (tag != Animate && !m_hasAnimate) {
            add(element, QStringLiteral("unresolved-reference"),
                QStringLiteral("begin \"%1\" is not resolved: references are resolved only in documents with an "
                               "<animate> element, and Qt's renderer does not resolve them")
                    .arg(begin));
            return;
        }
        const QString rest = begin.mid(at + length).trimmed();
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('+')) && !rest.startsWith(QLatin1Char('-')))
            add(element, QStringLiteral("begin-form"),
                QStringLiteral("begin \"%1\" is read as %2%3 with no offset (\"%4\" is not an offset)")
                    .arg(begin, refId, begin.mid(at, length), rest));
        else if (!rest.isEmpty() && !isClockValue(rest.mid(1)))
            add(element, QStringLiteral("clock-value"),
                QStringLiteral("the offset in begin \"%1\" is not a clock value the library reads; it reads as 0")
                    .arg(begin));
        if (!m_timedIds.contains(refId)) {
            const bool elsewhere = hasElementWithId(refId);
            add(element, QStringLiteral("unresolved-reference"),
                QStringLiteral("begin \"%1\" refers to %2; it resolves as if that began and ended at 0")
                    .arg(begin, elsewhere ? QStringLiteral("\"%1\", which is not an animate, animateColor or "
                                                           "animateTransform element")
                                                .arg(refId)
                                          : QStringLiteral("no element with id \"%1\"").arg(refId)));
        }
        return;
    }
    if (!isClockValue(begin)) {
        const bool event = begin.at(0).isLetter() || begin.startsWith(QLatin1Char('.'));
        add(element, event ? QStringLiteral("event-begin") : QStringLiteral("clock-value"),
            event ? QStringLiteral("begin \"%1\" is an event or a form the library does not read; the animation "
                                   "begins at 0")
                        .arg(begin)
                  : QStringLiteral("begin \"%1\" is not read (only numbers with ms or s; no colons, h or min); it "
                                   "reads as 0")
                        .arg(begin));
    }
}

bool ShapeLint::hasElementWithId(const QString &id) const
{
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    return std::any_of(elements.cbegin(), elements.cend(),
                        [&id](const QDomElement &e) { return e.attribute(QStringLiteral("id")) == id; });
}

void ShapeLint::checkReferenceCycles()
{
    if (!m_hasAnimate)
        return;
    // id -> the id its begin refers to, for the elements that references can name.
    QHash<QString, QString> refersTo;
    for (auto it = m_timedIds.cbegin(); it != m_timedIds.cend(); ++it) {
        const QString begin = attr(it.value(), "begin").trimmed();
        int at = begin.indexOf(QLatin1String(".begin"));
        if (at < 0)
            at = begin.indexOf(QLatin1String(".end"));
        if (at > 0)
            refersTo.insert(it.key(), begin.left(at));
    }
    QSet<QString> reported;
    QStringList ids = refersTo.keys();
    ids.sort();
    for (const QString &start : qAsConst(ids)) {
        QStringList chain{start};
        QString next = refersTo.value(start);
        while (!next.isEmpty() && !chain.contains(next) && refersTo.contains(next)) {
            chain.append(next);
            next = refersTo.value(next);
        }
        if (!chain.contains(next))
            continue;
        // A cycle; report it once, from its first member in sort order.
        const QStringList cycle = chain.mid(chain.indexOf(next));
        QStringList sorted = cycle;
        sorted.sort();
        if (reported.contains(sorted.constFirst()))
            continue;
        reported.insert(sorted.constFirst());
        add(m_timedIds.value(cycle.constFirst()), QStringLiteral("reference-cycle"),
            QStringLiteral("begin references form a cycle (%1 -> %2); the begins they receive are arbitrary")
                .arg(cycle.join(QLatin1String(" -> ")), cycle.constFirst()));
    }
}

void ShapeLint::checkAnimatesNothing(const ShapeReport &report)
{
    const SvgDocument::AttributeList &attributes = m_document.attributes();
    for (int i = 0; i < attributes.size() && i < report.animations.size(); ++i) {
        const ShapeReport::Animation &animation = report.animations.at(i);
        const bool listKind = animation.kind == QLatin1String("number list")
            || animation.kind == QLatin1String("adjustable point");
        if (!listKind || animation.end <= animation.begin)
            continue;
        if (attributes.at(i)->valueAt(animation.begin).isEmpty())
            add(animation.line, QStringLiteral("float-list-shape"),
                QStringLiteral("the keys of %1 on %2 do not share one shape (the same numbers in the same places%3), "
                               "so this animation animates nothing")
                    .arg(animation.attributeName, animation.element,
                         animation.kind == QLatin1String("adjustable point")
                             ? QStringLiteral(", after point references are replaced")
                             : QString()));
    }
}

void ShapeLint::checkColours()
{
    // Occurrences that normalisation rewrote are gone from the document's
    // bytes; what is left there reaches the renderer as an invalid colour.
    static const QRegularExpression rgba(QStringLiteral("rgba\\s*\\(([^)]*)\\)"));
    QString normalised = QString::fromUtf8(m_document.source());
    QRegularExpressionMatchIterator it = rgba.globalMatch(m_text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int line = m_text.leftRef(match.capturedStart()).count(QLatin1Char('\n')) + 1;
        const int left = normalised.indexOf(match.captured(0));
        if (left >= 0) {
            normalised.remove(left, match.capturedLength());
            add(line, QStringLiteral("rgba-not-normalised"),
                QStringLiteral("%1 is not rewritten (only a whole double-quoted attribute value with four parts "
                               "is, and a malformed one stops the rewriting); Qt's renderer does not read rgba")
                    .arg(match.captured(0)));
            continue;
        }
        const QStringList parts = match.captured(1).split(QLatin1Char(','));
        if (parts.size() == 4 && parts.at(3).trimmed().toDouble() != 1.0)
            add(line, QStringLiteral("rgba-alpha"),
                QStringLiteral("%1 is rewritten as an opaque colour: its alpha %2 is dropped (use an opacity "
                               "attribute)")
                    .arg(match.captured(0), parts.at(3).trimmed()));
    }
}

void ShapeLint::checkClipPaths()
{
    const QVector<QDomElement> clipPaths = elementsOf(m_author, QStringLiteral("clipPath"));
    if (clipPaths.isEmpty())
        return;
    add(clipPaths.constFirst(), QStringLiteral("clip-eraser"),
        QStringLiteral("clipPath content is drawn as an eraser over the whole picture (nothing shows where its "
                       "shapes paint) and clip-path references are not read; a browser shows the clipped element "
                       "only inside the clip"));
}

void ShapeLint::checkPoints()
{
    QSet<QString> complete;
    for (const QDomElement &point : elementsOf(m_author, AdjustablePointTag)) {
        const QString id = attr(point, "id");
        QStringList missing;
        for (const char *name : {"id", "posX", "posY"}) {
            if (attr(point, name).isEmpty())
                missing.append(QString::fromLatin1(name));
        }
        if (missing.isEmpty())
            complete.insert(id);
        else
            add(point, QStringLiteral("incomplete-point"),
                QStringLiteral("adjustablePoint%1 has no %2: references to it are not replaced%3")
                    .arg(id.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(id),
                         missing.join(QLatin1String(", ")),
                         id.isEmpty() ? QStringLiteral(" and the host cannot move it") : QString()));
        for (const char *name : {"minX", "maxX", "minY", "maxY", "posX", "posY"}) {
            const QString value = attr(point, name);
            bool ok = false;
            value.toDouble(&ok);
            if (!value.isEmpty() && !ok)
                add(point, QStringLiteral("point-number"),
                    QStringLiteral("%1=\"%2\" is not a number and reads as 0").arg(QString::fromLatin1(name), value));
        }
    }

    // References live in attribute values (geometry and animation keys).
    static const QRegularExpression reference(QStringLiteral("([\\w:.\\-]+)\\.pos[XY]"));
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        if (element.tagName() == AdjustablePointTag)
            continue;
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.size(); ++i) {
            const QString value = attributes.item(i).nodeValue();
            QRegularExpressionMatchIterator it = reference.globalMatch(value);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                const QString token = match.captured(0);
                const QString id = match.captured(1);
                if (complete.contains(id))
                    continue;
                // The longest complete point id that ends the token's name: "Lhead" ends in "head".
                QString tail;
                for (const QString &known : qAsConst(complete)) {
                    if (id.endsWith(known) && known.size() > tail.size())
                        tail = known;
                }
                if (!tail.isEmpty() && isNameCharacter(id.at(id.size() - tail.size() - 1)))
                    add(element, QStringLiteral("reference-glued"),
                        QStringLiteral("\"%1\" in %2 is not replaced: the reference to point \"%3\" follows the "
                                       "name character '%4'; put a space or a comma before it")
                            .arg(token, attributes.item(i).nodeName(), tail, id.at(id.size() - tail.size() - 1)));
                else
                    add(element, QStringLiteral("unknown-point"),
                        QStringLiteral("\"%1\" in %2 refers to no complete adjustablePoint and stays as text")
                            .arg(token, attributes.item(i).nodeName()));
            }
        }
    }
}

void ShapeLint::checkConclusion(const ShapeReport &report)
{
    int count = 0;
    for (const QString &tag : {Animate, QStringLiteral("animateMotion"), AnimateColor, AnimateTransform}) {
        const QVector<QDomElement> library = elementsOf(m_document.dom(), tag);
        const QVector<QDomElement> author = elementsOf(m_author, tag);
        for (int i = 0; i < library.size() && i < author.size(); ++i) {
            if (attr(library.at(i), "id") != QLatin1String("CONCLUSION"))
                continue;
            ++count;
            const int begin = SvgDocument::parseClockValue(attr(library.at(i), "begin"));
            if (begin <= 0)
                add(author.at(i), QStringLiteral("conclusion-begin"),
                    QStringLiteral("the CONCLUSION animation begins at %1 ms, so it is passed over (it needs a "
                                   "positive begin)")
                        .arg(begin));
        }
    }
    if (count > 1)
        add(0, QStringLiteral("conclusion-several"),
            QStringLiteral("%1 animations have the id CONCLUSION: the first with a positive begin decides, "
                           "animate elements first")
                .arg(count));
    if (report.conclusionDuration < 0)
        add(0, QStringLiteral("conclusion-late"),
            QStringLiteral("the CONCLUSION animation begins after the end of the animation (%1 ms), so the "
                           "conclusion's length is negative")
                .arg(report.duration));
}

void ShapeLint::checkStyleProperties()
{
    static const QRegularExpression property(
        QStringLiteral("(?:^|;)\\s*(fill|stroke|fill-opacity|stroke-opacity|stroke-width)\\s*:"));
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        if (insideClipPath(element))
            continue;
        QRegularExpressionMatchIterator it = property.globalMatch(attr(element, "style"));
        while (it.hasNext())
            add(element, QStringLiteral("style-property"),
                QStringLiteral("%1 in the style attribute of %2 cannot be overridden by the host: write it as a %1 "
                               "attribute")
                    .arg(it.next().captured(1), ShapeInspector::describe(element)));
    }
}

void ShapeLint::checkRendererMessages(const ShapeReport &report)
{
    if (report.rect.isEmpty())
        return;
    // What Qt's renderer says about the frames it is given (not about the
    // author's raw text, which still holds point references).
    TinySvgItem item(m_text);
    ToolMessages::Capture capture;
    const QSize size = FramePainter::naturalSize(item);
    for (const int time : {0, PlaybackPlan::fullViewTime(item), PlaybackPlan::endTime(item)})
        FramePainter::paint(item, time, size);
    for (const QString &message : capture.messages())
        add(0, QStringLiteral("renderer-message"), QStringLiteral("Qt's renderer, drawing a frame: %1").arg(message));
}
