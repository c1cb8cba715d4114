#include "diagnostics/documentrules.h"

#include "attributes/animatableattribute.h"
#include "diagnostics/xmlcheck.h"
#include "document/clockvalue.h"
#include "document/conditionaltiming.h"
#include "document/sourcenormaliser.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "platform/qtcompat.h"
#include "timing/timingparser.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using SvgNames::AnimateColorTag;
using SvgNames::AnimateTag;
using SvgNames::AnimateTransformTag;
const QStringList TimedTags = {AnimateTag, AnimateColorTag, AnimateTransformTag};
// Every animation element: the ones the browser model times.
const QStringList AnimationTags = {AnimateTag, SvgNames::SetTag, AnimateColorTag, AnimateTransformTag,
                                   SvgNames::AnimateMotionTag};

// SMIL attributes of animate that the engine does not read, with what happens instead.
const QVector<QPair<QString, QString>> UnreadAttributes = {
    // keyTimes and keySplines are looked at apart (evenly spaced keyTimes change nothing).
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

// The key texts of an animate element, as the engine splits them.
QStringList keyTexts(const QDomElement &animate)
{
    const QString values = attr(animate, "values");
    if (!values.isEmpty())
        return values.split(QLatin1Char(';'));
    return {attr(animate, "from"), attr(animate, "to")};
}

// keyTimes that place \a keyCount keys evenly from 0 to 1 (what the engine
// does without them), within a rounding of the written decimals.
bool evenlySpaced(const QString &keyTimes, int keyCount)
{
    const QStringList times = keyTimes.split(QLatin1Char(';'));
    if (times.size() != keyCount || keyCount < 2)
        return false;
    for (int i = 0; i < keyCount; ++i) {
        bool ok = false;
        const double time = times.at(i).trimmed().toDouble(&ok);
        if (!ok || std::abs(time - static_cast<double>(i) / (keyCount - 1)) > 0.001)
            return false;
    }
    return true;
}

bool insideClipPath(const QDomNode &node)
{
    for (QDomNode n = node.parentNode(); !n.isNull(); n = n.parentNode()) {
        if (n.nodeName() == QLatin1String("clipPath"))
            return true;
    }
    return false;
}

// What the browser model makes of one entry of a begin or end list.
enum class TimeEntry {
    Fires,     // an offset or "indefinite"
    Syncbase,  // id.begin, id.end or id.repeat(n), with an optional offset
    Event,     // click, x.click+1s, beginEvent...
    AccessKey, // accessKey(...)
    Wallclock, // wallclock(...)
    Unread,    // none of the forms above
};

// What the browser model's timing parser makes of one entry, and the id a
// syncbase entry names.
TimeEntry classifyEntry(const QString &entry, QString *syncbase)
{
    TimingParser::Condition condition;
    if (!TimingParser::parseCondition(entry, &condition))
        return TimeEntry::Unread;
    switch (condition.kind) {
    case TimingParser::Condition::Kind::Offset:
    case TimingParser::Condition::Kind::Indefinite:
        return TimeEntry::Fires;
    case TimingParser::Condition::Kind::SyncBegin:
    case TimingParser::Condition::Kind::SyncEnd:
    case TimingParser::Condition::Kind::Repeat:
        *syncbase = condition.id;
        return TimeEntry::Syncbase;
    case TimingParser::Condition::Kind::Event:
        return TimeEntry::Event;
    case TimingParser::Condition::Kind::AccessKey:
        return TimeEntry::AccessKey;
    case TimingParser::Condition::Kind::Wallclock:
        return TimeEntry::Wallclock;
    }
    return TimeEntry::Unread;
}

QDomDocument parsed(const QString &text)
{
    QDomDocument author;
    QtCompat::setContent(author, text);
    return author;
}

} // namespace

DocumentRules::DocumentRules(const QString &text, const SvgDocument &document)
    : m_text(text)
    , m_author(parsed(text))
    , m_document(document)
    , m_positions(text, m_author)
    , m_hasAnimate(document.hasAnimation())
    , m_browser(document.timingModel() == TimingModel::Browser)
{
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        if (element.hasAttribute(SvgNames::IdAttribute))
            m_ids.insert(element.attribute(SvgNames::IdAttribute));
    }
    for (const QString &tag : TimedTags) {
        for (const QDomElement &element : elementsOf(m_author, tag)) {
            const QString id = attr(element, "id");
            if (!id.isEmpty() && !m_timedIds.contains(id))
                m_timedIds.insert(id, element);
        }
    }
}

