#include "timing/timelinegraph.h"

#include <algorithm>

TimelineGraph TimelineGraph::build(const QVector<TimingAttributes> &attributes)
{
    TimelineGraph graph;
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
