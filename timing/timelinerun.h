// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_TIMELINERUN_H
#define TINYSVG_TIMELINERUN_H

#include "timing/browsertimeline.h"
#include "timing/timelinegraph.h"

#include <QVector>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

/*!
    One computation of all intervals in time order, extended on demand.

    Between two instants the run compares its state, taken relative to the
    current time, with one taken earlier (Brent's cycle search). Once the two
    agree, everything after repeats what came after the earlier one, shifted by
    the time between them: the run stops there and answers later times from
    the intervals of that one period. So a loop plays on forever, whatever the
    budgets, and a question about any time costs a binary search.
*/
class TimelineRun
{
public:
    using Condition = TimingParser::Condition;
    using Dependent = TimelineGraph::Dependent;
    using Interval = BrowserTimeline::Interval;

    // One element's instance times: its fixed offsets and the times its
    // syncbases gave, both without those before the element's beginAfter.
    struct Instances
    {
        QVector<SmilTime> fixed;
        int head = 0; // the first fixed time not pruned
        std::multiset<SmilTime> added;
        bool seen = false; // whether the list ever held a time

        SmilTime firstAtLeast(SmilTime x) const
        {
            const auto it = std::lower_bound(fixed.cbegin() + head, fixed.cend(), x);
            const auto jt = added.lower_bound(x);
            return qMin(it != fixed.cend() ? *it : SmilTime::unresolved(),
                        jt != added.cend() ? *jt : SmilTime::unresolved());
        }
        SmilTime firstAfter(SmilTime x) const
        {
            const auto it = std::upper_bound(fixed.cbegin() + head, fixed.cend(), x);
            const auto jt = added.upper_bound(x);
            return qMin(it != fixed.cend() ? *it : SmilTime::unresolved(),
                        jt != added.cend() ? *jt : SmilTime::unresolved());
        }
        void add(SmilTime x)
        {
            added.insert(x);
            seen = true;
        }
        void pruneBefore(SmilTime x)
        {
            head = int(std::lower_bound(fixed.cbegin() + head, fixed.cend(), x) - fixed.cbegin());
            added.erase(added.begin(), added.lower_bound(x));
        }
    };

    struct ElementRun
    {
        Instances begins;
        Instances ends;
        QVector<Interval> intervals; // the last one is current while active
        bool active = false;
        bool done = false; // no further interval: restart="never" after one, or a budget
        bool haveFirst = false;
        SmilTime beginAfter = SmilTime::earliest();
        bool strict = false; // the next begin must be > beginAfter (after a zero-length interval)
        SmilTime lastUsedEnd = SmilTime::unresolved();
        // The element's pending begin or end (restart) event.
        quint32 version = 0;
        bool scheduled = false;
        SmilTime scheduledTime;
    };

    // Every element's intervals repeat, from some time on, every length: the
    // intervals [from, to) of element i, each shifted by length, follow as
    // intervals to, to + 1, ... (to == from: no further interval).
    struct Period
    {
        SmilTime length;
        QVector<int> from;
        QVector<int> to;
    };

    //! The index of the latest interval of [first, last) beginning at or before t, or -1.
    static int latestBeginning(const QVector<Interval> &intervals, int first, int last, SmilTime t);

    TimelineRun(const TimelineGraph &graph, int totalIntervalBudget, qint64 workBudget);

    const ElementRun &element(int i) const { return m_elements.at(i); }
    bool pending() const { return !m_queue.empty() && !m_exhausted && !m_period; }
    //! The period once found; then the run goes no further.
    const Period *period() const { return m_period.get(); }
    //! Whether an interval was refused for a budget, or the work budget ran out.
    bool overBudget() const { return m_budgetHit || m_exhausted; }

    // Processes every event up to and including horizon.
    void advance(SmilTime horizon);

    // Whether the current interval of i may still be shortened.
    bool canChange(int i) const;

    /*!
        The latest interval of i beginning at or before t, false when none:
        after a period was found, the interval of the period that t falls in.
    */
    bool latestInterval(int i, SmilTime t, Interval *interval) const;

    //! The intervals of i beginning at or before t, at most limit of them.
    QVector<Interval> intervalsUntil(int i, SmilTime t, int limit) const;

private:
    enum class EventKind { End = 0, Repeat = 1, Begin = 2 };

    struct Event
    {
        SmilTime time;
        EventKind kind = EventKind::Begin;
        int element = 0;
        int detail = 0; // Repeat: n
        int interval = 0; // Repeat: the interval it belongs to
        quint32 version = 0; // Begin and End: the element's version when scheduled
        quint64 sequence = 0;
    };

    // Earliest first; at one time ends before repeats before begins, then document order.
    static bool later(const Event &a, const Event &b);

    bool spend();
    bool isCurrent(const Event &event) const;
    void push(Event event);

    // Drops superseded begin and end events, so that the queue stays as
    // large as the events that can still happen.
    void compact();

    SmilTime nextBegin(const ElementRun &run) const;

    // (Re)schedules the next begin of an inactive element, or the end or
    // restart of an active one.
    void schedule(int i);

    // The first end instance for an interval beginning at begin, after
    // SMIL's rules; false when the interval must fail: the end list holds
    // only times before it and nothing else that could still resolve.
    bool endInstance(int i, SmilTime begin, SmilTime *instance) const;

    void begin(int i);
    void end(int i, SmilTime at);
    void repeat(const Event &event);

    // What decides the run's future, relative to now: two states that agree
    // lead to the same intervals, shifted by the time between them. Per
    // element, final receives the count of its intervals that can no longer
    // change. Instance times before floor can never be picked again (a new
    // instance lands no earlier than the negative syncbase offsets behind the
    // time processed, see addEnd), so they count as one "past".
    void describeState(std::vector<qint64> *state, QVector<int> *final) const;

    // One step of the cycle search, between two instants: whether the state
    // now repeats the one kept. The search compares every stride-th instant
    // with the kept state and keeps a new one after 2, 4, 8 ... comparisons,
    // so it finds a cycle of any length once the cycle has begun; the stride,
    // fixed between two kept states, holds the cost of comparing a large state
    // to a few operations per instant.
    bool findPeriod();

    static void prune(ElementRun &run);
    void notify(int source, Condition::Kind kind, int n, SmilTime time);
    void addBegin(int i, SmilTime x);
    void addEnd(int i, SmilTime x);

    const TimelineGraph &m_graph;
    const int m_totalIntervalBudget;
    const qint64 m_workBudget;
    QVector<ElementRun> m_elements;
    std::vector<Event> m_queue; // a heap, earliest on top
    size_t m_compactAt = 4096;
    SmilTime m_now = SmilTime::earliest();
    quint64 m_sequence = 0;
    qint64 m_work = 0;
    int m_totalIntervals = 0;
    bool m_exhausted = false;
    bool m_budgetHit = false;
    // The cycle search (findPeriod).
    SmilTime m_checkedAt = SmilTime::earliest();

    bool m_kept = false;
    std::vector<qint64> m_keptState;
    QVector<int> m_keptFinal;
    SmilTime m_keptTime;
    int m_power = 1;
    int m_sinceKept = 0;
    int m_stride = 1;
    int m_sinceCheck = 0;
    std::unique_ptr<Period> m_period;
};

#endif // TINYSVG_TIMELINERUN_H
