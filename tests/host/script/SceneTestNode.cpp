/*
 * Builds the test node's attributes and registers both test types with the host. Registration
 * passes on each type's creator and initialize; initialize fills the static attribute handles, and
 * the two overrides recognise an attribute by comparing the plug with them. internalSets is shared
 * by all nodes and never reset, so tests compare it before and after.
 */
#include "SceneTestNode.h"

#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>

#include <gtest/gtest.h>

#include "dg/NodeTypes.h"

namespace scenetest {

MTypeId SceneTestNode::id(0x7E0101);
MTypeId SceneTestDeformer::id(0x7E0102);
MObject SceneTestNode::values, SceneTestNode::weightList, SceneTestNode::weights, SceneTestNode::matrix,
    SceneTestNode::numbers, SceneTestNode::label, SceneTestNode::held, SceneTestNode::unsaved,
    SceneTestNode::scratch;
int SceneTestNode::internalSets = 0;

MStatus SceneTestNode::initialize() {
    MFnNumericAttribute n;
    MFnCompoundAttribute c;
    MFnTypedAttribute t;
    MFnMatrixAttribute m;
    values = n.create("values", "vs", MFnNumericData::kDouble, 0.0);
    // Setters act on the attribute the function set created last, so each must come before the
    // next create on n.
    n.setArray(true);
    addAttribute(values);
    weights = n.create("weights", "ws", MFnNumericData::kDouble, 0.0);
    n.setArray(true);
    weightList = c.create("weightList", "wl");
    // The child joins through its parent, and both levels are arrays, which gives plugs such as
    // weightList[3].weights[2].
    c.addChild(weights);
    c.setArray(true);
    addAttribute(weightList);
    matrix = m.create("offsetMatrix", "om");
    addAttribute(matrix);
    numbers = t.create("numbers", "nb", MFnData::kDoubleArray);
    addAttribute(numbers);
    label = t.create("label", "lb", MFnData::kString);
    addAttribute(label);
    held = n.create("held", "hd", MFnNumericData::kDouble, 0.0);
    n.setInternal(true);
    addAttribute(held);
    unsaved = n.create("unsaved", "us", MFnNumericData::kDouble, 0.0);
    addAttribute(unsaved);
    scratch = n.create("scratch", "sc", MFnNumericData::kDouble, 0.0);
    n.setStorable(false);
    addAttribute(scratch);
    return MS::kSuccess;
}

bool SceneTestNode::setInternalValueInContext(const MPlug& plug, const MDataHandle&, MDGContext&) {
    if (plug == held) ++internalSets;
    return false;  // the host stores the value
}

MStatus SceneTestNode::shouldSave(const MPlug& plug, bool& isSaving) {
    if (plug == unsaved) {
        isSaving = false;
        return MS::kSuccess;
    }
    // Leaves isSaving untouched and the decision to the host.
    return MS::kUnknownParameter;
}

// Fixtures call this after each session reset, yet it registers only once, so the types must
// outlive a reset.
void registerSceneTestNode() {
    static bool done = false;
    if (done) return;
    done = true;
    hostsim::dg::NodeTypeDesc d;
    d.name = "sceneTestNode";
    d.id = SceneTestNode::id;
    d.creator = SceneTestNode::creator;
    d.initialize = SceneTestNode::initialize;
    d.kind = hostsim::dg::NodeKind::Depend;
    d.owner = "sceneTests";
    ASSERT_TRUE(hostsim::dg::registerNodeType(d));
    // The descriptor is reused: owner carries over and the fields that differ are replaced.
    d.name = "sceneTestDeformer";
    d.id = SceneTestDeformer::id;
    d.creator = SceneTestDeformer::creator;
    d.initialize = SceneTestDeformer::initialize;
    d.kind = hostsim::dg::NodeKind::Deformer;
    ASSERT_TRUE(hostsim::dg::registerNodeType(d));
}

}  // namespace scenetest
