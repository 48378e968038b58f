/*
 * Maps each known status code to a fixed English phrase and prints that phrase to standard error
 * behind a prefix given by the caller.
 */
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstdio>

MString MStatus::errorString() const {
    switch (code_) {
        case kSuccess:
            return "Success";
        case kFailure:
            return "Failure";
        case kInsufficientMemory:
            return "Insufficient memory";
        case kInvalidParameter:
            return "Invalid parameter";
        case kLicenseFailure:
            return "License failure";
        case kUnknownParameter:
            return "Unknown parameter";
        case kNotImplemented:
            return "Not implemented";
        case kNotFound:
            return "Not found";
        case kEndOfFile:
            return "End of file";
    }
    // Reached for a code_ value that has no case above, so callers still get printable text.
    return "Unknown status";
}

void MStatus::perror(const char* text) const {
    // A null prefix prints as empty. The temporary MString lives until the whole call ends, which
    // keeps its asChar() pointer usable.
    std::fprintf(stderr, "%s: %s\n", text ? text : "", errorString().asChar());
}

void MStatus::perror(const MString& text) const { perror(text.asChar()); }
