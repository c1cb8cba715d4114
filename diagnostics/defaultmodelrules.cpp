/*
 * Finds what the default timing model reads differently from a browser, and words each case as
 * what the library will do with it. The constructor indexes the ids of the author's DOM once, and
 * the check methods then read that index, the author's elements and, for resolved begins, the DOM
 * of the loaded document. The checks share no other state and change none of it, so they can run
 * in any order. Findings point at the author's elements, since those are the ones that have a
 * place in the text.
 */
#include "diagnostics/defaultmodelrules.h"

#include "diagnostics/authorelements.h"
#include "diagnostics/findinglist.h"
#include "document/clockvalue.h"
#include "document/conditionaltiming.h"
#include "document/svgdocument.h"
#include "dom/svgnames.h"

#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

using namespace AuthorElements;
using SvgNames::AnimateTag;
using SvgNames::AnimateColorTag;
using SvgNames::AnimateTransformTag;

namespace {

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

// keyTimes that place \a keyCount keys evenly from 0 to 1 (what the engine
// does without them), within a rounding of the written decimals.
bool evenlySpaced(const QString &keyTimes, int keyCount)
{
    // The number of times must equal the number of keys, and two keys are the least that can be
    // spaced, which also keeps the division below from dividing by zero. With four keys the
    // expected times are 0, 1/3, 2/3 and 1: "0;0.333;0.667;1" is within 0.001 of them and passes,
    // "0;0.33;0.67;1" is off by 0.0033 and does not.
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

} // namespace

// Holds references to its three arguments and copies only whether the document has an animation,
// so that flag is fixed at construction.
DefaultModelRules::DefaultModelRules(const QDomDocument &author, const SvgDocument &document, FindingList &findings)
    : m_author(author)
    , m_document(document)
    , m_findings(findings)
    , m_hasAnimate(document.hasAnimation())
{
    // m_ids takes the ids of all elements, not only animations, so that checkBegin() can tell a
    // reference to the wrong kind of element from a reference to nothing.
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        if (element.hasAttribute(SvgNames::IdAttribute))
            m_ids.insert(element.attribute(SvgNames::IdAttribute));
    }
    // The first element to claim an id keeps it. Because the outer loop goes by tag, an <animate>
    // wins over an <animateTransform> with the same id even when it comes later in the text.
    for (const QString &tag : TimedTags) {
        for (const QDomElement &element : elementsOf(m_author, tag)) {
            const QString id = attr(element, "id");
            if (!id.isEmpty() && !m_timedIds.contains(id))
                m_timedIds.insert(id, element);
        }
    }
}

// Adds one finding per element, so a document with three <set> elements gets three. The caller
// asks for this only when animations are not timed as SMIL.
void DefaultModelRules::checkUnplayedElements()
{
    for (const QDomElement &element : elementsOf(m_author, SvgNames::AnimateMotionTag))
        add(element, QStringLiteral("animate-motion"),
            QStringLiteral("<animateMotion> is not played: neither the library nor Qt's renderer moves along paths"));
    for (const QDomElement &element : elementsOf(m_author, SvgNames::SetTag))
        add(element, QStringLiteral("set-element"),
            QStringLiteral("<set> is not played: use <animate> with calcMode=\"discrete\" or a single value"));
}

