// kvRelativeBlend: adds to each point the difference between `inTarget` and `inBase` at its vertex index,
// turned by `offsetMatrix` without its translation and scaled by the painted weight.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

class kvRelativeBlend : public MPxDeformerNode {
public:
    static void* creator();
    static MStatus initialize();

    ~kvRelativeBlend() override;
    MStatus deform(MDataBlock& dataBlock, MItGeometry& iterator, const MMatrix& localToWorld,
                   unsigned int multiIndex) override;

    static MTypeId id;
    static MObject inBase;
    static MObject inTarget;
    static MObject offsetMatrix;
};