void DocumentRules::add(int line, int column, const QString &code, const QString &message)
{
    // One fact, one warning: a rule that meets the same element twice says it once.
    const QString key = QStringLiteral("%1:%2 %3 %4").arg(line).arg(column).arg(code, message);
    if (m_said.contains(key))
        return;
    m_said.insert(key);
    m_diagnostics.append({code, line, column, message});
}

void DocumentRules::add(const QDomNode &node, const QString &code, const QString &message)
{
    const SourcePositions::Position at = m_positions.of(node);
    add(at.line, at.column, code, message);
}

TinySvgLoadVerdict DocumentRules::verdict(const QString &text, const SvgDocument &document)
{
    if (!document.rendererAccepted()) {
        // Text that is not XML is rejected too; the XML reader says where it
        // breaks. XML that the renderer accepts is XML by the same check
        // (XmlCheck), so a loaded text costs no pass over it.
        const XmlCheck::Error error = XmlCheck::firstError(text);
        if (error.isError())
            return TinySvgLoadVerdict(TinySvgLoadVerdict::NotXml, error.detail());
        // The renderer refuses a viewBox beyond an int; that is the fault to name.
        const QString viewBox = document.firstElement(SvgNames::SvgTag).attribute(SvgNames::ViewBoxAttribute);
        if (!viewBox.isEmpty() && SourceNormaliser::outOfRange(SourceNormaliser::viewBoxSize(viewBox)))
            return TinySvgLoadVerdict(TinySvgLoadVerdict::NoViewBox);
        return TinySvgLoadVerdict(TinySvgLoadVerdict::RejectedByRenderer);
    }
    return document.rect().isEmpty() ? TinySvgLoadVerdict(TinySvgLoadVerdict::NoViewBox) : TinySvgLoadVerdict();
}

QString DocumentRules::describe(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    if (element.isNull())
        return QStringLiteral("?");
    const QString id = element.attribute(SvgNames::IdAttribute);
    return id.isEmpty() ? element.tagName() : element.tagName() + QLatin1Char('#') + id;
}

QString DocumentRules::kindName(const AnimatableAttribute &attribute)
{
    switch (attribute.kind()) {
    case AnimatableAttribute::Kind::AdjustablePoint:
        return QStringLiteral("adjustable point");
    case AnimatableAttribute::Kind::Color:
        return QStringLiteral("colour");
    case AnimatableAttribute::Kind::Float:
        return QStringLiteral("number");
    case AnimatableAttribute::Kind::FloatList:
        return QStringLiteral("number list");
    case AnimatableAttribute::Kind::Text:
        return QStringLiteral("text");
    }
    return QStringLiteral("unknown");
}

void DocumentRules::readAnimations()
{
    // The engine builds one attribute per animate element with an
    // attributeName, in document order: the two lists pair up.
    QVector<QDomElement> elements;
    for (const QDomElement &element : elementsOf(m_author, AnimateTag)) {
        if (element.hasAttribute(SvgNames::AttributeNameAttribute))
            elements.append(element);
    }
    const SvgDocument::AttributeList &attributes = m_document.attributes();
    m_animations.clear();
    for (int i = 0; i < attributes.size(); ++i) {
        const AnimatableAttribute &attribute = *attributes.at(i);
        Animation animation;
        animation.attributeName = attribute.name();
        animation.kind = kindName(attribute);
        animation.begin = attribute.begin();
        animation.end = attribute.end();
        animation.element = describe(attribute.element().node(m_document.dom().documentElement()));
        if (elements.size() == attributes.size()) {
            const SourcePositions::Position at = m_positions.of(elements.at(i));
            animation.line = at.line;
            animation.column = at.column;
        }
        m_animations.append(animation);
    }
}

