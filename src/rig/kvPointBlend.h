// kvPointBlend: the weighted mean of the points of its `in` array, plus `offset`, in `out`.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

class kvPointBlend : public MPxNode {
public:
    static void* creator();
    static MStatus initialize();

    ~kvPointBlend() override;
    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;

    static MTypeId id;
    static MObject point;
    static MObject weight;
    static MObject in;
    static MObject offset;
    static MObject out;
};
