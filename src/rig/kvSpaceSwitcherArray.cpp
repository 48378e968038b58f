/*
 * Carries an array of points through two matrix chains and writes them to a dense output array.
 * The result of the first chain is cached in the node, so a change to the second chain alone does
 * not repeat it. The dirty hook marks the cached points and the node state as stale, and the next
 * evaluation reads those marks, refreshes what is needed and then applies the second chain. A node
 * that is not in its normal state keeps its last output once the points have been computed.
 */
#include "rig/kvSpaceSwitcherArray.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>

#include <vector>

#include "rig/SpaceSwitchCommon.h"
#include "rig/kvToggleBoxControlFix.h"
#include "rig/kvTransform.h"

MTypeId kvSpaceSwitcherArray::id(0x111B42, 1);
MObject kvSpaceSwitcherArray::workaroundCounter;
MObject kvSpaceSwitcherArray::inMatrices;
MObject kvSpaceSwitcherArray::offsetMatrices;
MObject kvSpaceSwitcherArray::inX;
MObject kvSpaceSwitcherArray::inY;
MObject kvSpaceSwitcherArray::inZ;
MObject kvSpaceSwitcherArray::in;
MObject kvSpaceSwitcherArray::outX;
MObject kvSpaceSwitcherArray::outY;
MObject kvSpaceSwitcherArray::outZ;
MObject kvSpaceSwitcherArray::out;

namespace {

// Whether the output array holds exactly the elements 0 .. count - 1, so that its builder can be filled
// in place without leaving a stale element behind.
bool holdsDenseElements(MArrayDataHandle outputs, unsigned count) {
    // The count alone is not enough: two elements at indices 0 and 2 match a count of 2 but fail
    // at k = 1, and writing 0 and 1 would leave element 2 behind.
    if (outputs.elementCount() != count) return false;
    for (unsigned k = 0; k < count; ++k) {
        if (outputs.elementIndex() != k) return false;
        outputs.next();
    }
    return true;
}

}  // namespace

void* kvSpaceSwitcherArray::creator() { return new kvSpaceSwitcherArray(); }

kvSpaceSwitcherArray::~kvSpaceSwitcherArray() = default;

MStatus kvSpaceSwitcherArray::initialize() {
    using spaceswitch::createDistance;
    MFnNumericAttribute numeric;
    // Evaluation never reads this value. Changing it only dirties `out`, which gives a way to
    // force a new evaluation when no matrix or point plug has changed.
    workaroundCounter = numeric.create("workaroundCounter", "workaroundCounter", MFnNumericData::kInt, 0.0);
    numeric.setStorable(false);
    numeric.setKeyable(false);
    numeric.setWritable(true);
    numeric.setReadable(true);
    addAttribute(workaroundCounter);

    inMatrices = spaceswitch::createMatrixChain("inMatrices", "im");
    addAttribute(inMatrices);
    offsetMatrices = spaceswitch::createMatrixChain("offsetMatrices", "om");
    addAttribute(offsetMatrices);

    // The point's children are added through their compound: the host refuses a compound made of
    // attributes that are already on the node.
    inX = createDistance("inX", "inX", true);
    inY = createDistance("inY", "inY", true);
    inZ = createDistance("inZ", "inZ", true);
    in = numeric.create("in", "in", inX, inY, inZ);
    numeric.setArray(true);
    addAttribute(in);

    outX = createDistance("outX", "ox", false);
    outY = createDistance("outY", "oy", false);
    outZ = createDistance("outZ", "oz", false);
    out = numeric.create("out", "out", outX, outY, outZ);
    numeric.setArray(true);
    // Needed because compute obtains and sets a builder on this array.
    numeric.setUsesArrayDataBuilder(true);
    spaceswitch::makeOutput(out);
    addAttribute(out);

    // `offsetMatrices` has no entry here. Its effect on `out` is reported by setDependentsDirty,
    // which also marks the cached points as stale.
    attributeAffects(in, out);
    attributeAffects(inMatrices, out);
    attributeAffects(workaroundCounter, out);
    return MStatus::kSuccess;
}

void kvSpaceSwitcherArray::computeOffsetPoints(MDataBlock& dataBlock) {
    MArrayDataHandle points = dataBlock.inputArrayValue(in);
    pointCount = points.elementCount();
    offsetPoints.setLength(pointCount);

    MArrayDataHandle offsets = dataBlock.inputArrayValue(offsetMatrices);
    const unsigned offsetCount = offsets.elementCount();
    // jumpToElement takes a logical index, and the array may be sparse. With elements at 3 and 5
    // the chain starts at 3 and has a count of 2, so jumping to 0 would miss it.
    const unsigned firstOffset = offsetCount > 0 ? offsets.elementIndex() : 0;

    for (unsigned i = 0; i < pointCount; ++i) {
        MDataHandle element = points.inputValue();
        MPoint p = spaceswitch::readPoint(element.child(inX), element.child(inY), element.child(inZ));
        if (offsetCount > 0) {
            // Carrying a point moves the handle along the chain, so it has to be put back to the
            // start for each point.
            offsets.jumpToElement(firstOffset);
            p = spaceswitch::carry(p, offsets, offsetCount);
        }
        offsetPoints[i] = p;
        points.next();
    }
    // Both flags change only after the point array and its count are filled, since compute relies
    // on the two together.
    offsetsComputed = true;
    offsetsDirty = false;
}

