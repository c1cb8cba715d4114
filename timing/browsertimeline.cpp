#include "timing/browsertimeline.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Condition = TimingParser::Condition;
using Interval = BrowserTimeline::Interval;

// A dependent of a syncbase: which element's list receives which instance.
struct Dependent
{
    int target = 0;
    bool toEnd = false; // the end list of target, else its begin list
    int repeat = 0; // the n of id.repeat(n)
    SmilTime offset;
};

// What the conditions of all elements say, read once and shared by every run.
struct Graph
{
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
};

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
bool later(const Event &a, const Event &b)
{
    if (a.time != b.time)
        return a.time > b.time;
    if (a.kind != b.kind)
        return int(a.kind) > int(b.kind);
    if (a.element != b.element)
        return a.element > b.element;
    return a.sequence > b.sequence;
}

// Every element's intervals repeat, from some time on, every length: the
// intervals [from, to) of element i, each shifted by length, follow as
// intervals to, to + 1, ... (to == from: no further interval).
struct Period
{
    SmilTime length;
    QVector<int> from;
    QVector<int> to;
};

// The index of the latest interval of [first, last) beginning at or before t, or -1.
int latestBeginning(const QVector<Interval> &intervals, int first, int last, SmilTime t)
{
    const auto begin = intervals.cbegin() + first;
    const auto it = std::upper_bound(begin, intervals.cbegin() + last, t,
                                     [](SmilTime time, const Interval &interval) { return time < interval.begin; });
    return it == begin ? -1 : int(it - intervals.cbegin()) - 1;
}

Interval shifted(const Interval &interval, SmilTime by)
{
    return {interval.begin + by, interval.end + by};
}

// One computation of all intervals in time order, extended on demand.
//
// Between two instants the run compares its state, taken relative to the
// current time, with one taken earlier (Brent's cycle search). Once the two
// agree, everything after repeats what came after the earlier one, shifted by
// the time between them: the run stops there and answers later times from
// the intervals of that one period. So a loop plays on forever, whatever the
// budgets, and a question about any time costs a binary search.
class Run
{
public:
    Run(const Graph &graph, int totalIntervalBudget, qint64 workBudget)
        : m_graph(graph), m_totalIntervalBudget(totalIntervalBudget), m_workBudget(workBudget)
    {
        const int n = graph.elements.size();
        m_elements.resize(n);
        for (int i = 0; i < n; ++i) {
            ElementRun &run = m_elements[i];
            run.begins.fixed = graph.fixedBegins.at(i);
            run.begins.seen = !run.begins.fixed.isEmpty();
            run.ends.fixed = graph.fixedEnds.at(i);
            run.ends.seen = !run.ends.fixed.isEmpty();
            schedule(i);
        }
    }

    const ElementRun &element(int i) const { return m_elements.at(i); }
    bool pending() const { return !m_queue.empty() && !m_exhausted && !m_period; }
    //! The period once found; then the run goes no further.
    const Period *period() const { return m_period.get(); }
    //! Whether an interval was refused for a budget, or the work budget ran out.
    bool overBudget() const { return m_budgetHit || m_exhausted; }

    // Processes every event up to and including horizon.
    void advance(SmilTime horizon)
    {
        while (!m_queue.empty() && !m_exhausted && !m_period) {
            if (m_queue.front().time > horizon)
                break;
            if (m_queue.front().time > m_now && m_now > m_checkedAt) {
                // Every event of the instant m_now is done.
                m_checkedAt = m_now;
                if (findPeriod())
                    return;
            }
            std::pop_heap(m_queue.begin(), m_queue.end(), later);
            const Event event = m_queue.back();
            m_queue.pop_back();
            if (!spend())
                break;
            m_now = qMax(m_now, event.time);
            switch (event.kind) {
            case EventKind::Begin:
                if (isCurrent(event))
                    begin(event.element);
                break;
            case EventKind::End:
                if (isCurrent(event))
                    end(event.element, event.time);
                break;
            case EventKind::Repeat:
                repeat(event);
                break;
            }
        }
    }

