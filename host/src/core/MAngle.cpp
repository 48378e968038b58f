/*
 * Converts angles by passing through radians: each unit has a radians-per-unit factor, and a value
 * is multiplied by its own factor and divided by the target's. A process-wide UI unit, starting as
 * degrees and put back to degrees by a session reset hook, drives the conversions between internal
 * and UI values.
 */
#include <hostsim/Session.h>
#include <maya/MAngle.h>

#include <cmath>

namespace {

// Radians per unit.
double factor(MAngle::Unit unit) {
    switch (unit) {
        case MAngle::kRadians:
            return 1.0;
        case MAngle::kDegrees:
            return M_PI / 180.0;
        case MAngle::kAngMinutes:
            return M_PI / (180.0 * 60.0);
        case MAngle::kAngSeconds:
            return M_PI / (180.0 * 3600.0);
        default:
            // Zero doubles as the "not convertible" marker that setUnit, setUIUnit and as() test
            // for.
            return 0.0;
    }
}

MAngle::Unit& ui() {
    static MAngle::Unit unit = MAngle::kDegrees;
    return unit;
}

const bool registered = [] {
    hostsim::Session::addResetHook(hostsim::Session::kCoreLayer, [] { ui() = MAngle::kDegrees; });
    return true;
}();

}  // namespace

MStatus MAngle::setValue(double value) {
    value_ = value;
    return MS::kSuccess;
}
MStatus MAngle::setUnit(Unit unit) {
    if (factor(unit) == 0.0) return MS::kInvalidParameter;
    unit_ = unit;
    return MS::kSuccess;
}

double MAngle::as(Unit unit, MStatus* status) const {
    double from = factor(unit_), to = factor(unit);
    bool ok = from != 0.0 && to != 0.0;
    if (status) *status = ok ? MS::kSuccess : MS::kInvalidParameter;
    if (!ok) return 0.0;
    // Returning the stored value untouched avoids rounding from a multiply and divide.
    if (unit == unit_) return value_;
    // Degrees and radians directly, so that 180 degrees is exactly pi.
    if (unit_ == kDegrees && unit == kRadians) return value_ * M_PI / 180.0;
    if (unit_ == kRadians && unit == kDegrees) return value_ * 180.0 / M_PI;
    // For example, 90 degrees in minutes is 90 * (pi / 180) / (pi / 10800) = 5400.
    return value_ * from / to;
}

MAngle::Unit MAngle::uiUnit() { return ui(); }
MStatus MAngle::setUIUnit(Unit unit) {
    if (factor(unit) == 0.0) return MS::kInvalidParameter;
    ui() = unit;
    return MS::kSuccess;
}
double MAngle::internalToUI(double internalValue) { return MAngle(internalValue, internalUnit()).as(ui()); }
double MAngle::uiToInternal(double uiValue) { return MAngle(uiValue, ui()).as(internalUnit()); }
