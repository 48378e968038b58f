/*
 * Runs a text through the engine as a user or an API call and keeps its result as text in one
 * shared string, emptied by a failed run.
 */
#include <hostsim/Script.h>

#include "script/Engine.h"

namespace hostsim::script {
namespace {
std::string& last() {
    static std::string s;
    return s;
}
bool run(const std::string& text, mel::Origin origin, bool display, bool undo) {
    mel::RunOptions o;
    o.origin = origin;
    o.display = display;
    o.undo = undo;
    mel::RunResult r = mel::runText(text, o);
    last() = r.ok ? r.value.toString() : "";
    return r.ok;
}
}  // namespace

bool runAsUser(const std::string& text) { return run(text, mel::Origin::User, true, true); }
bool runAsApi(const std::string& text, bool display, bool undo) {
    return run(text, mel::Origin::Api, display, undo);
}
// Refers to the shared string, so the next run changes it.
const std::string& lastResult() { return last(); }

}  // namespace hostsim::script