QList<TinySvgDiagnostic> DocumentRules::diagnostics()
{
    m_diagnostics.clear();
    m_said.clear();
    const TinySvgLoadVerdict loaded = verdict(m_text, m_document);
    if (loaded.kind() == TinySvgLoadVerdict::NotXml) {
        // Nothing is loaded: what the rules would find in the part of the tree
        // the DOM parser kept is not drawn either.
        const XmlCheck::Error error = XmlCheck::firstError(m_text);
        add(error.line, error.line > 0 ? std::max(1, error.column) : 0, QStringLiteral("not-xml"),
            QStringLiteral("the text is not well-formed XML, so nothing is drawn: %1").arg(error.message));
        return m_diagnostics;
    }
    readAnimations();
    checkPrefixes();
    checkViewBox();
    if (!m_browser)
        checkUnplayedElements();
    checkUndrawnConstructs();
    for (const QString &tag : TimedTags) {
        // The library's DOM has the same elements in the same order, with the
        // begins resolved as the engine and the renderer receive them.
        const QVector<QDomElement> authored = elementsOf(m_author, tag);
        const QVector<QDomElement> received = elementsOf(m_document.dom(), tag);
        for (int i = 0; i < authored.size(); ++i) {
            if (tag == AnimateTag)
                checkAnimateAttributes(authored.at(i));
            if (!m_browser)
                checkBegin(authored.at(i), i < received.size() ? received.at(i) : authored.at(i));
        }
    }
    if (m_browser)
        checkBrowserTimes();
    // The kinds come from the built attributes, which pair with the animate
    // elements that have an attributeName.
    int index = 0;
    for (const QDomElement &element : elementsOf(m_author, AnimateTag)) {
        if (element.hasAttribute(SvgNames::AttributeNameAttribute) && index < m_animations.size())
            checkKeys(element, m_animations.at(index++).kind);
    }
    if (!m_browser)
        checkReferenceCycles(); // the browser model resolves cycles as SMIL does
    checkAnimatesNothing();
    checkColours();
    if (!m_browser)
        checkClipPaths(); // the browser model clips
    checkPoints();
    if (!m_browser) {
        checkConclusion();
        suggestBrowserTiming();
    }
    if (!m_browser)
        checkStyleProperties(); // the browser model's overrides reach style declarations

    // By line; findings about the whole document (line 0) come last.
    const auto key = [](const TinySvgDiagnostic &d) {
        return std::make_pair(d.line > 0 ? d.line : INT_MAX, d.column);
    };
    std::stable_sort(m_diagnostics.begin(), m_diagnostics.end(),
                     [&key](const TinySvgDiagnostic &a, const TinySvgDiagnostic &b) { return key(a) < key(b); });
    // Why nothing is drawn comes before any detail.
    if (loaded.kind() == TinySvgLoadVerdict::RejectedByRenderer)
        m_diagnostics.prepend({QStringLiteral("renderer-rejected"), 0, 0,
                               QStringLiteral("Qt's SVG renderer rejects the text: nothing is drawn")});
    return m_diagnostics;
}

void DocumentRules::checkViewBox()
{
    const QDomElement svg = m_author.elementsByTagName(SvgNames::SvgTag).item(0).toElement();
    if (!svg.hasAttribute(SvgNames::ViewBoxAttribute)) {
        // A model that sizes the document by its width and height has a box.
        if (!m_document.rect().isEmpty())
            return;
        add(svg, QStringLiteral("no-viewbox"),
            QStringLiteral("the svg element has no viewBox: the document rectangle is empty and nothing is drawn "
                           "(width and height are not read)"));
        return;
    }
    const QString viewBox = attr(svg, "viewBox");
    const QStringList parts = SourceNormaliser::viewBoxParts(viewBox);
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
    // Read from the viewBox itself: a text the renderer rejects has no rectangle at all.
    const QSizeF size = SourceNormaliser::viewBoxSize(viewBox);
    const auto number = [](double value) { return QString::number(value, 'g', 10); };
    if (SourceNormaliser::outOfRange(size))
        add(svg, QStringLiteral("unusable-viewbox"),
            QStringLiteral("the viewBox size %1 x %2 is not finite or is above %3, which Qt's renderer cannot "
                           "draw: the document rectangle is empty and nothing is drawn")
                .arg(number(size.width()), number(size.height()), number(SourceNormaliser::MaxViewBoxSide)));
    else if (size.isEmpty())
        add(svg, QStringLiteral("empty-viewbox"), QStringLiteral("the viewBox has no area: nothing is drawn"));
}

