/*
 * Keeps a process-wide set of fault keys that callers switch on, off and query; setting a key
 * twice is harmless, and a session reset empties the set.
 */
#include <hostsim/Faults.h>
#include <hostsim/Session.h>

#include <set>

namespace hostsim::faults {
namespace {
std::set<std::string>& keys() {
    static std::set<std::string> k;
    return k;
}
const bool registered = [] {
    Session::addResetHook(Session::kCoreLayer, [] { keys().clear(); });
    return true;
}();
}  // namespace

void set(const std::string& key) { keys().insert(key); }
void clear(const std::string& key) { keys().erase(key); }
void clearAll() { keys().clear(); }
bool active(const std::string& key) { return keys().count(key) != 0; }

}  // namespace hostsim::faults
