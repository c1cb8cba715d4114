#include "common/playbackplan.h"

#include <cmath>

namespace PlaybackPlan {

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
