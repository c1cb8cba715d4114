#include "common/playbackplan.h"

#include <tinysvg/tinysvgitem.h>

#include <algorithm>
#include <cmath>

namespace PlaybackPlan {

namespace {

// The conclusion's length and the full-view moment in item time, truncated
// like the item truncates them.
void itemMoments(const TinySvgItem &item, double &conclusion, double &fullView)
{
    const double speed = item.animationSpeed() > 0 ? item.animationSpeed() : 1.0;
    const double documentConclusion = item.documentDuration() - item.documentFullViewTime();
    conclusion = std::trunc(documentConclusion / speed);
    fullView = std::trunc(item.documentDuration() / speed - conclusion);
}

} // namespace

int fullViewTime(const TinySvgItem &item)
{
    double conclusion = 0;
    double fullView = 0;
    itemMoments(item, conclusion, fullView);
    return static_cast<int>(std::max(0.0, fullView));
}

int endTime(const TinySvgItem &item)
{
    double conclusion = 0;
    double fullView = 0;
    itemMoments(item, conclusion, fullView);
    const double holdEnd = std::max(item.duration() - conclusion, fullView + 1000.0);
    return static_cast<int>(std::max(0.0, holdEnd + conclusion));
}

TimeList spread(int end, int count)
{
    TimeList times;
    if (count == 1)
        return {end};
    for (int i = 0; i < count; ++i)
        times.push_back(static_cast<int>(std::lround(static_cast<double>(end) * i / (count - 1))));
    return times;
}

TimeList atRate(int count, double fps)
{
    TimeList times;
    for (int i = 0; i < count; ++i)
        times.push_back(static_cast<int>(std::lround(i * 1000.0 / fps)));
    return times;
}

} // namespace PlaybackPlan
