/*
 * Reports begin and end entries that never fire under the browser model, and animations whose id
 * is CONCLUSION. check() first gathers the animation elements and their ids, then splits the two
 * lists of each element, has classifyEntry() sort the entries by what TimingParser makes of them,
 * and joins the silent ones into one finding per list. The ids must be complete before the first
 * entry is judged, because a syncbase may name an element that is gathered later. Nothing is kept
 * between calls; the results go only into the FindingList.
 */
#include "diagnostics/browsertimerules.h"

#include "diagnostics/authorelements.h"
#include "diagnostics/findinglist.h"
#include "timing/timingparser.h"

#include <QSet>

#include <algorithm>

using namespace AuthorElements;

namespace {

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
    // A failed parse returns before condition is read and leaves syncbase untouched, so the
    // caller's string stays empty for anything but a syncbase entry.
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
    // The switch has no default, so a compiler can warn when a Kind is added without a case; such
    // a kind would end up here and be reported as no time value.
    return TimeEntry::Unread;
}

} // namespace

void BrowserTimeRules::check(const QDomDocument &author, FindingList &findings)
{
    QVector<QDomElement> animations;
    QSet<QString> timedIds; // the ids a syncbase can name: any animation element's
    // Elements are gathered tag by tag in the order of AnimationTags, so findings are added in
    // that order and not in document order.
    for (const QString &tag : AnimationTags) {
        for (const QDomElement &element : elementsOf(author, tag)) {
            animations.append(element);
            if (element.hasAttribute(SvgNames::IdAttribute))
                timedIds.insert(attr(element, "id"));
        }
    }
    for (const QDomElement &element : qAsConst(animations)) {
        for (const char *name : {"begin", "end"}) {
            const bool isBegin = qstrcmp(name, "begin") == 0;
            // Splitting keeps empty parts: "click;" gives the entries "click" and "", and the
            // second is skipped below without counting as written.
            const QStringList entries = attr(element, name).split(QLatin1Char(';'));
            // Only the first entries are looked at: a list longer than any
            // author writes is not walked to its end.
            const int count = std::min(static_cast<int>(entries.size()), 64);
            // written counts the examined entries that have text, silent those of them that never
            // fire; comparing the two tells whether something in the list can still act.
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
                // The parser judges only the form of the reference; whether its id belongs to an
                // animation is decided here.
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
            // Entries past the first 64 were not examined, so they count as possible others and
            // the message does not claim that the animation never begins. "0s;click" has written 2
            // and silent 1, so others remain; "click;" has 1 and 1, so none do.
            const bool others = silent < written || count < entries.size();
            QString outcome = QStringLiteral("the other values still count");
            if (!others)
                outcome = isBegin ? QStringLiteral("the animation never begins")
                                  : QStringLiteral("the animation ends as if it had no end");
            // At most eight entries are quoted, followed by "..." when there are more, so that 64
            // silent entries do not fill the message.
            constexpr int Quoted = 8;
            const QString listed = found.size() > Quoted
                ? QStringList(found.mid(0, Quoted)).join(QLatin1String(", ")) + QStringLiteral(", ...")
                : found.join(QLatin1String(", "));
            findings.add(element, QStringLiteral("never-fires"),
                         QStringLiteral("%1 %2: the browser model never fires %3; %4")
                             .arg(QLatin1String(name), listed,
                                  found.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), outcome));
        }
        if (attr(element, "id") == QLatin1String("CONCLUSION"))
            findings.add(element, QStringLiteral("conclusion-ignored"),
                         QStringLiteral("the id CONCLUSION has no meaning in the browser model: the animation plays "
                                        "as any other, and no playback length times it"));
    }
}
