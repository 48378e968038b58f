#include "events/Idle.h"

#include <hostsim/Idle.h>
#include <hostsim/Session.h>

#include <deque>

#include "events/Callbacks.h"
#include "events/Messages.h"

namespace hostsim::events {
namespace {
struct Queued {
    std::string text;
    bool display;
};
struct IdleState {
    std::deque<Queued> texts;
    IdleTextRunner runner;
    std::function<void()> dispatch;
    std::function<bool()> pending;
    bool inMoment = false;
};
IdleState& state() {
    static IdleState s;
    return s;
}
const bool registered = [] {
    Session::addResetHook(Session::kEventsLayer, [] { state().texts.clear(); });
    return true;
}();
}  // namespace

void queueIdleText(std::string text, bool display) { state().texts.push_back({std::move(text), display}); }
size_t queuedIdleTexts() { return state().texts.size(); }
void setIdleTextRunner(IdleTextRunner runner) { state().runner = std::move(runner); }
void setIdleEventDispatcher(std::function<void()> dispatch) { state().dispatch = std::move(dispatch); }
void setIdleWorkPending(std::function<bool()> pending) { state().pending = std::move(pending); }

void runIdleMoment() {
    auto& s = state();
    // Idle never happens inside idle: a pump called from an idle text or callback does nothing.
    if (s.inMoment) return;
    s.inMoment = true;
    struct Leave {
        IdleState& s;
        ~Leave() { s.inMoment = false; }
    } leave{s};
    // Callbacks registered from here on (by the texts below or by the idle callbacks) wait for the
    // next moment, as do texts queued from here on.
    const MCallbackId watermark = nextCallbackId();
    size_t n = s.texts.size();
    for (size_t i = 0; i < n && !s.texts.empty(); ++i) {
        Queued q = std::move(s.texts.front());
        s.texts.pop_front();
        if (s.runner) s.runner(q.text, q.display);
    }
    if (s.dispatch)
        s.dispatch();
    else
        sendEvent("idle", watermark);
}

int flushIdle(int maxMoments) {
    int moments = 0;
    auto& s = state();
    if (s.inMoment) return 0;
    while (moments < maxMoments && (!s.texts.empty() || countOf("idle") > 0 || (s.pending && s.pending()))) {
        runIdleMoment();
        ++moments;
    }
    return moments;
}

}  // namespace hostsim::events

namespace hostsim::idle {
void pump() { events::runIdleMoment(); }
int flush(int maxMoments) { return events::flushIdle(maxMoments); }
size_t queued() { return events::queuedIdleTexts(); }
}  // namespace hostsim::idle