void DocumentRules::checkPrefixes()
{
    for (const XmlCheck::UndeclaredPrefix &undeclared : XmlCheck::undeclaredPrefixes(m_author)) {
        QString message = QStringLiteral("the prefix %1 of %2 is not declared: the library reads the name as "
                                         "written, but web browsers refuse the whole document")
                              .arg(undeclared.prefix, undeclared.name);
        if (undeclared.prefix == QLatin1String("xlink"))
            message += QStringLiteral(" (declare xmlns:xlink=\"http://www.w3.org/1999/xlink\" on the svg element)");
        add(undeclared.element, QStringLiteral("undeclared-prefix"), message);
    }
}

void DocumentRules::checkUnplayedElements()
{
    for (const QDomElement &element : elementsOf(m_author, SvgNames::AnimateMotionTag))
        add(element, QStringLiteral("animate-motion"),
            QStringLiteral("<animateMotion> is not played: neither the library nor Qt's renderer moves along paths"));
    for (const QDomElement &element : elementsOf(m_author, SvgNames::SetTag))
        add(element, QStringLiteral("set-element"),
            QStringLiteral("<set> is not played: use <animate> with calcMode=\"discrete\" or a single value"));
}

void DocumentRules::checkUndrawnConstructs()
{
    const struct {
        const char *tag;
        const char *what;
    } undrawn[] = {{"mask", "masks"}, {"pattern", "pattern fills"}, {"marker", "markers"}, {"filter", "filters"}};
    for (const auto &construct : undrawn) {
        for (const QDomElement &element : elementsOf(m_author, QString::fromLatin1(construct.tag)))
            add(element, QStringLiteral("not-drawn"),
                QStringLiteral("<%1> is not drawn: Qt's renderer has no %2, so what refers to it is drawn without it")
                    .arg(QLatin1String(construct.tag), QLatin1String(construct.what)));
    }
}

void DocumentRules::checkAnimateAttributes(const QDomElement &animate)
{
    if (!animate.hasAttribute(SvgNames::AttributeNameAttribute)) {
        add(animate, QStringLiteral("no-attribute-name"), QStringLiteral("<animate> without attributeName is skipped"));
        return;
    }
    // The rest describes how the default model reads the SMIL attributes; the
    // browser model reads them all.
    if (m_browser)
        return;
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

    // calcMode, keySplines and keyTimes: one warning for what the pace is read as.
    const QString calcMode = attr(animate, "calcMode");
    if (calcMode == QLatin1String("spline"))
        add(animate, QStringLiteral("calc-mode"),
            QStringLiteral("calcMode=\"spline\" is read as linear: keySplines are not read"));
    else if (calcMode == QLatin1String("paced"))
        add(animate, QStringLiteral("calc-mode"),
            QStringLiteral("calcMode=\"paced\" is read as linear: the keys are spread evenly over the duration"));
    else if (animate.hasAttribute(QStringLiteral("keySplines")))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("keySplines is not read: the pace between keys is linear"));
    if (animate.hasAttribute(QStringLiteral("keyTimes")) && calcMode != QLatin1String("paced")
        && !evenlySpaced(attr(animate, "keyTimes"), keyTexts(animate).size()))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("keyTimes is not read: the keys are spread evenly over the duration"));

    const QString dur = attr(animate, "dur");
    if (dur.trimmed().isEmpty())
        add(animate, QStringLiteral("no-dur"),
            QStringLiteral("no dur: the animation ends when it begins and never plays"));
    else if (ClockValue::isReadable(dur) && ClockValue::parse(dur) < 0)
        add(animate, QStringLiteral("negative-dur"),
            QStringLiteral("dur \"%1\" is negative: the animation ends before it begins and never plays (a "
                           "browser ignores the animation)")
                .arg(dur.trimmed()));
    else if (!ClockValue::isReadable(dur))
        add(animate, QStringLiteral("clock-value"),
            QStringLiteral("dur \"%1\" is not read (only numbers with ms or s); it reads as 0 and the animation "
                           "never plays")
                .arg(dur));

    // The engine reads a count of digits only (QString::toInt); anything else repeats indefinitely.
    const QString repeatCount = attr(animate, "repeatCount").trimmed();
    bool isInteger = false;
    repeatCount.toInt(&isInteger, 10);
    bool isNumber = false;
    const double count = repeatCount.toDouble(&isNumber);
    if (!repeatCount.isEmpty() && !isInteger && repeatCount != QLatin1String("indefinite")) {
        const bool whole = isNumber && std::isfinite(count) && count == std::floor(count);
        add(animate, QStringLiteral("repeat-count"),
            whole ? QStringLiteral("repeatCount=\"%1\" is read as indefinite: the count is read from digits only "
                                   "(write %2)")
                        .arg(repeatCount, QString::number(count, 'f', 0))
                  : QStringLiteral("repeatCount=\"%1\" is not a whole number and is read as indefinite")
                        .arg(repeatCount));
    }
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

