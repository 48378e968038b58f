#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

// Operating-system services of the host: the process environment.
class MCommonSystemUtils {
public:
    // The variable's value; the empty text when it is not set.
    static MString getEnv(const MString& name, MStatus* returnStatus = nullptr);
    static MStatus putEnv(const MString& name, const MString& value);
};
