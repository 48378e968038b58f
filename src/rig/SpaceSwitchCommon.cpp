/*
 * Builds distance and matrix attributes, converts points between data handles and centimetres, and
 * maintains the caches of the space-switching nodes. During dirty propagation dirtyCaches flags
 * the cached offsets or forgets the node state. At the next compute resolveNodeState reads the
 * state again, readPoint and carry produce the point, and writeCoordinate stores it. No state is
 * held here: the flags belong to the calling node and are passed by reference.
 */
#include "rig/SpaceSwitchCommon.h"

#include <maya/MDistance.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MMatrix.h>
#include <maya/MPxNode.h>

namespace spaceswitch {

MObject createDistance(const char* longName, const char* shortName, bool input) {
    MFnUnitAttribute unit;
    MObject attribute = unit.create(longName, shortName, MFnUnitAttribute::kDistance, 0.0);
    if (input) {
        unit.setStorable(true);
        unit.setKeyable(false);
        unit.setWritable(true);
        unit.setReadable(true);
        unit.setChannelBox(true);
        unit.setConnectable(true);
    } else {
        unit.setStorable(false);
        unit.setKeyable(false);
        unit.setWritable(false);
        unit.setReadable(true);
        unit.setConnectable(true);
    }
    return attribute;
}

MObject createMatrixChain(const char* longName, const char* shortName) {
    MFnMatrixAttribute matrix;
    MObject attribute = matrix.create(longName, shortName, MFnMatrixAttribute::kDouble);
    matrix.setArray(true);
    return attribute;
}

void makeOutput(const MObject& attribute) {
    MFnAttribute fn(attribute);
    fn.setStorable(false);
    fn.setKeyable(false);
    fn.setWritable(false);
    fn.setReadable(true);
    fn.setConnectable(true);
}

MPoint readPoint(MDataHandle x, MDataHandle y, MDataHandle z) {
    return MPoint(x.asDistance().asCentimeters(), y.asDistance().asCentimeters(),
                  z.asDistance().asCentimeters(), 1.0);
}

void writeCoordinate(MDataHandle handle, double value) {
    // The value is in centimetres, so with metres as the UI unit 250.0 is stored as 2.5 m, which
    // is the same length.
    handle.set(MDistance(MDistance::internalToUI(value), MDistance::uiUnit()));
}

MPoint carry(MPoint p, MArrayDataHandle& chain, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        // Points are row vectors, so the first element acts first: p * M0 * M1. The handle is left
        // past the last element and must be repositioned before the chain is used again.
        p = p * chain.inputValue().asMatrix();
        chain.next();
    }
    return p;
}

void resolveNodeState(int32_t& cache, MDataBlock& dataBlock) {
    if (cache != kStateUnknown) return;
    cache = dataBlock.inputValue(MPxNode::state).asInt() == 0 ? kStateNormal : kStateFrozen;
}

void dirtyCaches(const MPlug& dirtied, std::initializer_list<MObject> offsetInputs, const MPlug& out,
                 bool& offsetsDirty, int32_t& nodeStateCache, MPlugArray& affectedPlugs) {
    for (const MObject& input : offsetInputs) {
        // Comparing with an attribute ignores the element index, so a change to any matrix of the
        // chain matches. Returning at the first match appends `out` once.
        if (dirtied == input) {
            offsetsDirty = true;
            affectedPlugs.append(out);
            return;
        }
    }
    if (dirtied == MPxNode::state) {
        nodeStateCache = kStateUnknown;
        affectedPlugs.append(out);
    }
}

}  // namespace spaceswitch
