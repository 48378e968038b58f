// A test deformer: passes the geometry through, every point moved by (0, offset, 0) with the node's
// `offset` attribute (default 1).
#pragma once

#include <maya/MPxDeformerNode.h>

class OffsetTestDeformer : public MPxDeformerNode {
public:
    static MObject offset;
    static void* creator() { return new OffsetTestDeformer(); }
    static MStatus initialize();
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned multiIndex) override;
    static void registerOnce();
    int deforms = 0;
};