void DocumentRules::checkKeys(const QDomElement &animate, const QString &kind)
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

void DocumentRules::checkBegin(const QDomElement &element, const QDomElement &received)
{
    const QString begin = attr(element, "begin").trimmed();
    if (begin.isEmpty())
        return;
    const QString tag = element.tagName();
    // What the library really does with the text: the begin it wrote back on
    // load (references resolved), read as the engine reads it.
    const int resolved = ClockValue::parse(attr(received, "begin"));

    // A reference (id.begin or id.end with an optional offset), as the
    // library reads it when it resolves begins.
    const auto timing = ConditionalTiming::readNodeTiming(element);
    const QString refId = timing->refId;
    const int at = refId.size();
    const int length = timing->refToBegin ? 6 : 4;
    if (begin.contains(QLatin1Char(';'))) {
        const bool reference = !refId.isEmpty() && (tag == AnimateTag || m_hasAnimate);
        add(element, QStringLiteral("begin-list"),
            QStringLiteral("begin lists (\"%1\") are not read: the whole text is read as one value, %2, so the "
                           "animation begins at %3 ms")
                .arg(begin,
                     reference ? QStringLiteral("a reference to \"%1\", an id that no animation has, which reads as "
                                                "an element that begins and ends at 0")
                                     .arg(refId)
                               : QStringLiteral("which is not a clock value the library reads"))
                .arg(resolved));
        return;
    }
    if (!refId.isEmpty()) {
        if (tag != AnimateTag && !m_hasAnimate) {
            add(element, QStringLiteral("unresolved-reference"),
                QStringLiteral("begin \"%1\" is not resolved: references are resolved only in documents with an "
                               "<animate> element, and Qt's renderer does not resolve them")
                    .arg(begin));
            return;
        }
        const QString rest = begin.mid(at + length).trimmed();
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('+')) && !rest.startsWith(QLatin1Char('-')))
            add(element, QStringLiteral("begin-form"),
                QStringLiteral("begin \"%1\" is read as %2%3 with no offset (\"%4\" is not an offset): %5 ms")
                    .arg(begin, refId, begin.mid(at, length), rest)
                    .arg(resolved));
        else if (!rest.isEmpty() && !ClockValue::isReadable(rest.mid(1)))
            add(element, QStringLiteral("clock-value"),
                QStringLiteral("the offset in begin \"%1\" is not a clock value the library reads; it reads as 0, "
                               "so the animation begins at %2 ms")
                    .arg(begin)
                    .arg(resolved));
        if (!m_timedIds.contains(refId)) {
            const bool elsewhere = m_ids.contains(refId);
            add(element, QStringLiteral("unresolved-reference"),
                QStringLiteral("begin \"%1\" refers to %2; it resolves as if that began and ended at 0: %3 ms")
                    .arg(begin,
                         elsewhere ? QStringLiteral("\"%1\", which is not an animate, animateColor or "
                                                    "animateTransform element")
                                         .arg(refId)
                                   : QStringLiteral("no element with id \"%1\"").arg(refId))
                    .arg(resolved));
        }
        return;
    }
    if (!ClockValue::isReadable(begin)) {
        const bool event = begin.at(0).isLetter() || begin.startsWith(QLatin1Char('.'));
        add(element, event ? QStringLiteral("event-begin") : QStringLiteral("clock-value"),
            event ? QStringLiteral("begin \"%1\" is an event or a form the library does not read; the animation "
                                   "begins at %2 ms")
                        .arg(begin)
                        .arg(resolved)
                  : QStringLiteral("begin \"%1\" is not read (only numbers with ms or s; no colons, h or min); it "
                                   "reads as 0")
                        .arg(begin));
    }
}

