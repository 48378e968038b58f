// The error reports of the skin deformer's code.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

// Shows `message` as an error and answers failure.
MStatus failWithError(const MString& message);
// Prints the internal-error line with the status text on standard output, shows `message` as an error
// and answers `status` unchanged.
MStatus reportInternalError(const MString& message, const MStatus& status);
