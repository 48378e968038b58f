#pragma once

#include <maya/MFnComponent.h>
#include <maya/MIntArray.h>

// Function set on single-indexed components (mesh vertices, edges, faces; curve CVs; surface CVs by
// their flat index u x numCVsInV + v). Elements keep the order of first addition, without repeats.
class MFnSingleIndexedComponent : public MFnComponent {
public:
    MFnSingleIndexedComponent() = default;
    MFnSingleIndexedComponent(const MObject& component, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kSingleIndexedComponent; }

    // A new empty component of a component type (kMeshVertComponent, kCurveCVComponent, ...); other
    // types fail with kInvalidParameter.
    MObject create(MFn::Type componentType, MStatus* returnStatus = nullptr);
    MStatus addElement(int element);
    MStatus addElements(MIntArray& elements);
    // The element at a position; out of range: -1 and kInvalidParameter.
    int element(int index, MStatus* returnStatus = nullptr) const;
    MStatus getElements(MIntArray& elements) const;
    // Every element 0 .. numElements - 1, marked complete.
    MStatus setCompleteData(int numElements);
    MStatus getCompleteData(int& numElements) const;
};