    // Whether the current interval of i may still be shortened.
    bool canChange(int i) const
    {
        const ElementRun &run = m_elements.at(i);
        if (!run.active)
            return false;
        const TimedElement &element = m_graph.elements.at(i);
        if (element.restart() == TimedElement::Restart::Always) {
            if (run.begins.firstAfter(run.intervals.constLast().begin).isResolved())
                return true;
            for (const Condition &condition : element.beginConditions()) {
                if (m_graph.isSyncbase(condition))
                    return true;
            }
        }
        for (const Condition &condition : element.endConditions()) {
            if (m_graph.isSyncbase(condition))
                return true;
        }
        return false;
    }

    /*!
        The latest interval of i beginning at or before t, false when none:
        after a period was found, the interval of the period that t falls in.
    */
    bool latestInterval(int i, SmilTime t, Interval *interval) const
    {
        const QVector<Interval> &intervals = m_elements.at(i).intervals;
        if (!m_period) {
            const int index = latestBeginning(intervals, 0, intervals.size(), t);
            if (index >= 0)
                *interval = intervals.at(index);
            return index >= 0;
        }
        const int from = m_period->from.at(i);
        const int to = m_period->to.at(i);
        if (to == from || t < intervals.at(from).begin + m_period->length) {
            const int index = latestBeginning(intervals, 0, to, t);
            if (index >= 0)
                *interval = intervals.at(index);
            return index >= 0;
        }
        const qint64 periods = (t - intervals.at(from).begin).microseconds() / m_period->length.microseconds();
        const SmilTime shift = SmilTime::fromMicroseconds(periods * m_period->length.microseconds());
        *interval = shifted(intervals.at(latestBeginning(intervals, from, to, t - shift)), shift);
        return true;
    }

    //! The intervals of i beginning at or before t, at most limit of them.
    QVector<Interval> intervalsUntil(int i, SmilTime t, int limit) const
    {
        const QVector<Interval> &intervals = m_elements.at(i).intervals;
        const int known = m_period ? m_period->to.at(i) : intervals.size();
        QVector<Interval> result = intervals.mid(0, qMin(limit, latestBeginning(intervals, 0, known, t) + 1));
        if (!m_period || result.size() < known || m_period->to.at(i) == m_period->from.at(i))
            return result;
        for (SmilTime shift = m_period->length; result.size() < limit; shift = shift + m_period->length) {
            for (int j = m_period->from.at(i); j < known && result.size() < limit; ++j) {
                const Interval next = shifted(intervals.at(j), shift);
                if (next.begin > t)
                    return result;
                result.append(next);
            }
        }
        return result;
    }

private:
    bool spend()
    {
        if (++m_work > m_workBudget)
            m_exhausted = true;
        return !m_exhausted;
    }

    bool isCurrent(const Event &event) const
    {
        const ElementRun &run = m_elements.at(event.element);
        return run.scheduled && run.version == event.version;
    }

    void push(Event event)
    {
        event.sequence = m_sequence++;
        m_queue.push_back(event);
        std::push_heap(m_queue.begin(), m_queue.end(), later);
        if (m_queue.size() > m_compactAt)
            compact();
    }