void DocumentRules::checkReferenceCycles()
{
    if (!m_hasAnimate)
        return;
    // id -> the id its begin refers to, for the elements that references can
    // name. Each id refers to at most one other, so the references form
    // chains that end, or run into a cycle: one walk over every id, each
    // visited once, finds every cycle (linear in the number of animations).
    QHash<QString, QString> refersTo;
    for (auto it = m_timedIds.cbegin(); it != m_timedIds.cend(); ++it) {
        if (const QString refId = ConditionalTiming::readNodeTiming(it.value())->refId; !refId.isEmpty())
            refersTo.insert(it.key(), refId);
    }
    enum State : unsigned char { OnPath = 1, Done = 2 };
    QHash<QString, unsigned char> state;
    QStringList ids = refersTo.keys();
    ids.sort();
    for (const QString &start : qAsConst(ids)) {
        if (state.contains(start))
            continue;
        // The walk from start, with each member's place on it.
        QStringList path;
        QHash<QString, int> place;
        QString next = start;
        while (!next.isEmpty() && refersTo.contains(next) && !state.contains(next)) {
            state.insert(next, OnPath);
            place.insert(next, path.size());
            path.append(next);
            next = refersTo.value(next);
        }
        // A cycle when the walk came back to itself; it is reported from the
        // member where this walk, the first in sort order to reach it, met it.
        if (state.value(next) == OnPath) {
            const QStringList cycle = path.mid(place.value(next));
            add(m_timedIds.value(cycle.constFirst()), QStringLiteral("reference-cycle"),
                QStringLiteral("begin references form a cycle (%1 -> %2); the begins they receive are arbitrary")
                    .arg(cycle.join(QLatin1String(" -> ")), cycle.constFirst()));
        }
        for (const QString &id : qAsConst(path))
            state.insert(id, Done);
    }
}

void DocumentRules::checkAnimatesNothing()
{
    const SvgDocument::AttributeList &attributes = m_document.attributes();
    for (int i = 0; i < attributes.size() && i < m_animations.size(); ++i) {
        const Animation &animation = m_animations.at(i);
        const bool listKind = animation.kind == QLatin1String("number list")
            || animation.kind == QLatin1String("adjustable point");
        if (!listKind || animation.end <= animation.begin)
            continue;
        if (attributes.at(i)->valueAt(animation.begin).isEmpty())
            add(animation.line, animation.column, QStringLiteral("float-list-shape"),
                QStringLiteral("the keys of %1 on %2 do not share one shape (the same numbers in the same places%3), "
                               "so this animation animates nothing")
                    .arg(animation.attributeName, animation.element,
                         animation.kind == QLatin1String("adjustable point")
                             ? QStringLiteral(", after point references are replaced")
                             : QString()));
    }
}

void DocumentRules::checkColours()
{
    // Occurrences that normalisation rewrote are gone from the document's
    // bytes; what is left there reaches the renderer as an invalid colour.
    static const QRegularExpression rgba(QStringLiteral("rgba\\s*\\(([^)]*)\\)"));
    QString normalised = QString::fromUtf8(m_document.source());
    QRegularExpressionMatchIterator it = rgba.globalMatch(m_text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const SourcePositions::Position at = m_positions.atOffset(match.capturedStart());
        const int left = normalised.indexOf(match.captured(0));
        if (left >= 0) {
            normalised.remove(left, match.capturedLength());
            add(at.line, at.column, QStringLiteral("rgba-not-normalised"),
                QStringLiteral("%1 is not rewritten (only a whole double-quoted attribute value with four parts "
                               "is, and a malformed one stops the rewriting); Qt's renderer does not read rgba")
                    .arg(match.captured(0)));
            continue;
        }
        const QStringList parts = match.captured(1).split(QLatin1Char(','));
        if (parts.size() == 4 && parts.at(3).trimmed().toDouble() != 1.0)
            add(at.line, at.column, QStringLiteral("rgba-alpha"),
                QStringLiteral("%1 is rewritten as an opaque colour: its alpha %2 is dropped (use an opacity "
                               "attribute)")
                    .arg(match.captured(0), parts.at(3).trimmed()));
    }
}

