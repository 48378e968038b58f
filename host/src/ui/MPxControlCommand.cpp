/*
 * Supplies the default behaviour of a plug-in's control command and carries its results back to
 * the script. Syntax, parser and control sit in a state object created with the command, which the
 * accessors hand out. The setResult overloads turn their argument into a script value and pass it
 * to set(), which overwrites the slot of the control command now running, so the last call decides
 * the result.
 */
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MPxControlCommand.h>
#include <maya/MStringArray.h>

#include "ui/ControlImpls.h"
#include "ui/Controls.h"

using hostsim::mel::Value;

MPxControlCommand::MPxControlCommand()
    : commandState_(std::make_unique<hostsim::ui::ControlCommandState>()) {}
MPxControlCommand::~MPxControlCommand() = default;

MStatus MPxControlCommand::doEditFlags() { return MS::kUnknownParameter; }
MStatus MPxControlCommand::doQueryFlags() { return MS::kUnknownParameter; }
MStatus MPxControlCommand::appendSyntax() { return MS::kSuccess; }
bool MPxControlCommand::skipFlagForCreate(const MString&) { return false; }

MSyntax& MPxControlCommand::syntax() { return commandState_->syntax; }
MArgParser& MPxControlCommand::parser() { return commandState_->parser; }
MPxControl* MPxControlCommand::control() { return commandState_->control; }

namespace {
void set(Value v) {
    // Outside a running control command there is no slot, and the value is dropped silently.
    if (Value* r = hostsim::ui::currentControlResult()) *r = std::move(v);
}
}  // namespace

void MPxControlCommand::clearResult() { set(Value()); }
void MPxControlCommand::setResult(bool result) { set(Value::ofInt(result ? 1 : 0)); }
void MPxControlCommand::setResult(int result) { set(Value::ofInt(result)); }
void MPxControlCommand::setResult(unsigned result) { set(Value::ofInt(static_cast<int>(result))); }
void MPxControlCommand::setResult(double result) { set(Value::ofFloat(result)); }
void MPxControlCommand::setResult(const MString& result) { set(Value::ofString(result.asChar())); }
// A std::string cannot be built from a null pointer, so null becomes the empty string.
void MPxControlCommand::setResult(const char* result) { set(Value::ofString(result ? result : "")); }
void MPxControlCommand::setResult(const MStringArray& result) {
    std::vector<std::string> v;
    for (const auto& s : result) v.push_back(s.asChar());
    set(Value::ofStringArray(std::move(v)));
}
void MPxControlCommand::setResult(const MIntArray& result) {
    set(Value::ofIntArray(std::vector<int>(result.begin(), result.end())));
}
void MPxControlCommand::setResult(const MDoubleArray& result) {
    set(Value::ofFloatArray(std::vector<double>(result.begin(), result.end())));
}