    // Drops superseded begin and end events, so that the queue stays as
    // large as the events that can still happen.
    void compact()
    {
        const auto stale = [this](const Event &event) {
            return event.kind != EventKind::Repeat && !isCurrent(event);
        };
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), stale), m_queue.end());
        std::make_heap(m_queue.begin(), m_queue.end(), later);
        // Next time at twice the events kept: pushes stay amortised O(log n).
        m_compactAt = qMax(m_compactAt, 2 * m_queue.size());
    }

    SmilTime nextBegin(const ElementRun &run) const
    {
        return run.strict ? run.begins.firstAfter(run.beginAfter) : run.begins.firstAtLeast(run.beginAfter);
    }

    // (Re)schedules the next begin of an inactive element, or the end or
    // restart of an active one.
    void schedule(int i)
    {
        ElementRun &run = m_elements[i];
        SmilTime time = SmilTime::unresolved();
        EventKind kind = EventKind::Begin;
        if (run.done) {
            time = SmilTime::unresolved();
        } else if (run.active) {
            kind = EventKind::End;
            time = run.intervals.constLast().end;
            if (m_graph.elements.at(i).restart() == TimedElement::Restart::Always)
                time = qMin(time, run.begins.firstAfter(run.intervals.constLast().begin));
        } else {
            time = nextBegin(run);
        }
        if (!time.isResolved()) {
            // An indefinite begin waits for a call that never comes.
            if (run.scheduled)
                ++run.version;
            run.scheduled = false;
            return;
        }
        if (run.scheduled && run.scheduledTime == time)
            return;
        ++run.version;
        run.scheduled = true;
        run.scheduledTime = time;
        Event event;
        event.time = time;
        event.kind = kind;
        event.element = i;
        event.version = run.version;
        push(event);
    }

    // The first end instance for an interval beginning at begin, after
    // SMIL's rules; false when the interval must fail: the end list holds
    // only times before it and nothing else that could still resolve.
    bool endInstance(int i, SmilTime begin, SmilTime *instance) const
    {
        const TimedElement &element = m_graph.elements.at(i);
        const ElementRun &run = m_elements.at(i);
        *instance = SmilTime::unresolved();
        if (!element.hasEnd())
            return true;
        SmilTime end = run.ends.firstAtLeast(begin);
        // Allows a non-zero interval right after a zero-length one.
        if (end == begin && end == run.lastUsedEnd)
            end = run.ends.firstAfter(end);
        if (end.isUnresolved())
            return element.endHasEventConditions() || !run.ends.seen;
        *instance = end;
        return true;
    }

    void begin(int i)
    {
        ElementRun &run = m_elements[i];
        const TimedElement &element = m_graph.elements.at(i);
        run.scheduled = false;
        const SmilTime begin = nextBegin(run);
        if (!begin.isResolved())
            return;
        SmilTime instance;
        const bool found = endInstance(i, begin, &instance);
        const SmilTime end = element.activeEnd(begin, instance);
        if (!found || end < begin) {
            run.beginAfter = begin;
            run.strict = true;
            schedule(i);
            return;
        }
        if (!run.haveFirst && !(end > SmilTime() || (begin == SmilTime() && end == SmilTime()))) {
            // The first interval is the first that ends after the document begins.
            run.beginAfter = end;
            run.strict = end == begin && !element.hasEnd();
            run.lastUsedEnd = end;
            prune(run);
            schedule(i);
            return;
        }
        if (run.intervals.size() >= BrowserTimeline::IntervalBudget || m_totalIntervals >= m_totalIntervalBudget) {
            run.done = true;
            m_budgetHit = true;
            return;
        }
        run.intervals.append({begin, end});
        ++m_totalIntervals;
        run.active = true;
        run.haveFirst = true;
        notify(i, Condition::Kind::SyncBegin, 0, begin);

        const SmilTime d = element.simpleDuration();
        if (d.isResolved()) {
            for (int n : m_graph.repeatCounts.at(i)) {
                const SmilTime at = begin + d * double(n);
                if (at >= end || !spend())
                    break;
                Event event;
                event.time = at;
                event.kind = EventKind::Repeat;
                event.element = i;
                event.detail = n;
                event.interval = run.intervals.size() - 1;
                push(event);
            }
        }
        schedule(i);
    }

    void end(int i, SmilTime at)
    {
        ElementRun &run = m_elements[i];
        run.scheduled = false;
        Interval &interval = run.intervals.last();
        // Earlier than the end: a restart, which cuts the interval there.
        interval.end = qMin(interval.end, at);
        run.active = false;
        run.beginAfter = interval.end;
        run.strict = interval.end == interval.begin;
        run.lastUsedEnd = interval.end;
        prune(run);
        if (m_graph.elements.at(i).restart() == TimedElement::Restart::Never)
            run.done = true;
        notify(i, Condition::Kind::SyncEnd, 0, interval.end);
        schedule(i);
    }

    void repeat(const Event &event)
    {
        const ElementRun &run = m_elements.at(event.element);
        if (run.active && event.interval == run.intervals.size() - 1 && event.time < run.intervals.constLast().end)
            notify(event.element, Condition::Kind::Repeat, event.detail, event.time);
    }

    // What decides the run's future, relative to now: two states that agree
    // lead to the same intervals, shifted by the time between them. Per
    // element, final receives the count of its intervals that can no longer
    // change. Instance times before floor can never be picked again (a new
    // instance lands no earlier than the negative syncbase offsets behind the
    // time processed, see addEnd), so they count as one "past".
    void describeState(std::vector<qint64> *state, QVector<int> *final) const
    {
        constexpr qint64 Past = std::numeric_limits<qint64>::min();
        constexpr qint64 Indefinite = std::numeric_limits<qint64>::max() - 1;
        constexpr qint64 Unresolved = std::numeric_limits<qint64>::max();
        const auto put = [&](SmilTime x, SmilTime floor) {
            state->push_back(x.isUnresolved() ? Unresolved
                                 : x.isIndefinite() ? Indefinite
                                 : x < floor ? Past
                                             : x.microseconds() - m_now.microseconds());
        };
        const auto putInstances = [&](const Instances &instances, SmilTime floor) {
            std::vector<qint64> times;
            for (auto it = std::lower_bound(instances.fixed.cbegin() + instances.head, instances.fixed.cend(), floor);
                 it != instances.fixed.cend() && it->isResolved(); ++it)
                times.push_back(it->microseconds());
            for (auto it = instances.added.lower_bound(floor); it != instances.added.cend(); ++it)
                times.push_back(it->microseconds());
            std::sort(times.begin(), times.end());
            state->push_back(qint64(times.size()));
            for (qint64 time : times)
                put(SmilTime::fromMicroseconds(time), floor);
            // Indefinite sorts last and keeps its value.
            if (!instances.fixed.isEmpty() && instances.fixed.constLast().isIndefinite())
                state->push_back(Indefinite);
        };
        const SmilTime horizon = m_now - m_graph.lookBehind;
        final->resize(m_elements.size());
        for (int i = 0; i < m_elements.size(); ++i) {
            const ElementRun &run = m_elements.at(i);
            // An open interval that nothing can cut stays as it is.
            const bool settled = run.active && !run.intervals.constLast().end.isResolved() && !canChange(i);
            (*final)[i] = run.intervals.size() - (run.active && !settled ? 1 : 0);
            if (run.done || settled) {
                state->push_back(run.done ? 1 : 2);
                continue;
            }
            state->push_back(3 | run.active << 2 | run.strict << 3 | run.haveFirst << 4 | run.begins.seen << 5
                             | run.ends.seen << 6 | run.scheduled << 7);
            SmilTime floor = horizon;
            if (run.active) {
                floor = qMin(floor, run.intervals.constLast().begin);
                put(run.intervals.constLast().begin, SmilTime::earliest());
                put(run.intervals.constLast().end, SmilTime::earliest());
            }
            put(run.beginAfter, floor);
            put(run.lastUsedEnd, floor);
            if (run.scheduled)
                put(run.scheduledTime, SmilTime::earliest());
            putInstances(run.begins, floor);
            putInstances(run.ends, floor);
        }
        std::vector<Event> events;
        for (const Event &event : m_queue) {
            const ElementRun &run = m_elements.at(event.element);
            if (event.kind == EventKind::Repeat ? run.active && event.interval == run.intervals.size() - 1
                                                : isCurrent(event))
                events.push_back(event);
        }
        std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return later(b, a); });
        for (const Event &event : events) {
            put(event.time, SmilTime::earliest());
            state->push_back(int(event.kind) | qint64(event.element) << 2 | qint64(event.detail) << 32);
        }
    }

    // One step of the cycle search, between two instants: whether the state
    // now repeats the one kept. The search compares every stride-th instant
    // with the kept state and keeps a new one after 2, 4, 8 ... comparisons,
    // so it finds a cycle of any length once the cycle has begun; the stride,
    // fixed between two kept states, holds the cost of comparing a large state
    // to a few operations per instant.
    bool findPeriod()
    {
        // Budgets end loops, and the first interval's rule looks at time 0:
        // from neither on does the run repeat itself.
        if (m_budgetHit || m_exhausted || !(m_now - m_graph.lookBehind > SmilTime()))
            return false;
        if (++m_sinceCheck < m_stride)
            return false;
        m_sinceCheck = 0;
        std::vector<qint64> state;
        QVector<int> final;
        describeState(&state, &final);
        if (m_kept && state == m_keptState) {
            m_period.reset(new Period{m_now - m_keptTime, m_keptFinal, final});
            return true;
        }
        if (!m_kept || ++m_sinceKept == m_power) {
            m_kept = true;
            m_keptState = std::move(state);
            m_keptFinal = final;
            m_keptTime = m_now;
            m_power *= 2;
            m_sinceKept = 0;
            m_stride = 1 + int(qMin<size_t>(m_keptState.size() / 64, 1 << 20));
        }
        return false;
    }

    static void prune(ElementRun &run)
    {
        run.begins.pruneBefore(run.beginAfter);
        run.ends.pruneBefore(run.beginAfter);
    }

    void notify(int source, Condition::Kind kind, int n, SmilTime time)
    {
        const QVector<Dependent> &dependents = kind == Condition::Kind::SyncBegin ? m_graph.onBegin.at(source)
            : kind == Condition::Kind::SyncEnd                                    ? m_graph.onEnd.at(source)
                                                                                  : m_graph.onRepeat.at(source);
        auto first = dependents.cbegin();
        auto last = dependents.cend();
        if (kind == Condition::Kind::Repeat) {
            const auto byRepeat = [](const Dependent &a, const Dependent &b) { return a.repeat < b.repeat; };
            Dependent key;
            key.repeat = n;
            std::tie(first, last) = std::equal_range(first, last, key, byRepeat);
        }
        for (auto it = first; it != last; ++it) {
            if (!spend())
                return;
            const SmilTime instance = time + it->offset;
            if (!instance.isResolved())
                continue;
            if (it->toEnd)
                addEnd(it->target, instance);
            else
                addBegin(it->target, instance);
        }
    }

    void addBegin(int i, SmilTime x)
    {
        ElementRun &run = m_elements[i];
        if (run.done)
            return;
        if (run.active) {
            const Interval &current = run.intervals.constLast();
            if (x >= current.end) {
                run.begins.add(x);
            } else if (m_graph.elements.at(i).restart() == TimedElement::Restart::Always && x > current.begin) {
                // A restart cuts the active interval; one cannot happen in the past.
                const SmilTime at = qMax(x, m_now);
                if (at < current.end) {
                    run.begins.add(at);
                    schedule(i);
                }
            }
            // Else a begin inside the active interval, ignored (whenNotActive, never).
            return;
        }
        if (x < run.beginAfter || (run.strict && x == run.beginAfter))
            return;
        run.begins.add(x);
        schedule(i);
    }

    void addEnd(int i, SmilTime x)
    {
        ElementRun &run = m_elements[i];
        if (x < run.beginAfter) {
            run.ends.seen = true;
            return;
        }
        run.ends.add(x);
        if (!run.active)
            return;
        Interval &current = run.intervals.last();
        SmilTime instance;
        endInstance(i, current.begin, &instance);
        const SmilTime end = m_graph.elements.at(i).activeEnd(current.begin, instance);
        // An end instance only shortens. It may land before the time being
        // processed by no more than the negative offsets of syncbases: a
        // syncbase end less an offset (end="a.end-2s") is known only when
        // that end comes, and every answer is read that far behind the
        // processed time, so it does not depend on what was asked before.
        const SmilTime floor = m_now - m_graph.lookBehind;
        const SmilTime clamped = qMin(current.end, qMax(end, qMin(floor, current.end)));
        if (clamped != current.end) {
            current.end = clamped;
            schedule(i);
        }
    }

    const Graph &m_graph;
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

