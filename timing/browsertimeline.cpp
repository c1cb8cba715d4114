#include "timing/browsertimeline.h"

#include "timing/timelinegraph.h"
#include "timing/timelinerun.h"

namespace {

using Condition = TimingParser::Condition;
using Interval = BrowserTimeline::Interval;

} // namespace

struct BrowserTimeline::Private
{
    explicit Private(const QVector<TimingAttributes> &elements)
        : graph(TimelineGraph::build(elements)), run(graph, TotalIntervalBudget, WorkBudget)
    {
    }

    TimelineGraph graph;
    TimelineRun run;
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
        const TimelineRun::ElementRun &run = d->run.element(element);
        const int index = TimelineRun::latestBeginning(run.intervals, 0, run.intervals.size(), t);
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
    TimelineRun trial(d->graph, 20000, 400000);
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
