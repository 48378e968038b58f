#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

class MArgParser;
class MDoubleArray;
class MIntArray;
class MPxControl;
class MStringArray;
class MSyntax;

namespace hostsim::ui {
struct ControlCommandState;
}

// Base of a plug-in's control command. The host makes one object per invocation with the creator
// given at registration, declares its flags through appendSyntax, parses the command line with them,
// then:
//   NAME [controlName] [flags]       makeControl, then doEditFlags when flags were given;
//   NAME -e [flags] controlName      doEditFlags on that control;
//   NAME -q -flag controlName        doQueryFlags on that control; what it sets is the result.
// A status other than success from either makes the call fail.
class MPxControlCommand {
public:
    MPxControlCommand();
    virtual ~MPxControlCommand();
    MPxControlCommand(const MPxControlCommand&) = delete;
    MPxControlCommand& operator=(const MPxControlCommand&) = delete;

    virtual MPxControl* makeControl() = 0;
    // The base handles no flag: kUnknownParameter.
    virtual MStatus doEditFlags();
    virtual MStatus doQueryFlags();
    // The base declares nothing and succeeds.
    virtual MStatus appendSyntax();
    // Answering true keeps a flag given at creation from doEditFlags. The base answers false.
    virtual bool skipFlagForCreate(const MString& longFlag);

    MSyntax& syntax();
    MArgParser& parser();
    // The control of this invocation: the one named on the command line, or the one just made.
    // Null before makeControl has returned.
    MPxControl* control();

    // The result of the invocation now running; the last set replaces earlier ones.
    void clearResult();
    void setResult(bool result);
    void setResult(int result);
    void setResult(unsigned result);
    void setResult(double result);
    void setResult(const MString& result);
    void setResult(const char* result);
    void setResult(const MStringArray& result);
    void setResult(const MIntArray& result);
    void setResult(const MDoubleArray& result);

    // Stand-in internals: not part of the host's API.
    hostsim::ui::ControlCommandState& commandState() { return *commandState_; }

private:
    std::unique_ptr<hostsim::ui::ControlCommandState> commandState_;
};
