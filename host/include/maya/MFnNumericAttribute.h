#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

// Numeric attributes: one number, two to four numbers in one attribute (k2Double, k3Float ...), or a
// compound of two or three numeric children.
class MFnNumericAttribute : public MFnAttribute {
public:
    MFnNumericAttribute() = default;
    MFnNumericAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kNumericAttribute; }

    MObject create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                   double defaultValue = 0.0, MStatus* returnStatus = nullptr);
    // A compound of two or three existing numeric (or unit) children.
    MObject create(const MString& fullName, const MString& briefName, const MObject& child1,
                   const MObject& child2, const MObject& child3 = MObject::kNullObj,
                   MStatus* returnStatus = nullptr);
    // Compounds of three doubles (children NAME + "X", "Y", "Z") and three floats ("R", "G", "B").
    MObject createPoint(const MString& fullName, const MString& briefName, MStatus* returnStatus = nullptr);
    MObject createColor(const MString& fullName, const MString& briefName, MStatus* returnStatus = nullptr);

    MFnNumericData::Type unitType(MStatus* returnStatus = nullptr) const;
    MObject child(unsigned index, MStatus* returnStatus = nullptr) const;

    MStatus setDefault(bool value);
    MStatus setDefault(int value);
    MStatus setDefault(float value);
    MStatus setDefault(double value);
    MStatus setDefault(double v0, double v1);
    MStatus setDefault(double v0, double v1, double v2);
    MStatus getDefault(double& value) const;
    MStatus getDefault(double& v0, double& v1, double& v2) const;

    bool hasMin(MStatus* returnStatus = nullptr) const;
    bool hasMax(MStatus* returnStatus = nullptr) const;
    bool hasSoftMin(MStatus* returnStatus = nullptr) const;
    bool hasSoftMax(MStatus* returnStatus = nullptr) const;
    MStatus setMin(double value);
    MStatus setMin(double v0, double v1, double v2);
    MStatus setMax(double value);
    MStatus setMax(double v0, double v1, double v2);
    MStatus setSoftMin(double value);
    MStatus setSoftMax(double value);
    MStatus getMin(double& value) const;
    MStatus getMax(double& value) const;

protected:
    MFn::Type requiredType() const override { return MFn::kNumericAttribute; }
};
