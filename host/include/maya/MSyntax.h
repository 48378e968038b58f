#pragma once

#include <maya/MStatus.h>

#include <memory>

namespace hostsim::mel {
struct SyntaxImpl;
}

// The flags and arguments a command declares. Copies share nothing.
class MSyntax {
public:
    enum MArgType {
        kInvalidArgType,
        kNoArg,
        kBoolean,
        kLong,
        kDouble,
        kString,
        kUnsigned,
        kDistance,
        kAngle,
        kTime,
        kSelectionItem,
        kLastArgType
    };
    enum MObjectFormat { kInvalidObjectFormat, kNone, kStringObjects, kSelectionList, kLastObjectFormat };

    MSyntax();
    MSyntax(const MSyntax& other);
    MSyntax& operator=(const MSyntax& other);
    ~MSyntax();

    // Names as written on the command line, with their '-': "-au", "-autoUpdate". Fails for a name
    // already declared or an empty one.
    MStatus addFlag(const char* shortName, const char* longName, MArgType argType1 = kNoArg,
                    MArgType argType2 = kNoArg, MArgType argType3 = kNoArg, MArgType argType4 = kNoArg,
                    MArgType argType5 = kNoArg, MArgType argType6 = kNoArg);
    MStatus makeFlagMultiUse(const char* flag);
    MStatus makeFlagQueryWithFullArgs(const char* flag, bool listIsOptional);
    MStatus addArg(MArgType argType);
    MStatus setObjectType(MObjectFormat format, unsigned minimumObjects = 0);
    MStatus setObjectType(MObjectFormat format, unsigned minimumObjects, unsigned maximumObjects);
    MStatus setMinObjects(unsigned count);
    MStatus setMaxObjects(unsigned count);
    void useSelectionAsDefault(bool useSelection);
    MStatus enableQuery(bool supportsQuery = true);
    MStatus enableEdit(bool supportsEdit = true);
    bool canQuery() const;
    bool canEdit() const;

    // Stand-in internals: not part of the host's API.
    const hostsim::mel::SyntaxImpl& impl() const { return *impl_; }

private:
    std::unique_ptr<hostsim::mel::SyntaxImpl> impl_;
};
