/*
 * Gives commands their default behaviour and the means to build a result. A result is not kept in
 * the command object: setResult and appendToResult write to the value that currentCommandResult()
 * points to, and do nothing when there is none. Setting replaces that value, while appending turns
 * it into an array and adds to it. The syntax and command text come from the state object that
 * each command owns.
 */
#include <hostsim/Output.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include "script/ArgImpls.h"

using hostsim::mel::Value;
using hostsim::mel::ValueType;

MPxCommand::MPxCommand() : state_(std::make_unique<hostsim::mel::CommandObjectState>()) {}
MPxCommand::~MPxCommand() = default;
// A command has to override this to do any work. The defaults below go with a command that changes
// nothing: it is not undoable, and undo and redo succeed without doing anything.
MStatus MPxCommand::doIt(const MArgList&) { return MS::kNotImplemented; }
MStatus MPxCommand::undoIt() { return MS::kSuccess; }
MStatus MPxCommand::redoIt() { return MS::kSuccess; }
bool MPxCommand::isUndoable() const { return false; }
bool MPxCommand::hasSyntax() const { return true; }

// Rebuilds an MSyntax through its public calls from the stored description, so the caller gets an
// object of its own to change.
MSyntax MPxCommand::syntax() const {
    MSyntax s;
    const auto& mine = state_->syntax;
    for (const auto& f : mine.flags) {
        // addFlag takes six argument types, so unused places stay kNoArg: a flag with two
        // arguments fills t[0] and t[1] only.
        MSyntax::MArgType t[6] = {MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg,
                                  MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg};
        for (size_t i = 0; i < f.args.size() && i < 6; ++i) t[i] = f.args[i];
        s.addFlag(f.shortName.c_str(), f.longName.c_str(), t[0], t[1], t[2], t[3], t[4], t[5]);
        // These calls name the flag by its long name, so they have to follow the addFlag that
        // introduces it.
        if (f.multiUse) s.makeFlagMultiUse(f.longName.c_str());
        if (f.queryWithArgs) s.makeFlagQueryWithFullArgs(f.longName.c_str(), false);
    }
    for (auto a : mine.commandArgs) s.addArg(a);
    if (mine.objectFormat != MSyntax::kNone)
        s.setObjectType(mine.objectFormat, mine.minObjects, mine.maxObjects);
    s.useSelectionAsDefault(mine.selectionAsDefault);
    s.enableQuery(mine.query);
    s.enableEdit(mine.edit);
    return s;
}

MString MPxCommand::commandString() const { return MString(state_->text.c_str()); }

namespace {
void set(Value v) {
    if (Value* r = hostsim::mel::currentCommandResult()) *r = std::move(v);
}
// The type of the new value decides the type of the whole array, and earlier results are converted
// to it. Appending 1 and then 2.5 gives the floats {1.0, 2.5}; appending "a" after that turns them
// all into strings.
void append(Value v) {
    Value* r = hostsim::mel::currentCommandResult();
    if (!r) return;
    switch (v.type()) {
        case ValueType::Int:
            // An empty result starts an empty array, so it adds no element of its own. A value set
            // earlier is converted and kept in front.
            if (r->type() != ValueType::IntArray)
                *r = Value::ofIntArray(r->isNone() ? std::vector<int>{} : r->toIntArray());
            r->ints().push_back(v.toInt());
            break;
        case ValueType::Float:
            if (r->type() != ValueType::FloatArray)
                *r = Value::ofFloatArray(r->isNone() ? std::vector<double>{} : r->toFloatArray());
            r->floats().push_back(v.toFloat());
            break;
        default:
            if (r->type() != ValueType::StringArray)
                *r = Value::ofStringArray(r->isNone() ? std::vector<std::string>{} : r->toStringArray());
            r->strings().push_back(v.toString());
            break;
    }
}
}  // namespace

void MPxCommand::clearResult() { set(Value()); }
void MPxCommand::setResult(const MString& result) { set(Value::ofString(result.asChar())); }
// Null becomes an empty string, because a std::string may not be built from a null pointer.
void MPxCommand::setResult(const char* result) { set(Value::ofString(result ? result : "")); }
void MPxCommand::setResult(int result) { set(Value::ofInt(result)); }
void MPxCommand::setResult(unsigned result) { set(Value::ofInt(static_cast<int>(result))); }
void MPxCommand::setResult(double result) { set(Value::ofFloat(result)); }
void MPxCommand::setResult(bool result) { set(Value::ofInt(result ? 1 : 0)); }
void MPxCommand::setResult(const MStringArray& result) {
    std::vector<std::string> v;
    for (const auto& s : result) v.push_back(s.asChar());
    set(Value::ofStringArray(std::move(v)));
}
void MPxCommand::setResult(const MIntArray& result) {
    set(Value::ofIntArray(std::vector<int>(result.begin(), result.end())));
}
void MPxCommand::setResult(const MDoubleArray& result) {
    set(Value::ofFloatArray(std::vector<double>(result.begin(), result.end())));
}
void MPxCommand::appendToResult(const MString& result) { append(Value::ofString(result.asChar())); }
void MPxCommand::appendToResult(const char* result) { append(Value::ofString(result ? result : "")); }
void MPxCommand::appendToResult(int result) { append(Value::ofInt(result)); }
void MPxCommand::appendToResult(double result) { append(Value::ofFloat(result)); }
// A bool is appended as an int, so true after 5 gives {5, 1}.
void MPxCommand::appendToResult(bool result) { append(Value::ofInt(result ? 1 : 0)); }

void MPxCommand::displayInfo(const MString& text) { MGlobal::displayInfo(text); }
void MPxCommand::displayWarning(const MString& text) { MGlobal::displayWarning(text); }
void MPxCommand::displayError(const MString& text) { MGlobal::displayError(text); }
