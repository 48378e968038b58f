#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

class MArgList;
class MSyntax;
class MStringArray;
class MIntArray;
class MDoubleArray;

namespace hostsim::mel {
struct CommandObjectState;
}

// Base of a plug-in command. The host creates one object per invocation through the creator given
// at registration, calls doIt with the arguments, then deletes it.
class MPxCommand {
public:
    MPxCommand();
    virtual ~MPxCommand();
    virtual MStatus doIt(const MArgList& args);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    // The base answers false: the object is deleted after doIt.
    virtual bool isUndoable() const;
    // The base answers true; commands registered without a syntax still get their words unparsed.
    virtual bool hasSyntax() const;

    // The syntax the command was registered with (empty when none).
    MSyntax syntax() const;
    // The command's text as run.
    MString commandString() const;

    // The result of the command now running; the last set replaces earlier ones. Outside a running
    // command these do nothing.
    static void clearResult();
    static void setResult(const MString& result);
    static void setResult(const char* result);
    static void setResult(int result);
    static void setResult(unsigned result);
    static void setResult(double result);
    static void setResult(bool result);
    static void setResult(const MStringArray& result);
    static void setResult(const MIntArray& result);
    static void setResult(const MDoubleArray& result);
    // Appending makes the result an array of the value's kind.
    static void appendToResult(const MString& result);
    static void appendToResult(const char* result);
    static void appendToResult(int result);
    static void appendToResult(double result);
    static void appendToResult(bool result);

    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);

    // Stand-in internals: not part of the host's API.
    hostsim::mel::CommandObjectState& state() { return *state_; }

private:
    std::unique_ptr<hostsim::mel::CommandObjectState> state_;
};
