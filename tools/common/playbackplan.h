#ifndef TINYSVG_TOOLS_PLAYBACKPLAN_H
#define TINYSVG_TOOLS_PLAYBACKPLAN_H

#include <vector>

/*!
    Item times worth drawing: the item's own moments (TinySvgItem::fullViewTime()
    and playbackEndTime(), which show how the item clock plays a document),
    and times spread between them or taken at a frame rate.
*/
//! Item times in ms, in the order in which they are drawn.
using TimeList = std::vector<int>;

namespace PlaybackPlan {

//! \a count times spread evenly from 0 to \a end, both included; one time gives \a end.
TimeList spread(int end, int count);
//! \a count times at \a fps frames per second from 0.
TimeList atRate(int count, double fps);

} // namespace PlaybackPlan

#endif // TINYSVG_TOOLS_PLAYBACKPLAN_H
