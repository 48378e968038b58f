#pragma once

#include <maya/MFnComponent.h>
#include <maya/MIntArray.h>

// Function set on surface CV components as (u, v) pairs. The stand-in stores them by their flat index
// u x numCVsInV + v, so the number of CVs in v must be known: from setCompleteData, or from a component
// made on a surface (selection texts, iterators). Without it the pair calls fail with kInvalidParameter.
class MFnDoubleIndexedComponent : public MFnComponent {
public:
    MFnDoubleIndexedComponent() = default;
    MFnDoubleIndexedComponent(const MObject& component, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kDoubleIndexedComponent; }

    MObject create(MFn::Type componentType, MStatus* returnStatus = nullptr);
    MStatus addElement(int uIndex, int vIndex);
    MStatus getElement(int index, int& uIndex, int& vIndex) const;
    MStatus getElements(MIntArray& uIndices, MIntArray& vIndices) const;
    MStatus setCompleteData(int numU, int numV);
    MStatus getCompleteData(int& numU, int& numV) const;
};
