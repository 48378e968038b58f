// The host's idle queue: texts to run when the host next has nothing to do. Idle happens only when
// the driver pumps it, never inside a text, a compute or a callback.
#pragma once

#include <functional>
#include <string>

namespace hostsim::events {

// Queued by MGlobal::executeCommandOnIdle and scriptJob -idleEvent ... -runOnce true.
void queueIdleText(std::string text, bool display);
size_t queuedIdleTexts();

// The script layer installs the runner of queued texts at static initialisation.
using IdleTextRunner = std::function<void(const std::string& text, bool display)>;
void setIdleTextRunner(IdleTextRunner runner);

// The events layer's "idle" event: called once at the end of each moment, and asked whether more
// moments are wanted (a callback re-arming itself) when flushing.
void setIdleEventDispatcher(std::function<void()> dispatch);
void setIdleWorkPending(std::function<bool()> pending);

// One moment: the texts queued before it, in order (texts queued while it runs wait for the next
// moment), then the "idle" event once.
void runIdleMoment();
// Moments until nothing is queued or pending, at most `maxMoments`; returns how many ran.
int flushIdle(int maxMoments = 1000);

}  // namespace hostsim::events
