#include "timing/timelinerun.h"

#include <algorithm>
#include <limits>
#include <tuple>

using Interval = BrowserTimeline::Interval;

namespace {

Interval shifted(const Interval &interval, SmilTime by)
{
    return {interval.begin + by, interval.end + by};
}

} // namespace

bool TimelineRun::later(const Event &a, const Event &b)
{
    if (a.time != b.time)
        return a.time > b.time;
    if (a.kind != b.kind)
        return int(a.kind) > int(b.kind);
    if (a.element != b.element)
        return a.element > b.element;
    return a.sequence > b.sequence;
}

int TimelineRun::latestBeginning(const QVector<Interval> &intervals, int first, int last, SmilTime t)
{
    const auto begin = intervals.cbegin() + first;
    const auto it = std::upper_bound(begin, intervals.cbegin() + last, t,
                                     [](SmilTime time, const Interval &interval) { return time < interval.begin; });
    return it == begin ? -1 : int(it - intervals.cbegin()) - 1;
}

TimelineRun::TimelineRun(const TimelineGraph &graph, int totalIntervalBudget, qint64 workBudget)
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

void TimelineRun::advance(SmilTime horizon)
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

bool TimelineRun::canChange(int i) const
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

bool TimelineRun::latestInterval(int i, SmilTime t, Interval *interval) const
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

QVector<Interval> TimelineRun::intervalsUntil(int i, SmilTime t, int limit) const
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

bool TimelineRun::spend()
{
    if (++m_work > m_workBudget)
        m_exhausted = true;
    return !m_exhausted;
}

bool TimelineRun::isCurrent(const Event &event) const
{
    const ElementRun &run = m_elements.at(event.element);
    return run.scheduled && run.version == event.version;
}

void TimelineRun::push(Event event)
{
    event.sequence = m_sequence++;
    m_queue.push_back(event);
    std::push_heap(m_queue.begin(), m_queue.end(), later);
    if (m_queue.size() > m_compactAt)
        compact();
}

void TimelineRun::compact()
{
    const auto stale = [this](const Event &event) {
        return event.kind != EventKind::Repeat && !isCurrent(event);
    };
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), stale), m_queue.end());
    std::make_heap(m_queue.begin(), m_queue.end(), later);
    // Next time at twice the events kept: pushes stay amortised O(log n).
    m_compactAt = qMax(m_compactAt, 2 * m_queue.size());
}

SmilTime TimelineRun::nextBegin(const ElementRun &run) const
{
    return run.strict ? run.begins.firstAfter(run.beginAfter) : run.begins.firstAtLeast(run.beginAfter);
}

void TimelineRun::schedule(int i)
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

bool TimelineRun::endInstance(int i, SmilTime begin, SmilTime *instance) const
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

void TimelineRun::begin(int i)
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

void TimelineRun::end(int i, SmilTime at)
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

void TimelineRun::repeat(const Event &event)
{
    const ElementRun &run = m_elements.at(event.element);
    if (run.active && event.interval == run.intervals.size() - 1 && event.time < run.intervals.constLast().end)
        notify(event.element, Condition::Kind::Repeat, event.detail, event.time);
}

void TimelineRun::describeState(std::vector<qint64> *state, QVector<int> *final) const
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

bool TimelineRun::findPeriod()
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

void TimelineRun::prune(ElementRun &run)
{
    run.begins.pruneBefore(run.beginAfter);
    run.ends.pruneBefore(run.beginAfter);
}

void TimelineRun::notify(int source, Condition::Kind kind, int n, SmilTime time)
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

void TimelineRun::addBegin(int i, SmilTime x)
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

void TimelineRun::addEnd(int i, SmilTime x)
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