Graph buildGraph(const QVector<TimingAttributes> &attributes)
{
    Graph graph;
    const int n = attributes.size();
    graph.elements.reserve(n);
    for (const TimingAttributes &element : attributes)
        graph.elements.append(TimedElement(element));
    for (int i = 0; i < n; ++i) {
        const QString &id = graph.elements.at(i).id();
        if (!id.isEmpty() && !graph.idToElement.contains(id))
            graph.idToElement.insert(id, i);
    }
    graph.onBegin.resize(n);
    graph.onEnd.resize(n);
    graph.onRepeat.resize(n);
    graph.fixedBegins.resize(n);
    graph.fixedEnds.resize(n);
    for (int i = 0; i < n; ++i) {
        const TimedElement &element = graph.elements.at(i);
        for (int list = 0; list < 2; ++list) {
            const bool toEnd = list == 1;
            const QVector<Condition> &conditions = toEnd ? element.endConditions() : element.beginConditions();
            QVector<SmilTime> &fixed = toEnd ? graph.fixedEnds[i] : graph.fixedBegins[i];
            for (const Condition &condition : conditions) {
                if (condition.kind == Condition::Kind::Offset) {
                    fixed.append(condition.offset);
                } else if (condition.kind == Condition::Kind::Indefinite) {
                    // An indefinite end leaves the interval open; an indefinite begin never comes.
                    if (toEnd)
                        fixed.append(SmilTime::indefinite());
                } else if (graph.isSyncbase(condition)) {
                    const int source = graph.idToElement.value(condition.id);
                    const Dependent dependent{i, toEnd, condition.repeat, condition.offset};
                    if (condition.kind == Condition::Kind::SyncBegin)
                        graph.onBegin[source].append(dependent);
                    else if (condition.kind == Condition::Kind::SyncEnd)
                        graph.onEnd[source].append(dependent);
                    else
                        graph.onRepeat[source].append(dependent);
                    if (condition.offset < SmilTime())
                        graph.lookBehind = graph.lookBehind - condition.offset;
                }
            }
            std::sort(fixed.begin(), fixed.end());
        }
    }
    graph.repeatCounts.resize(n);
    for (int i = 0; i < n; ++i) {
        QVector<Dependent> &repeats = graph.onRepeat[i];
        std::stable_sort(repeats.begin(), repeats.end(),
                         [](const Dependent &a, const Dependent &b) { return a.repeat < b.repeat; });
        for (const Dependent &dependent : qAsConst(repeats)) {
            if (graph.repeatCounts[i].isEmpty() || graph.repeatCounts[i].constLast() != dependent.repeat)
                graph.repeatCounts[i].append(dependent.repeat);
        }
    }
    return graph;
}

} // namespace