void DocumentRules::checkClipPaths()
{
    const QVector<QDomElement> clipPaths = elementsOf(m_author, SvgNames::ClipPathTag);
    if (clipPaths.isEmpty())
        return;
    add(clipPaths.constFirst(), QStringLiteral("clip-eraser"),
        QStringLiteral("clipPath content is drawn as an eraser over the whole picture (nothing shows where its "
                       "shapes paint) and clip-path references are not read; a browser shows the clipped element "
                       "only inside the clip"));
}

void DocumentRules::checkPoints()
{
    // The points whose references the library replaces: the ones it collected.
    QSet<QString> complete;
    const QDomElement root = m_document.dom().documentElement();
    for (const auto &point : m_document.adjustablePoints())
        complete.insert(point->node(root).toElement().attribute(SvgNames::IdAttribute));
    for (const QDomElement &point : elementsOf(m_author, AdjustablePointTag)) {
        const QString id = attr(point, "id");
        QStringList missing;
        for (const char *name : {"id", "posX", "posY"}) {
            if (attr(point, name).isEmpty())
                missing.append(QString::fromLatin1(name));
        }
        if (!missing.isEmpty())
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

    // References live in attribute values (geometry and animation keys). At
    // each ".posX" / ".posY" the library replaces the longest complete point
    // id that ends right before it ("Lp1.posX" with point p1 is p1's x), so a
    // reference stays as text only when no complete point id ends there.
    static const QRegularExpression reference(QStringLiteral("([\\w:.\\-]*)\\.pos[XY]"));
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
                const QtCompat::StringRef before = QtCompat::midRef(value, 0, match.capturedEnd(1));
                const bool replaced = std::any_of(complete.cbegin(), complete.cend(),
                                                  [&before](const QString &id) { return before.endsWith(id); });
                if (!replaced)
                    add(element, QStringLiteral("unknown-point"),
                        QStringLiteral("\"%1\" in %2 refers to no complete adjustablePoint and stays as text")
                            .arg(match.captured(0), attributes.item(i).nodeName()));
            }
        }
    }
}

void DocumentRules::checkConclusion()
{
    int count = 0;
    for (const QString &tag : {AnimateTag, SvgNames::AnimateMotionTag, AnimateColorTag, AnimateTransformTag}) {
        const QVector<QDomElement> library = elementsOf(m_document.dom(), tag);
        const QVector<QDomElement> author = elementsOf(m_author, tag);
        for (int i = 0; i < library.size() && i < author.size(); ++i) {
            if (attr(library.at(i), "id") != QLatin1String("CONCLUSION"))
                continue;
            ++count;
            const int begin = ClockValue::parse(attr(library.at(i), "begin"));
            if (begin <= 0)
                add(author.at(i), QStringLiteral("conclusion-begin"),
                    QStringLiteral("the CONCLUSION animation begins at %1 ms, so it is passed over (it needs a "
                                   "positive begin)")
                        .arg(begin));
        }
    }
    if (count > 1)
        add(0, 0, QStringLiteral("conclusion-several"),
            QStringLiteral("%1 animations have the id CONCLUSION: the first with a positive begin decides, "
                           "animate elements first")
                .arg(count));
    if (m_document.conclusionDuration() < 0)
        add(0, 0, QStringLiteral("conclusion-late"),
            QStringLiteral("the CONCLUSION animation begins after the end of the animation (%1 ms), so the "
                           "conclusion's length is negative")
                .arg(m_document.duration()));
}

