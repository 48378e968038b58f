/*
 * Answers a version query from two constants by scanning the argument words and setting the
 * command result for each flag it recognises.
 */
#include "plugin/kvVersionInfo.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include <cstdint>

namespace {
const MString versionText("version 1.09 (built 8.27.2013)");
const int32_t implementationNumber = 1;
}  // namespace

void* kvVersionInfo::creator() { return new kvVersionInfo(); }

kvVersionInfo::~kvVersionInfo() = default;

// Flag words are matched whole and case-sensitively; the last one recognised decides the result.
MStatus kvVersionInfo::doIt(const MArgList& args) {
    clearResult();
    bool flagSeen = false;
    for (unsigned int i = 0; i < args.length(); ++i) {
        const MString arg = args.asString(i);
        if (arg == "-version") {
            setResult(versionText);
            flagSeen = true;
        } else if (arg == "-implementation") {
            setResult(static_cast<int>(implementationNumber));
            flagSeen = true;
        }
    }
    // Unknown words are passed over once a flag is recognised, so "-foo -version" raises no
    // message; the command reports success either way.
    if (!flagSeen) MGlobal::displayError("Bad arguments");
    return MStatus::kSuccess;
}
