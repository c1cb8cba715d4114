#include "items/playbackclock.h"

#include <algorithm>
#include <cmath>
#include <limits>

int PlaybackClock::truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

PlaybackClock::Frame PlaybackClock::map(int itemTime, int playbackLength, double speed, int documentDuration,
                                        int conclusionDuration)
{
    Frame frame;
    if (!(speed > 0))
        return frame;

    // Intermediate values are kept in double: b + 1000 or t - h + b can leave
    // the int range for extreme inputs, and only the final results are int.
    const double a = truncateToInt(conclusionDuration / speed);
    const double b = truncateToInt(documentDuration / speed - a);
    const double h = std::max(static_cast<double>(playbackLength) - a, b + 1000.0);
    const double t = itemTime;

    double drawn = t;
    if (t >= b && t <= h) {
        drawn = b;
        frame.redraw = false;
    } else if (t > h) {
        drawn = truncateToInt(t - h + b);
    }
    frame.documentTime = truncateToInt(drawn * speed);
    return frame;
}
