#pragma once

#include <maya/MFn.h>
#include <maya/MFnBase.h>

// Function set on a component object: indices of the points, edges or faces of one shape.
class MFnComponent : public MFnBase {
public:
    MFnComponent() = default;
    MFnComponent(const MObject& component, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kComponent; }

    int elementCount(MStatus* returnStatus = nullptr) const;
    bool isEmpty(MStatus* returnStatus = nullptr) const { return elementCount(returnStatus) == 0; }
    // The component's own type (kMeshVertComponent, kSurfaceCVComponent, ...).
    MFn::Type componentType(MStatus* returnStatus = nullptr) const;
    // Built from "[*]" or setCompleteData: every element of the shape.
    bool isComplete(MStatus* returnStatus = nullptr) const;
};
