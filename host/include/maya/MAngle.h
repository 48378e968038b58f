#pragma once

#include <maya/MStatus.h>

// An angle with its unit. The internal unit is the radian; the UI unit starts as the degree and is
// reset to it with the session.
class MAngle {
public:
    enum Unit { kInvalid, kRadians, kDegrees, kAngMinutes, kAngSeconds, kLast };

    MAngle() = default;
    MAngle(double value, Unit unit = kRadians) : value_(value), unit_(unit) {}

    double value() const { return value_; }
    Unit unit() const { return unit_; }
    MStatus setValue(double value);
    MStatus setUnit(Unit unit);

    // The value in another unit; 0 for an invalid unit.
    double as(Unit unit, MStatus* status = nullptr) const;
    double asRadians() const { return as(kRadians); }
    double asDegrees() const { return as(kDegrees); }
    double asAngMinutes() const { return as(kAngMinutes); }
    double asAngSeconds() const { return as(kAngSeconds); }

    static Unit internalUnit() { return kRadians; }
    static Unit uiUnit();
    static MStatus setUIUnit(Unit unit);
    static double internalToUI(double internalValue);
    static double uiToInternal(double uiValue);

private:
    double value_ = 0.0;
    Unit unit_ = kRadians;
};
