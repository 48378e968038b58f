// The parts of MGlobal that run MEL.
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include "events/Idle.h"
#include "script/Engine.h"
#include "script/Sourcing.h"

using hostsim::mel::RunOptions;
using hostsim::mel::RunResult;
using hostsim::mel::Value;

namespace {

const bool idleRunner = [] {
    hostsim::events::setIdleTextRunner([](const std::string& text, bool display) {
        RunOptions o;
        o.origin = hostsim::mel::Origin::Idle;
        o.display = display;
        hostsim::mel::runText(text, o);
    });
    return true;
}();

RunResult run(const MString& command, bool display, bool undo) {
    RunOptions o;
    o.display = display;
    o.undo = undo;
    o.origin = hostsim::mel::Origin::Api;
    return hostsim::mel::runText(command.asChar(), o);
}

MStringArray strings(const Value& v) {
    MStringArray out;
    for (const auto& s : v.toStringArray()) out.append(MString(s.c_str()));
    return out;
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, bool displayEnabled, bool undoEnabled) {
    return run(command, displayEnabled, undoEnabled).ok ? MS::kSuccess : MS::kFailure;
}

// A failed text leaves the caller's variable as it was.
MStatus MGlobal::executeCommand(const MString& command, MString& result, bool displayEnabled,
                                bool undoEnabled) {
    RunResult r = run(command, displayEnabled, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result = MString(r.value.toString().c_str());
    return MS::kSuccess;
}
MStatus MGlobal::executeCommand(const MString& command, int& result, bool displayEnabled, bool undoEnabled) {
    RunResult r = run(command, displayEnabled, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result = r.value.toInt();
    return MS::kSuccess;
}
MStatus MGlobal::executeCommand(const MString& command, double& result, bool displayEnabled,
                                bool undoEnabled) {
    RunResult r = run(command, displayEnabled, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result = r.value.toFloat();
    return MS::kSuccess;
}
MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool displayEnabled,
                                bool undoEnabled) {
    RunResult r = run(command, displayEnabled, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result = strings(r.value);
    return MS::kSuccess;
}
MStatus MGlobal::executeCommand(const MString& command, MIntArray& result, bool displayEnabled,
                                bool undoEnabled) {
    RunResult r = run(command, displayEnabled, undoEnabled);
    if (!r.ok) return MS::kFailure;
    MIntArray out;
    for (int i : r.value.toIntArray()) out.append(i);
    result = out;
    return MS::kSuccess;
}
MStatus MGlobal::executeCommand(const MString& command, MDoubleArray& result, bool displayEnabled,
                                bool undoEnabled) {
    RunResult r = run(command, displayEnabled, undoEnabled);
    if (!r.ok) return MS::kFailure;
    MDoubleArray out;
    for (double d : r.value.toFloatArray()) out.append(d);
    result = out;
    return MS::kSuccess;
}

void MGlobal::executeCommandOnIdle(const MString& command, bool displayEnabled) {
    hostsim::events::queueIdleText(command.asChar(), displayEnabled);
}

MStatus MGlobal::sourceFile(const MString& fileName) {
    return hostsim::mel::sourceScript(fileName.asChar(), false).ok ? MS::kSuccess : MS::kFailure;
}
