#include "model/playbackclock.h"

#include "document/clockvalue.h"

#include <algorithm>

namespace {

// The moments of the mapping in item time (see the header), for a positive
// speed. They are kept in double: b + 1000 can leave the int range for
// extreme inputs, and only the final results are int.
struct Moments
{
    double a; // the conclusion's length
    double b; // the full view
    double h; // the end of the hold
};

Moments moments(int playbackLength, double speed, int documentDuration, int conclusionDuration)
{
    const double a = ClockValue::toInt(conclusionDuration / speed);
    const double b = ClockValue::toInt(documentDuration / speed - a);
    return {a, b, std::max(static_cast<double>(playbackLength) - a, b + 1000.0)};
}

} // namespace

PlaybackClock::Frame PlaybackClock::map(int itemTime, int playbackLength, double speed, int documentDuration,
                                        int conclusionDuration)
{
    Frame frame;
    if (!(speed > 0))
        return frame;

    // t - h + b can leave the int range too: it stays in double until the end.
    const Moments m = moments(playbackLength, speed, documentDuration, conclusionDuration);
    const double t = itemTime;

    double drawn = t;
    if (t >= m.b && t <= m.h) {
        drawn = m.b;
        frame.redraw = false;
    } else if (t > m.h) {
        drawn = ClockValue::toInt(t - m.h + m.b);
    }
    frame.documentTime = ClockValue::toInt(drawn * speed);
    return frame;
}

PlaybackClock::Frame PlaybackClock::scale(int itemTime, double speed)
{
    Frame frame;
    if (speed > 0)
        frame.documentTime = ClockValue::toInt(itemTime * speed);
    return frame;
}

int PlaybackClock::fullViewTime(double speed, int documentDuration, int conclusionDuration)
{
    if (!(speed > 0))
        return 0;
    return std::max(0, ClockValue::toInt(moments(0, speed, documentDuration, conclusionDuration).b));
}

int PlaybackClock::endTime(int playbackLength, double speed, int documentDuration, int conclusionDuration)
{
    if (!(speed > 0))
        return 0;
    const Moments m = moments(playbackLength, speed, documentDuration, conclusionDuration);
    return std::max(0, ClockValue::toInt(m.h + m.a));
}

int PlaybackClock::unscale(int documentTime, double speed)
{
    if (!(speed > 0))
        return 0;
    return std::max(0, ClockValue::toInt(documentTime / speed));
}
