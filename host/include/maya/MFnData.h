/*
 * Forms the common base of the data function sets and lists the kinds of data in an enum of its
 * own, separate from MFn::Type.
 */
#pragma once

#include <maya/MFnBase.h>

// The data objects that typed attributes hold and that travel through connections.
class MFnData : public MFnBase {
public:
    // Values follow position, from kInvalid = 0 to kString = 4 and on, so an entry inserted midway
    // renumbers those after it.
    enum Type {
        kInvalid,
        kNumeric,
        kPlugin,
        kPluginGeometry,
        kString,
        kMatrix,
        kStringArray,
        kDoubleArray,
        kFloatArray,
        kIntArray,
        kPointArray,
        kVectorArray,
        kMatrixArray,
        kComponentList,
        kMesh,
        kLattice,
        kNurbsCurve,
        kNurbsSurface,
        kSphere,
        kDynArrayAttrs,
        kDynSweptGeometry,
        kSubdSurface,
        kNObject,
        kNId,
        kAny,
        kLast
    };

    MFnData() = default;
    MFnData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kData; }
};
