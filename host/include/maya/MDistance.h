#pragma once

#include <maya/MStatus.h>

// A length with its unit. The internal unit is the centimetre; the UI unit starts as the centimetre
// and is reset to it with the session.
class MDistance {
public:
    enum Unit {
        kInvalid,
        kInches,
        kFeet,
        kYards,
        kMiles,
        kMillimeters,
        kCentimeters,
        kKilometers,
        kMeters,
        kLast
    };

    MDistance() = default;
    MDistance(double value, Unit unit = kCentimeters) : value_(value), unit_(unit) {}

    double value() const { return value_; }
    Unit unit() const { return unit_; }
    MStatus setValue(double value);
    MStatus setUnit(Unit unit);

    // The value in another unit; 0 for an invalid unit.
    double as(Unit unit, MStatus* status = nullptr) const;
    double asInches() const { return as(kInches); }
    double asFeet() const { return as(kFeet); }
    double asYards() const { return as(kYards); }
    double asMiles() const { return as(kMiles); }
    double asMillimeters() const { return as(kMillimeters); }
    double asCentimeters() const { return as(kCentimeters); }
    double asKilometers() const { return as(kKilometers); }
    double asMeters() const { return as(kMeters); }

    static Unit internalUnit() { return kCentimeters; }
    static Unit uiUnit();
    static MStatus setUIUnit(Unit unit);
    static double internalToUI(double internalValue);
    static double uiToInternal(double uiValue);

private:
    double value_ = 0.0;
    Unit unit_ = kCentimeters;
};
