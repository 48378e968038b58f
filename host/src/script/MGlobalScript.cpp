// The parts of MGlobal that run MEL.
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include <hostsim/Output.h>

#include "events/Idle.h"
#include "script/CommandTable.h"
#include "script/Engine.h"
#include "script/Journal.h"
#include "script/ScriptState.h"
#include "script/Sourcing.h"

using hostsim::mel::RunOptions;
using hostsim::mel::RunResult;
using hostsim::mel::Value;

namespace {

// The variable exists only so that its initializer runs at static initialisation and hands the
// event code a function for running queued text. Text queued by executeCommandOnIdle comes back
// through this function, marked with the Idle origin.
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
    hostsim::journal::record(hostsim::journal::Call::ExecuteCommand, command.asChar(), display, undo);
    RunOptions o;
    o.display = display;
    o.undo = undo;
    o.origin = hostsim::mel::Origin::Api;
    return hostsim::mel::runText(command.asChar(), o);
}

// Runs the text and, only when it succeeds, converts its value into the caller's variable: a failed
// text leaves the variable as it was.
template <class Result, class Convert>
MStatus runInto(const MString& command, Result& result, bool display, bool undo, Convert convert) {
    RunResult r = run(command, display, undo);
    if (!r.ok) return MS::kFailure;
    result = convert(r.value);
    return MS::kSuccess;
}

// The caller names the Maya array type and the item container is deduced. Items are appended one
// at a time, so they must already be of a type that append() accepts.
template <class Array, class Items>
Array arrayOf(const Items& items) {
    Array out;
    for (const auto& item : items) out.append(item);
    return out;
}

}  // namespace

// The value of the text is dropped; the caller learns only whether it ran.
MStatus MGlobal::executeCommand(const MString& command, bool displayEnabled, bool undoEnabled) {
    return run(command, displayEnabled, undoEnabled).ok ? MS::kSuccess : MS::kFailure;
}

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool displayEnabled,
                                bool undoEnabled) {
    return runInto(command, result, displayEnabled, undoEnabled,
                   [](const Value& v) { return MString(v.toString().c_str()); });
}
// The caller's variable picks the conversion, not the type that the command returned. Success
// therefore means that the text ran, and does not promise that its value was an int.
MStatus MGlobal::executeCommand(const MString& command, int& result, bool displayEnabled, bool undoEnabled) {
    return runInto(command, result, displayEnabled, undoEnabled, [](const Value& v) { return v.toInt(); });
}
MStatus MGlobal::executeCommand(const MString& command, double& result, bool displayEnabled,
                                bool undoEnabled) {
    return runInto(command, result, displayEnabled, undoEnabled, [](const Value& v) { return v.toFloat(); });
}
MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool displayEnabled,
                                bool undoEnabled) {
    return runInto(command, result, displayEnabled, undoEnabled, [](const Value& v) {
        // arrayOf does not serve here, because each std::string must first be made into an
        // MString.
        MStringArray out;
        for (const auto& s : v.toStringArray()) out.append(MString(s.c_str()));
        return out;
    });
}
MStatus MGlobal::executeCommand(const MString& command, MIntArray& result, bool displayEnabled,
                                bool undoEnabled) {
    return runInto(command, result, displayEnabled, undoEnabled,
                   [](const Value& v) { return arrayOf<MIntArray>(v.toIntArray()); });
}
MStatus MGlobal::executeCommand(const MString& command, MDoubleArray& result, bool displayEnabled,
                                bool undoEnabled) {
    return runInto(command, result, displayEnabled, undoEnabled,
                   [](const Value& v) { return arrayOf<MDoubleArray>(v.toFloatArray()); });
}

void MGlobal::executeCommandOnIdle(const MString& command, bool displayEnabled) {
    hostsim::journal::record(hostsim::journal::Call::ExecuteCommandOnIdle, command.asChar(), displayEnabled,
                             false);
    hostsim::events::queueIdleText(command.asChar(), displayEnabled);
}

MStatus MGlobal::sourceFile(const MString& fileName) {
    hostsim::journal::record(hostsim::journal::Call::SourceFile, fileName.asChar(), false, false);
    try {
        return hostsim::mel::sourceScript(fileName.asChar(), false).ok ? MS::kSuccess : MS::kFailure;
    } catch (const hostsim::mel::MelError& e) {
        if (hostsim::mel::scriptState().quiet == 0) hostsim::output::scriptError(1, e.what());
        return MS::kFailure;
    }
}
