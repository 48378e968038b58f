#pragma once

#include <maya/MFnData.h>

// Numeric types of numeric attributes, and numeric data objects of two to four numbers.
class MFnNumericData : public MFnData {
public:
    enum Type {
        kInvalid,
        kBoolean,
        kByte,
        kChar,
        kShort,
        k2Short,
        k3Short,
        kLong,
        kInt = kLong,
        k2Long,
        k2Int = k2Long,
        k3Long,
        k3Int = k3Long,
        kInt64,
        kFloat,
        k2Float,
        k3Float,
        kDouble,
        k2Double,
        k3Double,
        k4Double,
        kAddr,
        kLast
    };

    MFnNumericData() = default;
    MFnNumericData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kData; }

    // A data object of `type` with zero values.
    MObject create(Type type, MStatus* returnStatus = nullptr);
    Type numericType(MStatus* returnStatus = nullptr) const;
    MStatus getData(double& v0, double& v1) const;
    MStatus getData(double& v0, double& v1, double& v2) const;
    MStatus getData(int& v0, int& v1, int& v2) const;
    MStatus getData(float& v0, float& v1, float& v2) const;
    MStatus setData(double v0, double v1);
    MStatus setData(double v0, double v1, double v2);
    MStatus setData(int v0, int v1, int v2);
    MStatus setData(float v0, float v1, float v2);

    // Number of values that a type holds (1 for the single types, 0 for kInvalid).
    static unsigned valueCount(Type type);
};