struct BrowserTimeline::Private
{
    explicit Private(const QVector<TimingAttributes> &elements)
        : graph(buildGraph(elements)), run(graph, TotalIntervalBudget, WorkBudget)
    {
    }

    Graph graph;
    Run run;
    bool durationKnown = false;
    SmilTime duration;
};

BrowserTimeline::BrowserTimeline(const QVector<TimingAttributes> &elements)
    : d(new Private(elements))
{
}

BrowserTimeline::~BrowserTimeline() = default;

int BrowserTimeline::count() const
{
    return d->graph.elements.size();
}

const TimedElement &BrowserTimeline::element(int element) const
{
    return d->graph.elements.at(element);
}

namespace {

SmilTime resolvedOrLatest(SmilTime t)
{
    return t.isResolved() ? t : SmilTime::latest();
}

} // namespace

TimingState BrowserTimeline::stateAt(int element, SmilTime t) const
{
    Q_ASSERT(element >= 0 && element < count());
    t = resolvedOrLatest(t);
    d->run.advance(resolvedOrLatest(t + d->graph.lookBehind));
    Interval interval;
    if (!d->run.latestInterval(element, t, &interval))
        return TimingState();
    return d->graph.elements.at(element).stateIn(interval.begin, interval.end, t);
}

QVector<BrowserTimeline::Interval> BrowserTimeline::intervalsUntil(int element, SmilTime t) const
{
    Q_ASSERT(element >= 0 && element < count());
    t = resolvedOrLatest(t);
    d->run.advance(resolvedOrLatest(t + d->graph.lookBehind));
    for (;;) {
        if (d->run.period())
            return d->run.intervalsUntil(element, t, IntervalBudget);
        const ElementRun &run = d->run.element(element);
        const int index = latestBeginning(run.intervals, 0, run.intervals.size(), t);
        if (index < 0 || index != run.intervals.size() - 1 || !d->run.canChange(element) || !d->run.pending())
            return run.intervals.mid(0, index + 1);
        d->run.advance(resolvedOrLatest(run.intervals.constLast().end));
        if (d->run.element(element).active && !run.intervals.constLast().end.isResolved()) {
            // Open: only running on can tell whether it is ever cut.
            d->run.advance(SmilTime::latest());
        }
    }
}

