/*
 * Hands out handles onto a node's values, each looked up by attribute object or by plug. Single
 * values come as an MDataHandle, array values as an MArrayDataHandle that steps from element to
 * element. The block itself stores no values, just the pointer to its node, so copies of a block
 * refer to the same node.
 */
#pragma once

#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

namespace hostsim::dg {
class NodeImpl;
}

// A node's values for one evaluation. Inputs are brought up to date (connections pulled) when read;
// outputs are written in place.
class MDataBlock {
public:
    MDataHandle inputValue(const MObject& attribute, MStatus* returnStatus = nullptr);
    MDataHandle inputValue(const MPlug& plug, MStatus* returnStatus = nullptr);
    MDataHandle outputValue(const MObject& attribute, MStatus* returnStatus = nullptr);
    MDataHandle outputValue(const MPlug& plug, MStatus* returnStatus = nullptr);
    MArrayDataHandle inputArrayValue(const MObject& attribute, MStatus* returnStatus = nullptr);
    MArrayDataHandle inputArrayValue(const MPlug& plug, MStatus* returnStatus = nullptr);
    MArrayDataHandle outputArrayValue(const MObject& attribute, MStatus* returnStatus = nullptr);
    MArrayDataHandle outputArrayValue(const MPlug& plug, MStatus* returnStatus = nullptr);
    MStatus setClean(const MPlug& plug);
    MStatus setClean(const MObject& attribute);
    bool isClean(const MObject& attribute, MStatus* returnStatus = nullptr);
    bool isClean(const MPlug& plug, MStatus* returnStatus = nullptr);
    MDGContext context(MStatus* returnStatus = nullptr);
    // The argument is ignored and success returned, since MDGContext offers the normal context
    // only.
    MStatus setContext(const MDGContext&) { return MS::kSuccess; }

    // Stand-in internals: not part of the host's API.
    explicit MDataBlock(hostsim::dg::NodeImpl* node) : node_(node) {}
    hostsim::dg::NodeImpl* node() const { return node_; }

private:
    // Not owned: a plain pointer that does not keep the node alive, so the node has to outlast the
    // block.
    hostsim::dg::NodeImpl* node_ = nullptr;
};
