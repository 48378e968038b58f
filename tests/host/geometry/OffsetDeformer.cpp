/*
 * Implements a small deformer that lifts points along y, and registers its type with the host's
 * dependency graph.
 */
#include "OffsetDeformer.h"

#include <maya/MDataBlock.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MItGeometry.h>

#include "dg/NodeTypes.h"

MObject OffsetTestDeformer::offset;

MStatus OffsetTestDeformer::initialize() {
    MFnNumericAttribute n;
    offset = n.create("offset", "off", MFnNumericData::kDouble, 1.0);
    addAttribute(offset);
    // Without this dependency, a new offset value would not mark the output geometry for
    // recomputing.
    attributeAffects(offset, outputGeom);
    return MS::kSuccess;
}

MStatus OffsetTestDeformer::deform(MDataBlock& block, MItGeometry& iter, const MMatrix&, unsigned) {
    ++deforms;
    double d = block.inputValue(offset).asDouble();
    for (iter.reset(); !iter.isDone(); iter.next()) iter.setPosition(iter.position() + MVector(0, d, 0));
    return MS::kSuccess;
}

void OffsetTestDeformer::registerOnce() {
    // The fixture calls this before each test, so the flag limits registration to once per
    // process.
    static bool done = false;
    if (done) return;
    done = true;
    hostsim::dg::NodeTypeDesc d;
    d.name = "offsetTestDeformer";
    d.id = MTypeId(0x7E0001, 0);
    d.creator = creator;
    d.initialize = initialize;
    d.kind = hostsim::dg::NodeKind::Deformer;
    d.owner = "geometryTests";
    hostsim::dg::registerNodeType(d);
}
