#pragma once

#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MPxNode.h>

// The base of deformers. Computing outputGeom[i] copies input[i].inputGeometry into it and calls
// deform over every point of the copy, whatever the envelope (the deformer reads it itself).
class MPxDeformerNode : public MPxNode {
public:
    MPxDeformerNode();
    ~MPxDeformerNode() override;

    MPxNode::Type type() const override { return kDeformerNode; }
    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;
    virtual MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                           unsigned int multiIndex);
    // The painted weight weightList[multiIndex].weights[wtIndex]; 1 when absent.
    float weightValue(MDataBlock& block, unsigned multiIndex, unsigned wtIndex);
    MStatus setUseExistingConnectionWhenSetEditing(bool) { return MS::kSuccess; }

    static MObject input;       // "input", "ip": array compound
    static MObject inputGeom;   // "inputGeometry", "ig"
    static MObject groupId;     // "groupId", "gi"
    static MObject outputGeom;  // "outputGeometry", "og": array
    static MObject envelope;    // "envelope", "en": float, 1
    static MObject weightList;  // "weightList", "wl": array compound
    static MObject weights;     // "weights", "w": array of float, 1
};
