// The host's idle queue: texts to run when the host next has nothing to do. Idle happens only when
// the driver pumps it (or a text asks for it with flushIdleQueue), never inside a compute or a
// callback, and never inside another idle moment.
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

// Replaces the "idle" event sent at the end of each moment (tests), and adds a test of pending work
// when flushing (flushing goes on anyway while texts are queued or "idle" callbacks are registered).
void setIdleEventDispatcher(std::function<void()> dispatch);
void setIdleWorkPending(std::function<bool()> pending);

// One moment: the texts queued before it, in order (texts queued while it runs wait for the next
// moment), then the "idle" event once, to the callbacks registered before the moment began. Does
// nothing when called inside a moment.
void runIdleMoment();
// Moments while texts are queued or "idle" callbacks registered, at most `maxMoments` (a callback
// that never removes itself); returns how many ran.
int flushIdle(int maxMoments = 1000);

}  // namespace hostsim::events