void DocumentRules::checkBrowserTimes()
{
    QVector<QDomElement> animations;
    QSet<QString> timedIds; // the ids a syncbase can name: any animation element's
    for (const QString &tag : AnimationTags) {
        for (const QDomElement &element : elementsOf(m_author, tag)) {
            animations.append(element);
            if (element.hasAttribute(SvgNames::IdAttribute))
                timedIds.insert(attr(element, "id"));
        }
    }
    for (const QDomElement &element : qAsConst(animations)) {
        for (const char *name : {"begin", "end"}) {
            const bool isBegin = qstrcmp(name, "begin") == 0;
            const QStringList entries = attr(element, name).split(QLatin1Char(';'));
            // Only the first entries are looked at: a list longer than any
            // author writes is not walked to its end.
            const int count = std::min(static_cast<int>(entries.size()), 64);
            int written = 0;
            int silent = 0;
            QStringList found;
            for (int i = 0; i < count; ++i) {
                const QString entry = entries.at(i).trimmed();
                if (entry.isEmpty())
                    continue;
                ++written;
                // As the message quotes it: a hostile value is not copied whole.
                const QString quoted = entry.size() > 40 ? entry.left(37) + QStringLiteral("...") : entry;
                QString what;
                QString syncbase;
                switch (classifyEntry(entry, &syncbase)) {
                case TimeEntry::Fires:
                    break;
                case TimeEntry::Syncbase:
                    if (!timedIds.contains(syncbase))
                        what = QStringLiteral("\"%1\" names no animation element").arg(quoted);
                    break;
                case TimeEntry::Event:
                    what = QStringLiteral("\"%1\" is an event").arg(quoted);
                    break;
                case TimeEntry::AccessKey:
                    what = QStringLiteral("\"%1\" waits for a key").arg(quoted);
                    break;
                case TimeEntry::Wallclock:
                    what = QStringLiteral("\"%1\" is a wall-clock time").arg(quoted);
                    break;
                case TimeEntry::Unread:
                    what = QStringLiteral("\"%1\" is not a time value").arg(quoted);
                    break;
                }
                if (!what.isEmpty()) {
                    ++silent;
                    found << what;
                }
            }
            if (found.isEmpty())
                continue;
            const bool others = silent < written || count < entries.size();
            QString outcome = QStringLiteral("the other values still count");
            if (!others)
                outcome = isBegin ? QStringLiteral("the animation never begins")
                                  : QStringLiteral("the animation ends as if it had no end");
            constexpr int Quoted = 8;
            const QString listed = found.size() > Quoted
                ? QStringList(found.mid(0, Quoted)).join(QLatin1String(", ")) + QStringLiteral(", ...")
                : found.join(QLatin1String(", "));
            add(element, QStringLiteral("never-fires"),
                QStringLiteral("%1 %2: the browser model never fires %3; %4")
                    .arg(QLatin1String(name), listed,
                         found.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), outcome));
        }
        if (attr(element, "id") == QLatin1String("CONCLUSION"))
            add(element, QStringLiteral("conclusion-ignored"),
                QStringLiteral("the id CONCLUSION has no meaning in the browser model: the animation plays as any "
                               "other, and no playback length times it"));
    }
}

void DocumentRules::suggestBrowserTiming()
{
    // What the default model reads differently from browsers, where browsers'
    // SMIL timing is the likely intent of the author.
    QStringList seen;
    const auto note = [&seen](const QString &what) {
        if (!seen.contains(what))
            seen << what;
    };
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        const QString tag = element.tagName();
        if (!AnimationTags.contains(tag))
            continue;
        if (tag == QLatin1String("set") || tag == QLatin1String("animateMotion"))
            note(QStringLiteral("<%1>").arg(tag));
        if (attr(element, "begin").contains(QLatin1Char(';')))
            note(QStringLiteral("begin lists"));
        const QString calcMode = attr(element, "calcMode");
        if (element.hasAttribute(QStringLiteral("keySplines")) || calcMode == QLatin1String("spline")
            || calcMode == QLatin1String("paced"))
            note(QStringLiteral("keySplines or calcMode"));
        if (element.hasAttribute(QStringLiteral("keyTimes"))
            && !evenlySpaced(attr(element, "keyTimes"), keyTexts(element).size()))
            note(QStringLiteral("keyTimes"));
        const QString repeatCount = attr(element, "repeatCount").trimmed();
        if (tag == AnimateTag && !repeatCount.isEmpty() && repeatCount != QLatin1String("1")
            && attr(element, "fill") != QLatin1String("freeze"))
            note(QStringLiteral("repeats without fill=\"freeze\""));
        if (tag == AnimateTransformTag && attr(element, "values").split(QLatin1Char(';'), Qt::SkipEmptyParts).size() > 2)
            note(QStringLiteral("animateTransform with more than two values"));
    }
    if (!seen.isEmpty())
        add(0, 0, QStringLiteral("browser-timing-suggested"),
            QStringLiteral("this file is written for browsers' SMIL timing (%1): --timing browser plays it as "
                           "they do")
                .arg(seen.join(QLatin1String(", "))));
}

void DocumentRules::checkStyleProperties()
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
                    .arg(it.next().captured(1), describe(element)));
    }
}
