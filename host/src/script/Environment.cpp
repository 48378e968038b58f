/*
 * Sets environment variables and remembers what each held before its first change, for the session
 * reset hook to put back.
 */
#include "script/Environment.h"

#include <hostsim/Session.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace hostsim::mel {
namespace {

std::map<std::string, std::optional<std::string>>& originals() {
    static std::map<std::string, std::optional<std::string>> o;
    return o;
}

const bool registered = [] {
    Session::addResetHook(Session::kScriptLayer, [] {
        for (const auto& [name, value] : originals()) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        originals().clear();
    });
    return true;
}();

}  // namespace

bool setEnvironment(const std::string& name, const std::string& value) {
    if (name.empty() || name.find('=') != std::string::npos) return false;
    // Setting A to 1 and then to 2 still restores the value from before the 1. nullopt marks a
    // variable that did not exist, which the reset removes.
    if (!originals().count(name)) {
        const char* old = std::getenv(name.c_str());
        originals()[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace hostsim::mel
