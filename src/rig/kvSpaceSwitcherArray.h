// kvSpaceSwitcherArray: carries every point of the `in` array through the chain `offsetMatrices`
// (cached) and then through the chain `inMatrices`, into the dense `out` array.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

#include <cstdint>

class kvSpaceSwitcherArray : public MPxNode {
public:
    static void* creator();
    static MStatus initialize();

    ~kvSpaceSwitcherArray() override;
    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;
    MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) override;

    static MTypeId id;
    static MObject workaroundCounter;
    static MObject inMatrices;
    static MObject offsetMatrices;
    static MObject inX;
    static MObject inY;
    static MObject inZ;
    static MObject in;
    static MObject outX;
    static MObject outY;
    static MObject outZ;
    static MObject out;

private:
    void computeOffsetPoints(MDataBlock& dataBlock);
    // The matrix of the chain element the handle stands on: with the box-control fix on, the own
    // matrix of a kvTransform control that feeds the element.
    MMatrix chainMatrix(MArrayDataHandle& matrices, const MPlug& inMatricesPlug) const;

    MPointArray offsetPoints;
    bool offsetsComputed = false;
    bool offsetsDirty = false;
    uint32_t pointCount = 0;
    int32_t nodeStateCache = 2;
};