SmilTime BrowserTimeline::documentDuration() const
{
    if (d->durationKnown)
        return d->duration;
    // A trial run on its own, small budget: a document that does not end
    // within it counts as looping forever.
    Run trial(d->graph, 20000, 400000);
    trial.advance(SmilTime::latest());
    bool loops = trial.overBudget() || trial.period();
    SmilTime latestEnd;
    SmilTime latestFirstEnd;
    for (int i = 0; i < count(); ++i) {
        const QVector<Interval> &intervals = trial.element(i).intervals;
        if (intervals.isEmpty())
            continue;
        const Interval &first = intervals.constFirst();
        // An open first interval counts one simple duration, or, without one, its begin.
        SmilTime firstEnd = first.end;
        if (!firstEnd.isResolved())
            firstEnd = first.begin + d->graph.elements.at(i).simpleDuration();
        latestFirstEnd = qMax(latestFirstEnd, firstEnd.isResolved() ? firstEnd : first.begin);
        for (const Interval &interval : intervals) {
            if (interval.end.isResolved())
                latestEnd = qMax(latestEnd, interval.end);
            else
                loops = true;
        }
    }
    d->duration = loops ? latestFirstEnd : latestEnd;
    d->durationKnown = true;
    return d->duration;
}

QVector<TimingParser::Condition> BrowserTimeline::unusedConditions(int element) const
{
    Q_ASSERT(element >= 0 && element < count());
    QVector<Condition> unused;
    const TimedElement &timed = d->graph.elements.at(element);
    for (const QVector<Condition> *list : {&timed.beginConditions(), &timed.endConditions()}) {
        for (const Condition &condition : *list) {
            switch (condition.kind) {
            case Condition::Kind::Event:
            case Condition::Kind::AccessKey:
            case Condition::Kind::Wallclock:
                unused.append(condition);
                break;
            case Condition::Kind::SyncBegin:
            case Condition::Kind::SyncEnd:
            case Condition::Kind::Repeat:
                if (!d->graph.idToElement.contains(condition.id))
                    unused.append(condition);
                break;
            case Condition::Kind::Offset:
            case Condition::Kind::Indefinite:
                break;
            }
        }
    }
    return unused;
}
