// Driver API: the host's idle moments. Nothing runs on idle until the driver pumps.
#pragma once

#include <cstddef>

namespace hostsim::idle {

// One idle moment: the texts queued before it, in order, then the "idle" event once, to the callbacks
// registered before the moment began. Nothing inside a moment.
void pump();
// Moments while texts are queued or "idle" callbacks are registered (a bounded number when a callback
// keeps re-arming); returns how many moments ran.
int flush(int maxMoments = 1000);
// Texts waiting for the next moment.
size_t queued();

}  // namespace hostsim::idle
