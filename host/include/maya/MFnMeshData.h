#pragma once

#include <maya/MFnData.h>

// Function set on mesh data objects. Their content is the geometry module's: create() gives empty
// data of the geometry module's class, and fails (kNotImplemented) where no geometry is available.
class MFnMeshData : public MFnData {
public:
    MFnMeshData() = default;
    // Fails (kInvalidParameter) for an object that is not mesh data.
    MFnMeshData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMeshData; }

    MObject create(MStatus* returnStatus = nullptr);

protected:
    MFn::Type requiredType() const override { return MFn::kMeshData; }
};
