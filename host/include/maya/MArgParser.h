#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

class MArgList;
class MSyntax;
class MStringArray;

namespace hostsim::mel {
struct ArgParserImpl;
}

// A command's arguments sorted by its syntax. The flags' arguments stay as written and are converted
// when asked for, so a value of the wrong kind makes getFlagArgument fail.
class MArgParser {
public:
    MArgParser();
    // Fails (kInvalidParameter) on a flag the syntax does not declare or a flag short of arguments.
    MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* returnStatus = nullptr);
    MArgParser(const MArgParser& other);
    MArgParser& operator=(const MArgParser& other);
    virtual ~MArgParser();

    // `flag` is the short or long name, with or without its '-'.
    bool isFlagSet(const char* flag, MStatus* returnStatus = nullptr) const;
    bool isEdit(MStatus* returnStatus = nullptr) const;
    bool isQuery(MStatus* returnStatus = nullptr) const;
    unsigned numberOfFlagsUsed() const;
    unsigned numberOfFlagUses(const char* flag) const;

    // Argument `index` of the flag's first use.
    MStatus getFlagArgument(const char* flag, unsigned index, bool& result) const;
    MStatus getFlagArgument(const char* flag, unsigned index, int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned index, unsigned& result) const;
    MStatus getFlagArgument(const char* flag, unsigned index, double& result) const;
    MStatus getFlagArgument(const char* flag, unsigned index, MString& result) const;
    // The arguments of the flag's use number `use`.
    MStatus getFlagArgumentList(const char* flag, unsigned use, MArgList& result) const;

    // The arguments that are not flags nor flag arguments, in order.
    MStatus getCommandArgument(unsigned index, bool& result) const;
    MStatus getCommandArgument(unsigned index, int& result) const;
    MStatus getCommandArgument(unsigned index, double& result) const;
    MStatus getCommandArgument(unsigned index, MString& result) const;
    // kNotImplemented when no object was given and the syntax uses the selection as the default.
    MStatus getObjects(MStringArray& result) const;

    // Stand-in internals: not part of the host's API. The text of the parse failure, if any.
    const MString& parseError() const;
    const hostsim::mel::ArgParserImpl& impl() const { return *impl_; }
    hostsim::mel::ArgParserImpl& impl() { return *impl_; }

private:
    std::unique_ptr<hostsim::mel::ArgParserImpl> impl_;
};