// Goes through the attributes group by group, and the groups are independent: one element can
// collect several findings. Within the pace group and the dur group the branches exclude each
// other, so that one cause is not reported twice.
void DefaultModelRules::checkAnimateAttributes(const QDomElement &animate)
{
    // Presence alone counts here, even with an empty value, since none of these attributes is read
    // whatever it holds.
    for (const auto &unread : UnreadAttributes) {
        if (animate.hasAttribute(unread.first))
            add(animate, QStringLiteral("smil-unread-attribute"),
                QStringLiteral("%1 is not read: %2").arg(unread.first, unread.second));
    }
    // "replace" for additive, and "none" for accumulate below, are the SMIL defaults and describe
    // what the engine does anyway, so writing them out is no finding.
    if (const QString additive = attr(animate, "additive"); !additive.isEmpty() && additive != QLatin1String("replace"))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("additive=\"%1\" is not read: the value replaces the attribute").arg(additive));
    if (const QString accumulate = attr(animate, "accumulate");
        !accumulate.isEmpty() && accumulate != QLatin1String("none"))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("accumulate=\"%1\" is not read: repeats start again from the first key").arg(accumulate));

    // calcMode, keySplines and keyTimes: one warning for what the pace is read as.
    const QString calcMode = attr(animate, "calcMode");
    // The calcMode branches come first because their messages already cover the pace: with
    // calcMode="spline" a keySplines attribute gets no second finding, and it is named alone only
    // under other modes.
    if (calcMode == QLatin1String("spline"))
        add(animate, QStringLiteral("calc-mode"),
            QStringLiteral("calcMode=\"spline\" is read as linear: keySplines are not read"));
    else if (calcMode == QLatin1String("paced"))
        add(animate, QStringLiteral("calc-mode"),
            QStringLiteral("calcMode=\"paced\" is read as linear: the keys are spread evenly over the duration"));
    else if (animate.hasAttribute(QStringLiteral("keySplines")))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("keySplines is not read: the pace between keys is linear"));
    // paced is left out because its own message already says that the keys are spread evenly.
    // Evenly spaced keyTimes are left out because ignoring them changes nothing.
    if (animate.hasAttribute(QStringLiteral("keyTimes")) && calcMode != QLatin1String("paced")
        && !evenlySpaced(attr(animate, "keyTimes"), keyTexts(animate).size()))
        add(animate, QStringLiteral("smil-unread-attribute"),
            QStringLiteral("keyTimes is not read: the keys are spread evenly over the duration"));

    // The order matters: a missing or blank dur is named first, then one that is readable but
    // negative, and only then one that cannot be read. A readable dur of 0 gets no finding here.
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
    // Independent of the check above: "3.0" without a freeze gets both findings, as both the count
    // and the fill have to change.
    if (!repeatCount.isEmpty() && repeatCount != QLatin1String("1") && attr(animate, "fill") != QLatin1String("freeze"))
        add(animate, QStringLiteral("repeat-without-freeze"),
            QStringLiteral("repeatCount acts only with fill=\"freeze\": without it the animation plays once"));

    // A non-empty values takes the place of from and to, so a missing from matters only without
    // it. The test is for the presence of from: from="" does not count as missing.
    if (attr(animate, "values").isEmpty() && !animate.hasAttribute(QStringLiteral("from"))
        && animate.hasAttribute(QStringLiteral("to")))
        add(animate, QStringLiteral("to-animation"),
            QStringLiteral("no from: the first key is empty, so the animation does not start from the attribute's "
                           "current value (a colour starts from black; a number switches from empty text to the "
                           "to value)"));
    // Splitting an empty string still gives one empty part, so values must be tested for being
    // empty first, or an animate without values would be reported. "0;1;" splits into "0", "1" and
    // "", and the last one sets this off.
    const QString values = attr(animate, "values");
    const QStringList keys = values.split(QLatin1Char(';'));
    if (!values.isEmpty()
        && std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) { return key.trimmed().isEmpty(); }))
        add(animate, QStringLiteral("empty-key"),
            QStringLiteral("values has an empty key (\";;\" or a \";\" at the end), which is read as a key of its "
                           "own"));
}

// Decides what kind of text begin is and stops at the first kind that fits: a list, then a
// reference, then a single value. element supplies the author's text and the place of the finding,
// received the begin after loading, from which the milliseconds in the messages are taken.
void DefaultModelRules::checkBegin(const QDomElement &element, const QDomElement &received)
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
    // The id is taken to stand at the start of the trimmed text, so its size is also where the
    // suffix begins; ".begin" has 6 characters and ".end" has 4. For "spin.end+1s" with refId
    // "spin", at is 4, length is 4 and what follows is "+1s".
    const QString refId = timing->refId;
    const int at = refId.size();
    const int length = timing->refToBegin ? 6 : 4;
    // Lists are handled before references because the whole text, semicolons included, is read as
    // one value. The message calls it a reference only if references are resolved for this element
    // at all, the same condition that is tested for single references below.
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
        // Stops here because nothing is resolved, so messages about the offset or the id would
        // describe a resolution that does not take place.
        if (tag != AnimateTag && !m_hasAnimate) {
            add(element, QStringLiteral("unresolved-reference"),
                QStringLiteral("begin \"%1\" is not resolved: references are resolved only in documents with an "
                               "<animate> element, and Qt's renderer does not resolve them")
                    .arg(begin));
            return;
        }
        // An offset must start with a sign, and the clock value is what follows it: "+1s" is
        // tested as "1s". Text without a sign is dropped whole, which is a different finding from
        // a signed offset that cannot be read.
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
        // Not an alternative to the offset checks: a begin with both an unreadable offset and an
        // unknown id gets a finding for each.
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
    // Only texts that name no reference get here. begin is not empty at this point, so reading its
    // first character is valid. A letter or a dot in front makes it an event form, as in "click";
    // anything else, such as "0:01", is taken for a clock value in a notation that is not read.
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

