/*
 * Implements the probe node that logs each internal value reaching it, its registration, and the
 * log that test callbacks share.
 */
#include "EventsTest.h"

#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>

#include "dg/NodeTypes.h"

namespace eventstest {

MTypeId ProbeNode::id(0x5100, 1);
MObject ProbeNode::held, ProbeNode::weights, ProbeNode::plain;

MStatus ProbeNode::initialize() {
    MFnNumericAttribute n;
    held = n.create("held", "hd", MFnNumericData::kDouble, 0.0);
    n.setInternal(true);
    addAttribute(held);
    weights = n.create("weights", "ws", MFnNumericData::kDouble, 0.0);
    n.setInternal(true);
    n.setArray(true);
    addAttribute(weights);
    plain = n.create("plain", "pl", MFnNumericData::kDouble, 0.0);
    addAttribute(plain);
    return MS::kSuccess;
}

bool ProbeNode::setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext&) {
    // The undo and redo flags are read now because they describe the host only while the value is
    // arriving.
    arrivals.push_back(
        {plug.partialName().asChar(), handle.asDouble(), MGlobal::isUndoing(), MGlobal::isRedoing()});
    return false;
}

void registerProbeType() {
    // Asks the host's registry instead of keeping a flag, so repeated fixture setups register the
    // type once.
    if (hostsim::dg::isNodeTypeRegistered("probeNode")) return;
    hostsim::dg::NodeTypeDesc d;
    d.name = "probeNode";
    d.id = ProbeNode::id;
    d.creator = ProbeNode::creator;
    d.initialize = ProbeNode::initialize;
    d.owner = "eventsTests";
    ASSERT_TRUE(hostsim::dg::registerNodeType(d));
}

std::vector<std::string>& seen() {
    // One list serves the whole program, so a test must clear it before relying on its contents.
    static std::vector<std::string> v;
    return v;
}

}  // namespace eventstest
