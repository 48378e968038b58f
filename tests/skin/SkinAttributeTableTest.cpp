// The kvSkinCluster attributes as the host holds them: names, kind, default, flags, parent and the order
// of creation, and what affects the output geometry. A flipped flag changes what saved scenes hold.
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>

#include <algorithm>
#include <sstream>

#include "SkinTestSupport.h"
#include "dg/Registry.h"

namespace {

using namespace skintest;
using hostsim::dg::AttrImpl;
using hostsim::dg::AttrKind;

// Gives the third column of a row. The numeric and typed kinds are narrowed further by their own
// type field, so a switch from short to byte, say, changes the text although the attribute kind
// stays Numeric.
std::string kindOf(const AttrImpl& a) {
    switch (a.kind) {
        case AttrKind::Numeric:
            switch (a.numericType) {
                case MFnNumericData::kBoolean:
                    return "bool";
                case MFnNumericData::kByte:
                    return "byte";
                case MFnNumericData::kShort:
                    return "short";
                case MFnNumericData::kDouble:
                    return "double";
                // A type with no word here keeps its enum value in the text, so two unlisted types
                // still give different rows and a failed comparison shows which one was found.
                default:
                    return "numeric " + std::to_string(static_cast<int>(a.numericType));
            }
        case AttrKind::Typed:
            switch (a.dataType) {
                case MFnData::kDoubleArray:
                    return "doubleArray";
                case MFnData::kNurbsCurve:
                    return "nurbsCurve";
                case MFnData::kNurbsSurface:
                    return "nurbsSurface";
                default:
                    return "typed " + std::to_string(static_cast<int>(a.dataType));
            }
        case AttrKind::Compound:
            return "compound";
        case AttrKind::Matrix:
            return "matrix";
        case AttrKind::Message:
            return "message";
        default:
            return "other";
    }
}

// Gives the fourth column. How much of the default is compared depends on the kind: a number by
// value, typed data by presence alone, a matrix by whether it is the identity.
std::string defaultOf(const AttrImpl& a) {
    if (a.kind == AttrKind::Numeric) {
        std::ostringstream s;
        // Only the first component is read, and an empty list counts as 0. The stream prints 0.0
        // as "0" and 1.0 as "1", the form the expected rows use; std::to_string would give
        // "0.000000".
        s << (a.defaults.empty() ? 0.0 : a.defaults[0]);
        return s.str();
    }
    // The contents of the default data are not looked at: "data" for paintWeights says that some
    // default exists, not what it holds.
    if (a.kind == AttrKind::Typed) return a.defaultData.isNull() ? "none" : "data";
    if (a.kind == AttrKind::Matrix) {
        if (a.defaultData.isNull()) return "none";
        // The comparison with the identity is exact, without a tolerance. A null default is told
        // apart first, since there is no matrix to read from it.
        return MFnMatrixData(a.defaultData).matrix() == MMatrix::identity ? "identity" : "other";
    }
    // Compound and message attributes end up here, as does a kind that kindOf calls "other".
    return "-";
}

// Lists the flags that are on, in the fixed order of the calls below; the expected rows must keep
// that order. A flag that is off leaves no trace, so lockWeights is known to be unreadable only by
// the missing word.
std::string flagsOf(const AttrImpl& a) {
    std::string f;
    auto add = [&](bool on, const char* name) {
        // The space goes before each name but the first, so the result has none at either end and
        // an attribute without flags gives an empty string.
        if (on) f += std::string(f.empty() ? "" : " ") + name;
    };
    add(a.readable, "readable");
    add(a.writable, "writable");
    add(a.connectable, "connectable");
    add(a.storable, "storable");
    add(a.keyable, "keyable");
    add(a.array, "array");
    add(a.internal, "internal");
    add(a.channelBox, "channelBox");
    add(a.usesArrayDataBuilder, "builder");
    return f;
}

TEST_F(SkinTest, TheAttributeTableIsTheOneScenesAreSavedWith) {
    hostsim::dg::TypeInfo* type = hostsim::dg::findTypeInfo("kvSkinCluster");
    ASSERT_NE(type, nullptr);
    // The table starts at paintWeights and runs to the end of the list. Attributes held before it
    // are not compared, while one appended after the last row makes the test fail.
    auto first = std::find_if(type->attrs.begin(), type->attrs.end(),
                              [](const auto& a) { return a->longName == "paintWeights"; });
    ASSERT_NE(first, type->attrs.end());
    std::vector<std::string> rows;
    for (auto it = first; it != type->attrs.end(); ++it) {
        const AttrImpl& a = **it;
        // An attribute outside a compound has no parent and shows "-" in the last column.
        auto parent = a.parentAttr();
        rows.push_back(a.longName + " | " + a.shortName + " | " + kindOf(a) + " | " + defaultOf(a) + " | " +
                       flagsOf(a) + " | " + (parent ? parent->longName : "-"));
    }
    // In the order the host holds them: each compound's children follow it.
    const std::vector<std::string> expected = {
        "paintWeights | ptw | doubleArray | data | readable writable connectable storable | -",
        "lockWeights | lw | bool | 0 | writable connectable storable array | -",
        "paintTrans | ptt | message | - | writable connectable | -",
        "paintArrDirty | pad | message | - | readable writable connectable | -",
        "userWeightList | owl | compound | - | readable writable connectable storable array | -",
        "userWeights | ow | double | 0 | readable writable connectable storable keyable array internal "
        "builder "
        "| userWeightList",
        "defaultWeightList | dwl | compound | - | readable writable connectable storable array | -",
        "defaultWeights | dw | double | 0 | readable writable connectable storable array | defaultWeightList",
        "offsetMatrix | om | matrix | identity | readable writable connectable storable internal | -",
        "influences | inf | compound | - | readable writable connectable storable array | -",
        "influenceType | it | byte | 0 | readable writable connectable storable internal | influences",
        "sampleU | su | short | 0 | readable writable connectable storable internal | influences",
        "sampleV | sv | short | 0 | readable writable connectable storable internal | influences",
        "curveData | cd | nurbsCurve | none | readable writable connectable | influences",
        "surfaceData | sd | nurbsSurface | none | readable writable connectable | influences",
        "baseCurveData | bcd | nurbsCurve | none | readable writable connectable | influences",
        "baseSurfaceData | bsd | nurbsSurface | none | readable writable connectable | influences",
        "baseInvWorldMatrix | biwm | matrix | identity | readable writable connectable storable internal | "
        "influences",
        "otherData | od | message | - | readable writable connectable | influences",
        "evaluate | evaluate | bool | 0 | readable writable storable channelBox | -",
        "normalizeWeights | nw | bool | 1 | readable writable storable internal channelBox | -",
    };
    // Comparing whole vectors catches a missing, added or moved attribute as well as a changed
    // column.
    EXPECT_EQ(rows, expected);

    // The children of the influences compound, in their order.
    auto influences = std::find_if(type->attrs.begin(), type->attrs.end(),
                                   [](const auto& a) { return a->longName == "influences"; });
    ASSERT_NE(influences, type->attrs.end());
    std::vector<std::string> children;
    // This order comes from the compound's own child list, not from the type's flat list compared
    // above, so the two are checked separately.
    for (const auto& c : (*influences)->children) children.push_back(c->longName);
    EXPECT_EQ(children, (std::vector<std::string>{"influenceType", "sampleU", "sampleV", "curveData",
                                                  "surfaceData", "baseCurveData", "baseSurfaceData",
                                                  "baseInvWorldMatrix", "otherData"}));

    // What affects outputGeom, and what does not. The host keeps no order between the declarations.
    const std::vector<std::string> affecting = {
        "paintWeights", "paintTrans",   "lockWeights",    "influences",    "influenceType",   "sampleU",
        "sampleV",      "curveData",    "surfaceData",    "baseCurveData", "baseSurfaceData", "otherData",
        "evaluate",     "offsetMatrix", "userWeightList", "userWeights"};
    // With the list above, this covers the 21 attributes of the table: 16 affect the output and 5
    // do not. A new attribute belongs in one of the two lists as well as in the table.
    const std::vector<std::string> affectingNothing = {"paintArrDirty", "defaultWeights", "defaultWeightList",
                                                       "baseInvWorldMatrix", "normalizeWeights"};
    auto affects = [&](const std::string& name) {
        // at() throws for an unknown name. A misspelt entry in affectingNothing therefore fails
        // the test instead of passing as an attribute without targets.
        const AttrImpl* a = type->byName.at(name);
        auto it = type->affects.find(a);
        std::vector<std::string> targets;
        // An attribute with no entry in the map gives an empty list, which is what the last loop
        // expects.
        if (it != type->affects.end())
            for (const auto& t : it->second) targets.push_back(t->longName);
        return targets;
    };
    // The list must hold exactly this one target, so affecting a further attribute fails too.
    for (const std::string& name : affecting)
        EXPECT_EQ(affects(name), std::vector<std::string>{"outputGeometry"}) << name;
    for (const std::string& name : affectingNothing) EXPECT_TRUE(affects(name).empty()) << name;
}

}  // namespace
