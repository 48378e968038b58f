/*
 * Computes a weighted mean of the input points and adds an offset to it. Initialization declares
 * the array of weight and point pairs and makes each input affect the result. Evaluation then
 * gathers the weighted sum and the total weight in one pass and divides once at the end, so the
 * weights need not add up to 1.
 */
#include "rig/kvPointBlend.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MVector.h>

#include <cmath>

// Scene files identify the node type by this id, so changing it would keep saved scenes from
// finding the node.
MTypeId kvPointBlend::id(0x111B43, 1);
MObject kvPointBlend::point;
MObject kvPointBlend::weight;
MObject kvPointBlend::in;
MObject kvPointBlend::offset;
MObject kvPointBlend::out;

namespace {

void makeInput(MFnNumericAttribute& fn) {
    fn.setStorable(true);
    fn.setKeyable(true);
    fn.setWritable(true);
    fn.setReadable(true);
    fn.setChannelBox(true);
    fn.setConnectable(true);
}

}  // namespace

void* kvPointBlend::creator() { return new kvPointBlend(); }

kvPointBlend::~kvPointBlend() = default;

MStatus kvPointBlend::initialize() {
    MFnNumericAttribute numeric;
    point = numeric.create("point", "p", MFnNumericData::k3Double, 0.0);
    // The function set works on the attribute it created last, so the flags must be set before the
    // next create call.
    makeInput(numeric);
    addAttribute(point);

    weight = numeric.create("weight", "w", MFnNumericData::kDouble, 0.0);
    makeInput(numeric);
    addAttribute(weight);

    MFnCompoundAttribute compound;
    in = compound.create("in", "in");
    compound.setArray(true);
    compound.addChild(weight);
    compound.addChild(point);
    addAttribute(in);

    offset = numeric.create("offset", "offset", MFnNumericData::k3Double, 0.0);
    makeInput(numeric);
    addAttribute(offset);

    out = numeric.create("out", "out", MFnNumericData::k3Double, 0.0);
    numeric.setStorable(false);
    numeric.setKeyable(false);
    numeric.setWritable(false);
    numeric.setReadable(true);
    numeric.setConnectable(true);
    addAttribute(out);

    attributeAffects(in, out);
    attributeAffects(weight, out);
    attributeAffects(point, out);
    attributeAffects(offset, out);
    return MStatus::kSuccess;
}

MStatus kvPointBlend::compute(const MPlug& plug, MDataBlock& dataBlock) {
    if (plug != out) return MStatus::kUnknownParameter;

    MArrayDataHandle inputs = dataBlock.inputArrayValue(in);
    const unsigned count = inputs.elementCount();
    MVector sum(0.0, 0.0, 0.0);
    double totalWeight = 0.0;
    // The handle steps through the elements that exist, so gaps in the logical indices add
    // nothing. Weights are not clamped, and negative ones count as they are.
    for (unsigned i = 0; i < count; ++i) {
        MDataHandle element = inputs.inputValue();
        const double w = element.child(weight).asDouble();
        const MVector p = element.child(point).asVector();
        sum += p * w;
        totalWeight += w;
        inputs.next();
    }
    const MVector o = dataBlock.inputValue(offset).asVector();

    // Weights that add up to 0 (an empty array included), or to a total too small for its reciprocal to
    // be a number, have no mean: the mean is taken as the origin, so that `out` is the offset rather
    // than a point at infinity.
    MVector mean(0.0, 0.0, 0.0);
    // Points at x = 0 and x = 8 with weights 1 and 3 give sum 24 and total 4, so the mean is 6,
    // and an offset of 1 makes 7. A total of 1e-310 fails the second test because its reciprocal
    // overflows to infinity.
    if (totalWeight != 0.0 && std::isfinite(1.0 / totalWeight)) mean = sum * (1.0 / totalWeight);
    MDataHandle result = dataBlock.outputValue(out);
    result.set(mean + o);
    result.setClean();
    return MStatus::kSuccess;
}
