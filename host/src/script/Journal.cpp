#include "script/Journal.h"

#include <hostsim/Journal.h>
#include <hostsim/Session.h>

#include <deque>
#include <utility>

namespace hostsim::journal {
namespace {

std::deque<Entry>& journal() {
    static std::deque<Entry> j;
    return j;
}

const bool registered = [] {
    Session::addResetHook(Session::kScriptLayer, [] { journal().clear(); });
    return true;
}();

}  // namespace

void record(Call call, std::string text, bool display, bool undo) {
    auto& j = journal();
    // A long session that sends texts by the million keeps only the newest.
    if (j.size() >= kCapacity) j.pop_front();
    j.push_back(Entry{call, std::move(text), display, undo});
}

std::vector<Entry> entries() { return {journal().begin(), journal().end()}; }

std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const Entry& e : journal()) out.push_back(e.text);
    return out;
}

void clear() { journal().clear(); }

}  // namespace hostsim::journal
