#include <maya/MCommonSystemUtils.h>

#include <hostsim/Faults.h>
#include <hostsim/Session.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// The value each variable had before the host first changed it, so that a session reset gives the next
// host the process's own environment back.
std::map<std::string, std::optional<std::string>>& originals() {
    static std::map<std::string, std::optional<std::string>> o;
    return o;
}

const bool registered = [] {
    hostsim::Session::addResetHook(hostsim::Session::kSessionLayer, [] {
        for (const auto& [name, value] : originals()) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        originals().clear();
    });
    return true;
}();

}  // namespace

// Fault key "getEnv": the read fails with kFailure and gives the empty text.
MString MCommonSystemUtils::getEnv(const MString& name, MStatus* returnStatus) {
    if (hostsim::faults::active("getEnv")) {
        if (returnStatus) *returnStatus = MStatus::kFailure;
        return MString();
    }
    if (returnStatus) *returnStatus = MStatus::kSuccess;
    const char* value = std::getenv(name.asChar());
    return MString(value ? value : "");
}

// Fault key "putEnv": the write fails with kFailure and changes nothing.
MStatus MCommonSystemUtils::putEnv(const MString& name, const MString& value) {
    const std::string key = name.asChar();
    if (hostsim::faults::active("putEnv") || key.empty() || key.find('=') != std::string::npos)
        return MStatus::kFailure;
    if (!originals().count(key)) {
        const char* old = std::getenv(key.c_str());
        originals()[key] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    return setenv(key.c_str(), value.asChar(), 1) == 0 ? MStatus::kSuccess : MStatus::kFailure;
}
