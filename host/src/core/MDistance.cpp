/*
 * Converts lengths through centimetres: a value is multiplied by the factor of its own unit and
 * divided by that of the target. The UI unit is process-wide state, centimetres at start and again
 * after a session reset, and internalToUI and uiToInternal read it at each call, so their results
 * change once setUIUnit succeeds.
 */
#include <hostsim/Session.h>
#include <maya/MDistance.h>

namespace {

// Centimetres per unit.
double factor(MDistance::Unit unit) {
    switch (unit) {
        case MDistance::kInches:
            return 2.54;
        case MDistance::kFeet:
            return 30.48;
        case MDistance::kYards:
            return 91.44;
        case MDistance::kMiles:
            return 160934.4;
        case MDistance::kMillimeters:
            return 0.1;
        case MDistance::kCentimeters:
            return 1.0;
        case MDistance::kKilometers:
            return 100000.0;
        case MDistance::kMeters:
            return 100.0;
        default:
            // No real unit has a zero factor, so callers use it to reject units that have no
            // length.
            return 0.0;
    }
}

MDistance::Unit& ui() {
    static MDistance::Unit unit = MDistance::kCentimeters;
    return unit;
}

const bool registered = [] {
    hostsim::Session::addResetHook(hostsim::Session::kCoreLayer, [] { ui() = MDistance::kCentimeters; });
    return true;
}();

}  // namespace

MStatus MDistance::setValue(double value) {
    value_ = value;
    return MS::kSuccess;
}
MStatus MDistance::setUnit(Unit unit) {
    if (factor(unit) == 0.0) return MS::kInvalidParameter;
    unit_ = unit;
    return MS::kSuccess;
}

double MDistance::as(Unit unit, MStatus* status) const {
    double from = factor(unit_), to = factor(unit);
    bool ok = from != 0.0 && to != 0.0;
    if (status) *status = ok ? MS::kSuccess : MS::kInvalidParameter;
    if (!ok) return 0.0;
    // One foot in inches is 1 * 30.48 / 2.54 = 12; an unchanged unit skips the arithmetic and its
    // rounding.
    return unit == unit_ ? value_ : value_ * from / to;
}

MDistance::Unit MDistance::uiUnit() { return ui(); }
MStatus MDistance::setUIUnit(Unit unit) {
    if (factor(unit) == 0.0) return MS::kInvalidParameter;
    ui() = unit;
    return MS::kSuccess;
}
double MDistance::internalToUI(double internalValue) {
    return MDistance(internalValue, internalUnit()).as(ui());
}
double MDistance::uiToInternal(double uiValue) { return MDistance(uiValue, ui()).as(internalUnit()); }
