/*
 * Moves one point through two matrix chains, caching the result of the first. setDependentsDirty
 * records whether the offset chain, the point or the node state changed, and compute uses these
 * flags to decide how much work to do. A change in `inMatrices` alone reruns only the second chain
 * from the cached point. While the node state is not normal, the last output is held.
 */
#include "rig/kvSpaceSwitcher.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MVector.h>

#include "rig/SpaceSwitchCommon.h"

MTypeId kvSpaceSwitcher::id(0x111B41, 1);
MObject kvSpaceSwitcher::inMatrices;
MObject kvSpaceSwitcher::offsetMatrices;
MObject kvSpaceSwitcher::inX;
MObject kvSpaceSwitcher::inY;
MObject kvSpaceSwitcher::inZ;
MObject kvSpaceSwitcher::in;
MObject kvSpaceSwitcher::outOffsetX;
MObject kvSpaceSwitcher::outOffsetY;
MObject kvSpaceSwitcher::outOffsetZ;
MObject kvSpaceSwitcher::outOffset;
MObject kvSpaceSwitcher::outX;
MObject kvSpaceSwitcher::outY;
MObject kvSpaceSwitcher::outZ;
MObject kvSpaceSwitcher::out;

void* kvSpaceSwitcher::creator() { return new kvSpaceSwitcher(); }

kvSpaceSwitcher::~kvSpaceSwitcher() = default;

MStatus kvSpaceSwitcher::initialize() {
    using spaceswitch::createDistance;
    inMatrices = spaceswitch::createMatrixChain("inMatrices", "im");
    addAttribute(inMatrices);
    offsetMatrices = spaceswitch::createMatrixChain("offsetMatrices", "om");
    addAttribute(offsetMatrices);

    // The point's children are added through their compound: the host refuses a compound made of
    // attributes that are already on the node.
    inX = createDistance("inX", "inX", true);
    inY = createDistance("inY", "inY", true);
    inZ = createDistance("inZ", "inZ", true);
    MFnNumericAttribute numeric;
    in = numeric.create("in", "in", inX, inY, inZ);
    addAttribute(in);

    outOffsetX = createDistance("outOffsetX", "oox", false);
    outOffsetY = createDistance("outOffsetY", "ooy", false);
    outOffsetZ = createDistance("outOffsetZ", "ooz", false);
    outOffset = numeric.create("outOffset", "oo", outOffsetX, outOffsetY, outOffsetZ);
    spaceswitch::makeOutput(outOffset);
    addAttribute(outOffset);

    outX = createDistance("outX", "ox", false);
    outY = createDistance("outY", "oy", false);
    outZ = createDistance("outZ", "oz", false);
    out = numeric.create("out", "out", outX, outY, outZ);
    spaceswitch::makeOutput(out);
    addAttribute(out);

    // `offsetMatrices` has no relation here: setDependentsDirty reports its effect on `out` and
    // flags the cached point at the same time.
    attributeAffects(in, out);
    attributeAffects(inMatrices, out);
    return MStatus::kSuccess;
}

MStatus kvSpaceSwitcher::compute(const MPlug& plug, MDataBlock& dataBlock) {
    // outOffset is written with every computation of out and keeps that value in between.
    if (plug == outOffset) return MStatus::kSuccess;
    if (plug != out) return MStatus::kUnknownParameter;

    spaceswitch::resolveNodeState(nodeStateCache, dataBlock);
    // A frozen node still computes once if it has no result to hold. offsetsDirty is left set
    // here, so a change made while frozen is picked up when the state returns to normal.
    if (nodeStateCache == spaceswitch::kStateFrozen && offsetsComputed) {
        dataBlock.outputValue(out).setClean();
        return MStatus::kSuccess;
    }

    if (offsetsDirty || !offsetsComputed) {
        MPoint p = spaceswitch::readPoint(dataBlock.inputValue(inX), dataBlock.inputValue(inY),
                                          dataBlock.inputValue(inZ));
        MArrayDataHandle offsets = dataBlock.inputArrayValue(offsetMatrices);
        p = spaceswitch::carry(p, offsets, offsets.elementCount());
        // Kept in centimetres and at full precision, since later evaluations start from this
        // member and do not read outOffset back.
        offsetPoint = p;
        MDataHandle offsetHandle = dataBlock.outputValue(outOffset);
        offsetHandle.set(MVector(p.x, p.y, p.z));
        offsetHandle.setClean();
        offsetsComputed = true;
        offsetsDirty = false;
    }

    MArrayDataHandle matrices = dataBlock.inputArrayValue(inMatrices);
    // For `in` (1,0,0) cm, an offset matrix moving by (0,2,0) and an input matrix moving by
    // (5,0,0), the cached point is (1,2,0) and `out` becomes (6,2,0). An empty chain passes the
    // cached point through unchanged.
    const MPoint p = spaceswitch::carry(offsetPoint, matrices, matrices.elementCount());
    spaceswitch::writeCoordinate(dataBlock.outputValue(outX), p.x);
    spaceswitch::writeCoordinate(dataBlock.outputValue(outY), p.y);
    spaceswitch::writeCoordinate(dataBlock.outputValue(outZ), p.z);
    return MStatus::kSuccess;
}

MStatus kvSpaceSwitcher::setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) {
    // The children are listed beside `in` because a single coordinate can be dirtied through its
    // own plug. `inMatrices` is left out so that its changes keep the cached point.
    spaceswitch::dirtyCaches(plugBeingDirtied, {offsetMatrices, in, inX, inY, inZ}, MPlug(thisMObject(), out),
                             offsetsDirty, nodeStateCache, affectedPlugs);
    return MStatus::kSuccess;
}