// Follows the begin references between the animations in m_timedIds and adds one finding per
// cycle, placed at the member where the walk entered it.
void DefaultModelRules::checkReferenceCycles()
{
    // Without an animation in the document the references are not resolved, so a cycle has no
    // effect to report.
    if (!m_hasAnimate)
        return;
    // id -> the id its begin refers to, for the elements that references can
    // name. Each id refers to at most one other, so the references form
    // chains that end, or run into a cycle: one walk over every id, each
    // visited once, finds every cycle (linear in the number of animations).
    QHash<QString, QString> refersTo;
    // Only animations whose begin is a reference become keys, so a chain ends at the first id that
    // is not a key: an animation with a plain begin, or an id that no timed element has.
    for (auto it = m_timedIds.cbegin(); it != m_timedIds.cend(); ++it) {
        if (const QString refId = ConditionalTiming::readNodeTiming(it.value())->refId; !refId.isEmpty())
            refersTo.insert(it.key(), refId);
    }
    // OnPath marks members of the walk in progress, Done those of finished walks. The values start
    // at 1 because QHash::value() gives 0 for an id that was never visited, which must equal
    // neither.
    enum State : unsigned char { OnPath = 1, Done = 2 };
    QHash<QString, unsigned char> state;
    QStringList ids = refersTo.keys();
    // QHash gives its keys in no fixed order; sorting makes the reported member the same from run
    // to run.
    ids.sort();
    for (const QString &start : qAsConst(ids)) {
        if (state.contains(start))
            continue;
        // The walk from start, with each member's place on it.
        QStringList path;
        QHash<QString, int> place;
        QString next = start;
        // The walk stops at an id that refers to nothing or at one already visited. Since each
        // step marks its id, the loop ends after at most as many steps as there are references.
        while (!next.isEmpty() && refersTo.contains(next) && !state.contains(next)) {
            state.insert(next, OnPath);
            place.insert(next, path.size());
            path.append(next);
            next = refersTo.value(next);
        }
        // A cycle when the walk came back to itself; it is reported from the
        // member where this walk, the first in sort order to reach it, met it.
        if (state.value(next) == OnPath) {
            // The part of the path before the meeting point only leads into the cycle and is cut
            // off. With a -> b, b -> c and c -> b, the walk from a gives the path a, b, c and
            // comes back to b at place 1, so the message reads "b -> c -> b".
            const QStringList cycle = path.mid(place.value(next));
            add(m_timedIds.value(cycle.constFirst()), QStringLiteral("reference-cycle"),
                QStringLiteral("begin references form a cycle (%1 -> %2); the begins they receive are arbitrary")
                    .arg(cycle.join(QLatin1String(" -> ")), cycle.constFirst()));
        }
        // Members must not stay OnPath: a later walk that runs into them would otherwise take an
        // old path for a cycle of its own.
        for (const QString &id : qAsConst(path))
            state.insert(id, Done);
    }
}

// One finding at the first clipPath stands for all of them, as the message describes an effect on
// the whole picture.
void DefaultModelRules::checkClipPaths()
{
    const QVector<QDomElement> clipPaths = elementsOf(m_author, SvgNames::ClipPathTag);
    if (clipPaths.isEmpty())
        return;
    add(clipPaths.constFirst(), QStringLiteral("clip-eraser"),
        QStringLiteral("clipPath content is drawn as an eraser over the whole picture (nothing shows where its "
                       "shapes paint) and clip-path references are not read; a browser shows the clipped element "
                       "only inside the clip"));
}

// Looks at the CONCLUSION animations one by one for a begin that rules them out, then at the
// document as a whole for several of them and for a negative conclusion length.
void DefaultModelRules::checkConclusion()
{
    int count = 0;
    for (const QString &tag : {AnimateTag, SvgNames::AnimateMotionTag, AnimateColorTag, AnimateTransformTag}) {
        // The two DOMs are paired by index within a tag: the library's has the resolved begin, the
        // author's has the position to report. The loop stops at the shorter list, so a difference
        // in length cannot index past an end.
        const QVector<QDomElement> library = elementsOf(m_document.dom(), tag);
        const QVector<QDomElement> author = elementsOf(m_author, tag);
        for (int i = 0; i < library.size() && i < author.size(); ++i) {
            if (attr(library.at(i), "id") != QLatin1String("CONCLUSION"))
                continue;
            // Counted before the begin is tested, so animations that are passed over still add to
            // the total in the message below.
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

// Collects the kinds of browser-only constructs in the document and names them in a single finding
// without a position. It repeats some conditions of the other checks on purpose of one summary, so
// a change to those conditions belongs in both places.
void DefaultModelRules::suggestBrowserTiming()
{
    // What the default model reads differently from browsers, where browsers'
    // SMIL timing is the likely intent of the author.
    QStringList seen;
    // Keeps a kind once, in the order of first appearance, so twenty <set> elements still give one
    // "<set>" in the message.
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
        // Limited to <animate>, unlike the list and pace tests above, which apply to the other
        // animation elements too.
        const QString repeatCount = attr(element, "repeatCount").trimmed();
        if (tag == AnimateTag && !repeatCount.isEmpty() && repeatCount != QLatin1String("1")
            && attr(element, "fill") != QLatin1String("freeze"))
            note(QStringLiteral("repeats without fill=\"freeze\""));
        // Empty parts are skipped, so a semicolon at the end adds no value: "0;90;" counts as two
        // and is passed over, "0;90;180" counts as three and is noted.
        if (tag == AnimateTransformTag && attr(element, "values").split(QLatin1Char(';'), Qt::SkipEmptyParts).size() > 2)
            note(QStringLiteral("animateTransform with more than two values"));
    }
    if (!seen.isEmpty())
        add(0, 0, QStringLiteral("browser-timing-suggested"),
            QStringLiteral("this file is written for browsers' SMIL timing (%1): --timing browser plays it as "
                           "they do")
                .arg(seen.join(QLatin1String(", "))));
}