// With the fix on, the matrix of a kvTransform source is worked out from the control and its first
// parent instead of being read from the data block. An unconnected element, or one fed by another
// node type, falls through to the plug's own value.
MMatrix kvSpaceSwitcherArray::chainMatrix(MArrayDataHandle& matrices, const MPlug& inMatricesPlug) const {
    if (boxControlFixEnabled) {
        // The plug is looked up by the handle's logical index, so that the connection and the
        // matrix belong to the same element even in a sparse array.
        const MPlug element = inMatricesPlug.elementByLogicalIndex(matrices.elementIndex());
        MPlugArray sources;
        element.connectedTo(sources, true, false);
        if (sources.length() > 0) {
            const MObject control = sources[0].node();
            if (MFnDependencyNode(control).typeId() == kvTransform::id) {
                const MObject parent = MFnDagNode(control).parent(0);
                return getControlLocalMatrix(control, getControlWorldMatrix(parent));
            }
        }
    }
    return matrices.inputValue().asMatrix();
}

MStatus kvSpaceSwitcherArray::compute(const MPlug& plug, MDataBlock& dataBlock) {
    // The comparison is by attribute, so a request for one element of `out` passes too, and the
    // whole array is computed for it.
    if (plug != out) return MStatus::kUnknownParameter;

    spaceswitch::resolveNodeState(nodeStateCache, dataBlock);
    // The second condition lets a node that was never evaluated compute once even when frozen, so
    // there is an output to keep.
    if (nodeStateCache == spaceswitch::kStateFrozen && offsetsComputed) {
        dataBlock.outputArrayValue(out).setAllClean();
        return MStatus::kSuccess;
    }

    const MPlug inMatricesPlug(thisMObject(), inMatrices);
    if (offsetsDirty || !offsetsComputed) computeOffsetPoints(dataBlock);

    MArrayDataHandle matrices = dataBlock.inputArrayValue(inMatrices);
    const unsigned matrixCount = matrices.elementCount();
    const unsigned firstMatrix = matrixCount > 0 ? matrices.elementIndex() : 0;

    MArrayDataHandle outputs = dataBlock.outputArrayValue(out);
    // If five points become three, the counts differ and a new builder replaces the array, which
    // drops elements 3 and 4. When the indices already match, the existing builder is filled
    // again.
    MArrayDataBuilder builder = holdsDenseElements(outputs, pointCount)
                                    ? outputs.builder()
                                    : MArrayDataBuilder(&dataBlock, out, pointCount);

    // Every point goes through the same chain, so each element's matrix is taken once per evaluation:
    // with the box-control fix on, one matrix walks its control's whole chain of ancestors.
    std::vector<MMatrix> chain;
    if (pointCount > 0 && matrixCount > 0) {
        chain.reserve(matrixCount);
        matrices.jumpToElement(firstMatrix);
        for (unsigned j = 0; j < matrixCount; ++j) {
            chain.push_back(chainMatrix(matrices, inMatricesPlug));
            matrices.next();
        }
    }

    for (unsigned k = 0; k < pointCount; ++k) {
        MPoint p = offsetPoints[k];
        // Points are row vectors, so the first chain element acts first. For x = 1, a scale by 2
        // followed by a move of 5 gives 7, while the reverse order would give 12. An empty chain
        // leaves the offset point as it is.
        for (const MMatrix& m : chain) p = p * m;
        MDataHandle element = builder.addElement(k);
        spaceswitch::writeCoordinate(element.child(outX), p.x);
        spaceswitch::writeCoordinate(element.child(outY), p.y);
        spaceswitch::writeCoordinate(element.child(outZ), p.z);
    }

    outputs.set(builder);
    // One evaluation has written every element, so all are marked clean and reading another
    // element does not start the work again.
    outputs.setAllClean();
    return MStatus::kSuccess;
}

MStatus kvSpaceSwitcherArray::setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) {
    // The children are listed beside `in` because the dirtied plug can be a single coordinate.
    // `inMatrices` is left out, so moving a space keeps the cached points.
    spaceswitch::dirtyCaches(plugBeingDirtied, {offsetMatrices, in, inX, inY, inZ}, MPlug(thisMObject(), out),
                             offsetsDirty, nodeStateCache, affectedPlugs);
    return MStatus::kSuccess;
}
