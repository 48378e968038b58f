#include <maya/MCommonSystemUtils.h>

#include <hostsim/Faults.h>

#include <cstdlib>

#include "script/Environment.h"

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
    if (hostsim::faults::active("putEnv")) return MStatus::kFailure;
    return hostsim::mel::setEnvironment(name.asChar(), value.asChar()) ? MStatus::kSuccess
                                                                       : MStatus::kFailure;
}
