// The parts of MGlobal that only read the session.
#include <hostsim/Output.h>
#include <hostsim/Session.h>
#include <maya/MGlobal.h>

// The three display calls differ only in the Kind they pass on.
void MGlobal::displayInfo(const MString& text) {
    hostsim::output::display(hostsim::output::Kind::Info, text.asChar());
}
void MGlobal::displayWarning(const MString& text) {
    hostsim::output::display(hostsim::output::Kind::Warning, text.asChar());
}
void MGlobal::displayError(const MString& text) {
    hostsim::output::display(hostsim::output::Kind::Error, text.asChar());
}

MGlobal::MMayaState MGlobal::mayaState(MStatus* returnStatus) {
    if (returnStatus) *returnStatus = MStatus::kSuccess;
    // Without a default case, compilers that warn about unhandled enumerators can point out a
    // HostState added later.
    switch (hostsim::Session::state()) {
        case hostsim::HostState::Interactive:
            return kInteractive;
        case hostsim::HostState::Batch:
            return kBatch;
        case hostsim::HostState::LibraryApp:
            return kLibraryApp;
        case hostsim::HostState::BaseUIMode:
            return kBaseUIMode;
    }
    // Reached only when the state matches none of the cases; the status still reads success.
    return kBatch;
}

// The version comes from the session, not from a compile-time constant.
int MGlobal::apiVersion() { return hostsim::Session::apiVersion(); }
