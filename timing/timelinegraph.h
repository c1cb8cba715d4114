// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_TIMELINEGRAPH_H
#define TINYSVG_TIMELINEGRAPH_H

#include "timing/smiltime.h"
#include "timing/timedelement.h"
#include "timing/timingparser.h"

#include <QHash>
#include <QVector>

/*!
    What the begin and end conditions of a document's animation elements say,
    read once and shared by every run of the timeline (TimelineRun): each
    syncbase with the elements its begins, ends and repeats give instance
    times to, and each element's fixed offsets.
    \code
        <animate id="a" begin="0s" .../>  <animate id="b" begin="a.end+1s" .../>
        fixedBegins[a] = {0}, onEnd[a] = {b's begin list, offset 1 s}
    \endcode
*/
struct TimelineGraph
{
    using Condition = TimingParser::Condition;

    // A dependent of a syncbase: which element's list receives which instance.
    struct Dependent
    {
        int target = 0;
        bool toEnd = false; // the end list of target, else its begin list
        int repeat = 0; // the n of id.repeat(n)
        SmilTime offset;
    };

    QVector<TimedElement> elements;
    QHash<QString, int> idToElement; // the first element of each id
    // Per syncbase, its dependents on its begins, on its ends and on its
    // repeats (these sorted by n, so that one iteration finds its own).
    QVector<QVector<Dependent>> onBegin;
    QVector<QVector<Dependent>> onEnd;
    QVector<QVector<Dependent>> onRepeat;
    QVector<QVector<int>> repeatCounts; // per syncbase: the distinct n of id.repeat(n), ascending
    QVector<QVector<SmilTime>> fixedBegins; // per element: its offsets, sorted
    QVector<QVector<SmilTime>> fixedEnds; // per element: offsets and indefinite, sorted
    SmilTime lookBehind; // the sum of the negative syncbase offsets

    bool isSyncbase(const Condition &condition) const
    {
        return (condition.kind == Condition::Kind::SyncBegin || condition.kind == Condition::Kind::SyncEnd
                || condition.kind == Condition::Kind::Repeat)
            && idToElement.contains(condition.id);
    }

    //! The graph of the elements with timing attributes \a attributes, in document order.
    static TimelineGraph build(const QVector<TimingAttributes> &attributes);
};

#endif // TINYSVG_TIMELINEGRAPH_H
