// currentUnit: the units the scene commands show and take lengths and angles in.
//   currentUnit [-linear/-l UNIT] [-angle/-a UNIT]    cm mm m km in ft yd mi; deg rad min sec
//   currentUnit -q (-linear | -angle)                 the unit's name
#include <maya/MAngle.h>
#include <maya/MDistance.h>

#include <utility>
#include <vector>

#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {
namespace {

// Short names first: queries answer with them. The long names are accepted as well.
const std::vector<std::pair<std::string, MDistance::Unit>>& linearUnits() {
    // The table is a function-local static, built on the first call. Callers keep pointers to its
    // strings, so it must outlive them and must not change.
    static const std::vector<std::pair<std::string, MDistance::Unit>> units = {
        {"cm", MDistance::kCentimeters},
        {"mm", MDistance::kMillimeters},
        {"m", MDistance::kMeters},
        {"km", MDistance::kKilometers},
        {"in", MDistance::kInches},
        {"ft", MDistance::kFeet},
        {"yd", MDistance::kYards},
        {"mi", MDistance::kMiles},
        {"centimeter", MDistance::kCentimeters},
        {"millimeter", MDistance::kMillimeters},
        {"meter", MDistance::kMeters},
        {"kilometer", MDistance::kKilometers},
        {"inch", MDistance::kInches},
        {"foot", MDistance::kFeet},
        {"yard", MDistance::kYards},
        {"mile", MDistance::kMiles}};
    return units;
}

// Works like the linear table: the four short names come before the four long ones, so a lookup by
// unit finds the short name first.
const std::vector<std::pair<std::string, MAngle::Unit>>& angularUnits() {
    static const std::vector<std::pair<std::string, MAngle::Unit>> units = {
        {"deg", MAngle::kDegrees},       {"rad", MAngle::kRadians},      {"min", MAngle::kAngMinutes},
        {"sec", MAngle::kAngSeconds},    {"degree", MAngle::kDegrees},   {"radian", MAngle::kRadians},
        {"minute", MAngle::kAngMinutes}, {"second", MAngle::kAngSeconds}};
    return units;
}

// Returns the first entry for the unit, so kMeters gives "m" and not "meter". The pointer leads
// into the table passed in; null means that no entry has the unit.
template <typename Unit>
const std::string* nameOf(const std::vector<std::pair<std::string, Unit>>& units, Unit unit) {
    for (const auto& [name, u] : units)
        if (u == unit) return &name;
    return nullptr;
}

// Matches the whole name exactly, case included. An unknown name ends the command through fail,
// which does not come back, so there is no value to return after it.
template <typename Unit>
Unit unitNamed(const CommandCall& call, const std::vector<std::pair<std::string, Unit>>& units,
               const std::string& name, const char* kind) {
    for (const auto& [n, u] : units)
        if (n == name) return u;
    fail(call, std::string("unknown ") + kind + " unit '" + name + "'.");
}

void currentUnitCmd(CommandCall& call) {
    if (!call.args.empty()) fail(call, "takes no objects.");
    bool linear = call.has("linear"), angle = call.has("angle");
    if (call.query) {
        // The two are equal when both flags are given and when neither is, so this one test
        // refuses both cases: a query answers with a single name.
        if (linear == angle) fail(call, "give -linear or -angle to query.");
        const std::string* name =
            linear ? nameOf(linearUnits(), MDistance::uiUnit()) : nameOf(angularUnits(), MAngle::uiUnit());
        if (!name) fail(call, "the current unit has no name.");
        call.result = Value::ofString(*name);
        return;
    }
    if (!linear && !angle) fail(call, "give -linear or -angle.");
    // Both names are checked before either unit changes.
    MDistance::Unit l = linear ? unitNamed(call, linearUnits(), call.flag("linear")[0].toString(), "linear")
                               : MDistance::uiUnit();
    MAngle::Unit a = angle ? unitNamed(call, angularUnits(), call.flag("angle")[0].toString(), "angular")
                           : MAngle::uiUnit();
    // A unit whose flag was left out was read from the current setting above, so setting it here
    // writes back the same value.
    MDistance::setUIUnit(l);
    MAngle::setUIUnit(a);
}

// The initialiser runs at static initialisation and registers the command as a side effect; the
// bool only gives it something to initialise.
const bool registered = [] {
    CommandDef def{"currentUnit", {{"linear", "l", {ArgKind::String}}, {"angle", "a", {ArgKind::String}}}};
    def.queryable = true;
    registerBuiltin(def, &currentUnitCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
