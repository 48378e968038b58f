// The vector and point reads of MArgList, apart because they need the math classes.
#include <maya/MArgList.h>

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "script/ArgImpls.h"

using hostsim::mel::Value;
using hostsim::mel::ValueType;

namespace {
// A vector argument, or `count` numbers from `index` on.
MStatus readVector(const hostsim::mel::ArgListImpl& impl, unsigned& index, unsigned count, double out[3]) {
    if (index >= impl.items.size()) return MS::kInvalidParameter;
    const Value& v = impl.items[index].value;
    // A vector value fills all three components and uses up one item, whatever `count` says.
    if (v.type() == ValueType::Vector) {
        auto x = v.toVector();
        out[0] = x.x, out[1] = x.y, out[2] = x.z;
        ++index;
        return MS::kSuccess;
    }
    if (count == 0 || count > 3 || index + count > impl.items.size()) return MS::kInvalidParameter;
    // Components past `count` stay zero: with count 2 and the items 4 and 5 the result is 4, 5, 0.
    out[0] = out[1] = out[2] = 0;
    for (unsigned k = 0; k < count; ++k) {
        double d = 0;
        // A one-item list lets MArgList::get do the conversion, so numeric strings are accepted
        // here by the same rule as in a plain double read.
        MArgList tmp;
        tmp.impl().items.push_back(impl.items[index + k]);
        if (!tmp.get(0, d)) return MS::kInvalidParameter;
        out[k] = d;
    }
    // The index moves only once each number has been read, so a failure at the second or third
    // leaves it at the first.
    index += count;
    return MS::kSuccess;
}
}  // namespace

MVector MArgList::asVector(unsigned& index, unsigned numElements, MStatus* returnStatus) const {
    MVector v;
    double d[3] = {0, 0, 0};
    MStatus s = readVector(impl(), index, numElements, d);
    if (s) v = MVector(d[0], d[1], d[2]);
    if (returnStatus) *returnStatus = s;
    return v;
}
MPoint MArgList::asPoint(unsigned& index, unsigned numElements, MStatus* returnStatus) const {
    MPoint p;
    double d[3] = {0, 0, 0};
    MStatus s = readVector(impl(), index, numElements, d);
    if (s) p = MPoint(d[0], d[1], d[2]);
    if (returnStatus) *returnStatus = s;
    return p;
}
MStatus MArgList::get(unsigned& index, MVector& value) const {
    // This needs no starting values: readVector fills all three components whenever it succeeds,
    // and they are not used otherwise.
    double d[3];
    MStatus s = readVector(impl(), index, 3, d);
    if (s) value = MVector(d[0], d[1], d[2]);
    return s;
}
MStatus MArgList::get(unsigned& index, MPoint& value) const {
    double d[3];
    MStatus s = readVector(impl(), index, 3, d);
    if (s) value = MPoint(d[0], d[1], d[2]);
    return s;
}
