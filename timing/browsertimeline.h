// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERTIMELINE_H
#define TINYSVG_BROWSERTIMELINE_H

#include "timing/smiltime.h"
#include "timing/timedelement.h"
#include "timing/timingparser.h"

#include <QVector>

#include <memory>

/*!
    The intervals of a document's animation elements in the browser timing
    model: begin and end lists with offsets and syncbases, restart, and the
    SMIL rules for the first and the next interval.

    Two animations that play in turn, listed out of order:
    \code
        <animate id="b" begin="a.end" dur="1s"/>
        <animate id="a" begin="0s; b.end+0.5s" dur="2s" fill="freeze"/>

        a: [0, 2)          [3.5, 5.5)          [7, 9) ...
        b:        [2, 3)              [5.5, 6.5) ...
        t = 2.5 s: a frozen (iteration 0, progress 1), b active (progress 0.5)
    \endcode

    Intervals are found in time order, for all elements together: an event
    queue takes the next begin, end, restart or repeat of any element, and a
    new interval gives its dependents instance times (a begin at its begin, an
    end at its end, id.repeat(n) at the begin of iteration n). The lists are
    computed up to the time asked for and kept, so a later question about a
    later time goes on from there and one about an earlier time is a lookup
    (binary search). The computation does not depend on the times asked
    before, so every answer is a function of its time alone.

    Loops repeat themselves: once the state of all elements, taken relative
    to the current time, equals one taken earlier, everything after repeats
    the stretch between the two. The computation stops there and a later time
    is answered from that one period: in the example, from 5.5 s on every
    3.5 s is the same (a at 3.5 s + 3.5 k, b at 5.5 s + 3.5 k), and
    t = 1e9 s reads the intervals of the period t falls in. So a loop plays
    forever, memory holds the intervals up to the period found, and a
    question about any time costs a binary search.

    Each element may have at most IntervalBudget intervals, all elements
    together TotalIntervalBudget, and the whole computation WorkBudget steps;
    past a budget no further intervals begin. So runaway loops of zero-length
    intervals and huge begin lists stay bounded; a loop whose period is found
    within them never reaches them.

    An instance time that a negative syncbase offset puts before the moment
    its syncbase fires (begin="a.begin-1s") gives an interval that begins in
    the past, as SMIL has it: the interval is reported from its own begin. To
    keep answers independent of the order of questions, the timeline always
    computes ahead of the time asked for by the sum of such negative offsets.

    Not thread-safe: the const functions fill the caches.
*/
class BrowserTimeline
{
public:
    static constexpr int IntervalBudget = 100000;
    static constexpr int TotalIntervalBudget = 1000000;
    static constexpr qint64 WorkBudget = 5000000;

    //! The timing attributes of the document's animation elements, in document order.
    explicit BrowserTimeline(const QVector<TimingAttributes> &elements);
    ~BrowserTimeline();
    BrowserTimeline(const BrowserTimeline &) = delete;
    BrowserTimeline &operator=(const BrowserTimeline &) = delete;

    int count() const;
    const TimedElement &element(int element) const;

    /*!
        The state of \a element at \a t: of the latest interval with begin <= t,
        active inside it, frozen or inactive after it. The same result whatever
        was asked before: earlier questions only warm the caches.
    */
    TimingState stateAt(int element, SmilTime t) const;

    struct Interval
    {
        SmilTime begin;
        SmilTime end; //!< exclusive; indefinite or unresolved for an open interval
    };
    /*!
        The intervals of \a element that begin at or before \a t, in time
        order, at most IntervalBudget of them. The last one is reported with
        its final end: when a restart or an end instance can still shorten it,
        the timeline is computed on until it ends (within the budgets).
    */
    QVector<Interval> intervalsUntil(int element, SmilTime t) const;

    /*!
        The latest finite active end of all elements. When some element loops
        forever (an open interval, or more intervals than a short trial run
        finds), the latest end of the elements' first intervals instead, an
        open first interval counting one simple duration from its begin (its
        begin alone when that is indefinite too); so hosts get a length. 0
        when nothing plays.
    */
    SmilTime documentDuration() const;

    /*!
        The conditions of \a element that can never fire in this model (events,
        accessKey, wallclock) and syncbases naming no animation element, in the
        order of the begin list and then the end list.
    */
    QVector<TimingParser::Condition> unusedConditions(int element) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#endif // TINYSVG_BROWSERTIMELINE_H
