#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

class MStringArray;
class MIntArray;
class MDoubleArray;
class MVector;
class MPoint;

namespace hostsim::mel {
struct ArgListImpl;
}

// The arguments of a command as the host hands them to doIt: each MEL value is one argument, with
// its kind kept (a string stays a string, a number a number, an array or a vector one argument).
class MArgList {
public:
    MArgList();
    MArgList(const MArgList& other);
    MArgList& operator=(const MArgList& other);
    ~MArgList();

    static const unsigned int kInvalidArgIndex;

    unsigned length(MStatus* returnStatus = nullptr) const;

    // Booleans accept true/false, on/off, yes/no and numbers. A number reads as text in the host's
    // short form; a text reads as a number only when it is one.
    bool asBool(unsigned index, MStatus* returnStatus = nullptr) const;
    int asInt(unsigned index, MStatus* returnStatus = nullptr) const;
    double asDouble(unsigned index, MStatus* returnStatus = nullptr) const;
    MString asString(unsigned index, MStatus* returnStatus = nullptr) const;
    // A vector argument, or `numElements` numbers from `index` on; moves `index` past what it read.
    MVector asVector(unsigned& index, unsigned numElements = 3, MStatus* returnStatus = nullptr) const;
    MPoint asPoint(unsigned& index, unsigned numElements = 3, MStatus* returnStatus = nullptr) const;
    // An array argument; moves `index` past it.
    MStringArray asStringArray(unsigned& index, MStatus* returnStatus = nullptr) const;
    MIntArray asIntArray(unsigned& index, MStatus* returnStatus = nullptr) const;
    MDoubleArray asDoubleArray(unsigned& index, MStatus* returnStatus = nullptr) const;

    MStatus get(unsigned index, bool& value) const;
    MStatus get(unsigned index, int& value) const;
    MStatus get(unsigned index, unsigned& value) const;
    MStatus get(unsigned index, double& value) const;
    MStatus get(unsigned index, MString& value) const;
    MStatus get(unsigned& index, MVector& value) const;
    MStatus get(unsigned& index, MPoint& value) const;
    MStatus get(unsigned& index, MStringArray& value) const;
    MStatus get(unsigned& index, MIntArray& value) const;
    MStatus get(unsigned& index, MDoubleArray& value) const;

    // Position of a flag word ("-v" or "-version"), or kInvalidArgIndex.
    unsigned flagIndex(const char* shortFlag, const char* longFlag = nullptr) const;

    MStatus addArg(bool value);
    MStatus addArg(int value);
    MStatus addArg(double value);
    MStatus addArg(const MString& value);

    // Stand-in internals: not part of the host's API.
    hostsim::mel::ArgListImpl& impl() { return *impl_; }
    const hostsim::mel::ArgListImpl& impl() const { return *impl_; }

private:
    std::unique_ptr<hostsim::mel::ArgListImpl> impl_;
};
