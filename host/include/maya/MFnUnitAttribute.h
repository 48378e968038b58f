/*
 * Declares the making of unit attributes and access to their defaults and limits. The unit comes
 * either from an explicit Type or from the class of the default value, MDistance or MAngle. Limits
 * are given as plain doubles, which carry no unit of their own.
 */
#pragma once

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnAttribute.h>

// Attributes of a unit (distance, angle, time); values are kept in the internal unit.
class MFnUnitAttribute : public MFnAttribute {
public:
    enum Type { kInvalid, kAngle, kDistance, kTime, kLast };

    MFnUnitAttribute() = default;
    MFnUnitAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kUnitAttribute; }

    // The overload for time attributes: the other two take a distance or an angle.
    MObject create(const MString& fullName, const MString& briefName, Type unitType,
                   double defaultValue = 0.0, MStatus* returnStatus = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MDistance& defaultValue,
                   MStatus* returnStatus = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MAngle& defaultValue,
                   MStatus* returnStatus = nullptr);
    Type unitType(MStatus* returnStatus = nullptr) const;

    MStatus setDefault(double value);
    MStatus setDefault(const MDistance& value);
    MStatus setDefault(const MAngle& value);
    // Gives a bare number even when the default was set from an MDistance or MAngle; unitType()
    // tells which kind it is.
    MStatus getDefault(double& value) const;
    MStatus setMin(double value);
    MStatus setMax(double value);
    bool hasMin(MStatus* returnStatus = nullptr) const;
    bool hasMax(MStatus* returnStatus = nullptr) const;

protected:
    MFn::Type requiredType() const override { return MFn::kUnitAttribute; }
};
