// kvSpaceSwitcher: carries the point `in` through the chain `offsetMatrices` (the result, cached, is
// `outOffset`) and then through the chain `inMatrices` into `out`.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

#include <cstdint>

class kvSpaceSwitcher : public MPxNode {
public:
    static void* creator();
    static MStatus initialize();

    ~kvSpaceSwitcher() override;
    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;
    MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) override;

    static MTypeId id;
    static MObject inMatrices;
    static MObject offsetMatrices;
    static MObject inX;
    static MObject inY;
    static MObject inZ;
    static MObject in;
    static MObject outOffsetX;
    static MObject outOffsetY;
    static MObject outOffsetZ;
    static MObject outOffset;
    static MObject outX;
    static MObject outY;
    static MObject outZ;
    static MObject out;

private:
    // `in` after the offset chain, in centimetres; meaningful once offsetsComputed is set.
    MPoint offsetPoint{0.0, 0.0, 0.0, 1.0};
    // Set by the first computation and not cleared again; tells a frozen node that it has a result
    // to hold.
    bool offsetsComputed = false;
    // May start false because an unset offsetsComputed already forces the first pass.
    bool offsetsDirty = false;
    // Starts as spaceswitch::kStateUnknown, written as a literal, so the two must change together.
    int32_t nodeStateCache = 2;
};
