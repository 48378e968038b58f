/*
 * Carries the outcome of a host call as one code that starts as success and converts both from the
 * enum and to bool. Functions can therefore return a bare MS constant, and callers can test the
 * result directly. The macros at the end evaluate a status once, print a failure with its file and
 * line and, in two of them, leave the calling function.
 */
#pragma once

class MString;

// The result of a host call. Codes are stable numbers: kSuccess 0, kFailure 1, kInsufficientMemory 2,
// kInvalidParameter 3, kLicenseFailure 4, kUnknownParameter 5, kNotImplemented 6, kNotFound 7,
// kEndOfFile 8.
class MStatus {
public:
    enum MStatusCode {
        kSuccess = 0,
        kFailure = 1,
        kInsufficientMemory = 2,
        kInvalidParameter = 3,
        kLicenseFailure = 4,
        kUnknownParameter = 5,
        kNotImplemented = 6,
        kNotFound = 7,
        kEndOfFile = 8
    };

    MStatus() = default;
    MStatus(MStatusCode code) : code_(code) {}
    MStatus(const MStatus&) = default;
    MStatus& operator=(const MStatus&) = default;

    bool operator==(const MStatus& other) const { return code_ == other.code_; }
    // Compares codes directly. Through operator bool a success would become 1 and would not match
    // kSuccess, which is 0.
    bool operator==(MStatusCode code) const { return code_ == code; }
    bool operator!=(const MStatus& other) const { return code_ != other.code_; }
    bool operator!=(MStatusCode code) const { return code_ != code; }
    // True on success.
    operator bool() const { return code_ == kSuccess; }

    MStatusCode statusCode() const { return code_; }
    bool error() const { return code_ != kSuccess; }
    void clear() { code_ = kSuccess; }

    // A short fixed text per code: "Success", "Failure", "Insufficient memory", "Invalid parameter",
    // "License failure", "Unknown parameter", "Not implemented", "Not found", "End of file".
    MString errorString() const;
    // Writes "TEXT: STATUSTEXT\n" to standard error.
    void perror(const char* text) const;
    void perror(const MString& text) const;

private:
    MStatusCode code_ = kSuccess;
};

// With the code on the left the member operators do not apply directly; these swap the operands so
// that codes, not bools, are compared.
inline bool operator==(MStatus::MStatusCode code, const MStatus& status) { return status == code; }
inline bool operator!=(MStatus::MStatusCode code, const MStatus& status) { return status != code; }

namespace MS {
using MStatusCode = MStatus::MStatusCode;
constexpr MStatusCode kSuccess = MStatus::kSuccess;
constexpr MStatusCode kFailure = MStatus::kFailure;
constexpr MStatusCode kInsufficientMemory = MStatus::kInsufficientMemory;
constexpr MStatusCode kInvalidParameter = MStatus::kInvalidParameter;
constexpr MStatusCode kLicenseFailure = MStatus::kLicenseFailure;
constexpr MStatusCode kUnknownParameter = MStatus::kUnknownParameter;
constexpr MStatusCode kNotImplemented = MStatus::kNotImplemented;
constexpr MStatusCode kNotFound = MStatus::kNotFound;
constexpr MStatusCode kEndOfFile = MStatus::kEndOfFile;
}  // namespace MS

#define MSTATUS_STRINGIFY_(x) #x
#define MSTATUS_LINE_(x) MSTATUS_STRINGIFY_(x)

// Report a failed status on standard error with the file and line of the check.
#define CHECK_MSTATUS(_status)                                                         \
    do {                                                                               \
        MStatus _mstatus_ = (_status);                                                 \
        if (_mstatus_.error()) _mstatus_.perror(__FILE__ ":" MSTATUS_LINE_(__LINE__)); \
    } while (0)

// _retVal is evaluated only on failure. The do/while (0) makes the macro one statement, so it
// works in an unbraced if/else.
#define CHECK_MSTATUS_AND_RETURN(_status, _retVal)                  \
    do {                                                            \
        MStatus _mstatus_ = (_status);                              \
        if (_mstatus_.error()) {                                    \
            _mstatus_.perror(__FILE__ ":" MSTATUS_LINE_(__LINE__)); \
            return (_retVal);                                       \
        }                                                           \
    } while (0)

// Returns the failed status itself, so the enclosing function must return MStatus or a type it
// converts to.
#define CHECK_MSTATUS_AND_RETURN_IT(_status)                        \
    do {                                                            \
        MStatus _mstatus_ = (_status);                              \
        if (_mstatus_.error()) {                                    \
            _mstatus_.perror(__FILE__ ":" MSTATUS_LINE_(__LINE__)); \
            return _mstatus_;                                       \
        }                                                           \
    } while (0)

#include <maya/MString.h>
