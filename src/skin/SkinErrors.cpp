/*
 * Both functions display the message and return a status, so a caller can report and leave in a
 * single return statement.
 */
#include "skin/SkinErrors.h"

#include <maya/MGlobal.h>

#include <cstdio>

MStatus failWithError(const MString& message) {
    MGlobal::displayError(message);
    return MStatus::kFailure;
}

MStatus reportInternalError(const MString& message, const MStatus& status) {
    std::printf("kelvane internal error!  Error message = '%s'\n", status.errorString().asChar());
    std::fflush(stdout);
    MGlobal::displayError(message);
    return status;
}
