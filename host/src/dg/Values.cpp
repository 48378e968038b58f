// Generic reads and writes of plug values (numbers, matrices, strings, data).
#include <maya/MFnNumericData.h>
#include <maya/MNodeMessage.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Notify.h"

namespace hostsim::dg {

namespace {

// Asked of a plug below the array level: an element of an array of points is itself a point.
bool numericCompound(const AttrImpl& a) {
    // A compound counts as numbers only if each child is a single number and not an array. Three
    // doubles pass; a nested array or a string child makes it a plain compound. One without
    // children does not pass.
    if (a.kind != AttrKind::Compound || a.children.empty()) return false;
    for (const auto& c : a.children)
        if (c->valueCount() != 1 || c->array) return false;
    return true;
}

}  // namespace

// Decides which of the readers and writers below accept a plug. A plug without an implementation
// gives None, which they all refuse.
ValueKind valueKind(const MPlug& plug) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return ValueKind::None;
    // Tested before the attribute's kind, because a plug on a whole array of doubles would
    // otherwise pass as Numbers.
    if (isArrayLevel(p->path)) return ValueKind::Array;
    const AttrImpl& a = *p->path.back().attr;
    switch (a.kind) {
        case AttrKind::Numeric:
        case AttrKind::Unit:
        case AttrKind::Enum:
            return ValueKind::Numbers;
        case AttrKind::Matrix:
            return ValueKind::Matrix;
        case AttrKind::Message:
            return ValueKind::Message;
        case AttrKind::Compound:
            return numericCompound(a) ? ValueKind::Numbers : ValueKind::Compound;
        case AttrKind::Typed:
            if (a.dataType == MFnData::kString) return ValueKind::String;
            // A typed attribute that holds a matrix is treated like a matrix attribute, so
            // getNumbers and setNumbers work on both.
            if (a.dataType == MFnData::kMatrix) return ValueKind::Matrix;
            return ValueKind::Data;
    }
    return ValueKind::None;
}

// Gives one number per component, one per child for a numeric compound, or 16 for a matrix. The
// caller's vector is left alone when the call fails.
MStatus getNumbers(const MPlug& plug, std::vector<double>& values) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return MS::kInvalidParameter;
    ValueKind k = valueKind(plug);
    MStatus st;
    if (k == ValueKind::Numbers) {
        const AttrImpl& a = *p->path.back().attr;
        SlotPtr s = readSlot(p->node.get(), p->path, &st);
        if (!st) return st;
        if (a.kind == AttrKind::Compound) {
            std::vector<double> out;
            for (const auto& c : a.children) {
                SlotPtr cs = findChildSlot(*s, *c);
                // Children are made on demand, so a missing slot stands for the default. A number
                // is pushed either way to keep the positions: children 5, missing with default 0,
                // and 7 read as {5, 0, 7}.
                out.push_back(cs && !cs->nums.empty() ? cs->nums[0]
                                                      : (c->defaults.empty() ? 0.0 : c->defaults[0]));
            }
            values = out;
        } else {
            values = s->nums;
        }
        return MS::kSuccess;
    }
    if (k == ValueKind::Matrix) {
        SlotPtr s = readSlot(p->node.get(), p->path, &st);
        if (!st) return st;
        // The identity is the result when the slot holds no matrix data.
        MMatrix m;
        if (auto* md = dynamic_cast<MatrixData*>(dataOf(s->data))) m = md->matrix;
        values.clear();
        // Row by row, the same order that setNumbers expects: m[3][0] is values[12].
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) values.push_back(m[r][c]);
        return MS::kSuccess;
    }
    return MS::kInvalidParameter;
}

// Builds the new value in a temporary slot and hands it to setPlugValue in one piece, so a wrong
// count is refused before anything changes. The error pointer may be null.
MStatus setNumbers(const MPlug& plug, const std::vector<double>& values, std::string* error) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return MS::kInvalidParameter;
    const AttrImpl& a = *p->path.back().attr;
    // The plug's text only for a refusal.
    auto name = [&] { return std::string(plug.name().asChar()); };
    ValueKind k = valueKind(plug);
    Slot v;
    if (k == ValueKind::Numbers && a.kind != AttrKind::Compound) {
        unsigned n = a.valueCount();
        if (values.size() != n) {
            if (error) *error = "The attribute '" + name() + "' takes " + std::to_string(n) + " value(s).";
            return MS::kInvalidParameter;
        }
        // Each number passes through the attribute's normalise with its component index before it
        // is stored.
        for (unsigned i = 0; i < n; ++i) v.nums.push_back(a.normalise(values[i], i));
    } else if (k == ValueKind::Numbers) {
        if (values.size() != a.children.size()) {
            if (error)
                *error =
                    "The attribute '" + name() + "' takes " + std::to_string(a.children.size()) + " values.";
            return MS::kInvalidParameter;
        }
        // Each child through its own set path would send one message per child; the compound is one value.
        SlotPtr cur = readSlot(p->node.get(), p->path);
        // Copying a slot copies the pointers to its children, not the children. Each child
        // therefore gets a fresh slot below; writing into the copied ones would change the node's
        // live values before setPlugValue sees them.
        v = *cur;
        for (size_t i = 0; i < a.children.size(); ++i) {
            auto cs = std::make_shared<Slot>();
            cs->nums.push_back(a.children[i]->normalise(values[i]));
            v.children[a.children[i].get()] = cs;
        }
    } else if (k == ValueKind::Matrix) {
        if (values.size() != 16) {
            if (error) *error = "The attribute '" + name() + "' takes a matrix of 16 values.";
            return MS::kInvalidParameter;
        }
        auto md = std::make_shared<MatrixData>();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) md->matrix[r][c] = values[static_cast<size_t>(r * 4 + c)];
        v.data = MObject(md);
    } else {
        if (error) *error = "The attribute '" + name() + "' does not hold numbers.";
        return MS::kInvalidParameter;
    }
    return setPlugValue(plug, v, error);
}

// A compound with one numeric child, an array plug or a matrix falls through to setNumbers, which
// sets the first and refuses the other two with its own message.
MStatus setNumber(const MPlug& plug, double value, std::string* error) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return MS::kInvalidParameter;
    const AttrImpl& a = *p->path.back().attr;
    // One number, the common set: stored without a list around it.
    if (a.kind != AttrKind::Compound && a.valueCount() == 1 && valueKind(plug) == ValueKind::Numbers) {
        Slot v;
        v.nums.push_back(a.normalise(value, 0));
        return setPlugValue(plug, v, error);
    }
    return setNumbers(plug, {value}, error);
}

// The caller's string is changed only on success.
MStatus getString(const MPlug& plug, std::string& value) {
    const PlugImpl* p = plugOf(plug);
    if (!p || valueKind(plug) != ValueKind::String) return MS::kInvalidParameter;
    MStatus st;
    SlotPtr s = readSlot(p->node.get(), p->path, &st);
    if (!st) return st;
    auto* sd = dynamic_cast<StringData*>(dataOf(s->data));
    value = sd ? sd->value.asChar() : "";
    return MS::kSuccess;
}

MStatus setString(const MPlug& plug, const std::string& value, std::string* error) {
    if (valueKind(plug) != ValueKind::String) {
        if (error) *error = "The attribute '" + std::string(plug.name().asChar()) + "' is not a string.";
        return MS::kInvalidParameter;
    }
    auto sd = std::make_shared<StringData>();
    sd->value = value.c_str();
    Slot v;
    v.data = MObject(sd);
    return setPlugValue(plug, v, error);
}

namespace {
// The numeric data a plug of several numbers reads as: its own type for multi-number leaves and
// compounds made as points; kInvalid for single numbers and everything else.
MFnNumericData::Type numericDataType(const MPlug& plug) {
    // The plug must have an implementation; getData has checked that before it calls.
    const AttrImpl& a = *plugOf(plug)->path.back().attr;
    if (valueKind(plug) != ValueKind::Numbers) return MFnNumericData::kInvalid;
    if (a.kind != AttrKind::Compound) return a.valueCount() > 1 ? a.numericType : MFnNumericData::kInvalid;
    if (a.numericType != MFnNumericData::kInvalid) return a.numericType;
    // A compound without a numeric type of its own is judged by its number of children: three give
    // k3Double, while five give kInvalid, which getData turns into a refusal.
    switch (a.children.size()) {
        case 2:
            return MFnNumericData::k2Double;
        case 3:
            return MFnNumericData::k3Double;
        case 4:
            return MFnNumericData::k4Double;
        default:
            return MFnNumericData::kInvalid;
    }
}
}  // namespace

// Multi-number plugs get a new NumericData built from their current values, so changing it does
// not touch the node. A single number is refused here; getNumbers reads it.
MStatus getData(const MPlug& plug, MObject& data) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return MS::kInvalidParameter;
    const AttrImpl& a = *p->path.back().attr;
    if (isArrayLevel(p->path) || (a.kind != AttrKind::Typed && a.kind != AttrKind::Matrix)) {
        MFnNumericData::Type type = numericDataType(plug);
        if (type != MFnNumericData::kInvalid) {
            std::vector<double> nums;
            MStatus st = getNumbers(plug, nums);
            if (!st) return st;
            auto nd = std::make_shared<NumericData>();
            nd->numericType = type;
            nd->values = nums;
            data = MObject(nd);
            return MS::kSuccess;
        }
        return MS::kInvalidParameter;
    }
    MStatus st;
    SlotPtr s = readSlot(p->node.get(), p->path, &st);
    if (!st) return st;
    // Typed and matrix plugs hand out the handle held in the slot, without a clone.
    data = s->data;
    return MS::kSuccess;
}

MStatus setData(const MPlug& plug, const MObject& data, std::string* error) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return MS::kInvalidParameter;
    const AttrImpl& a = *p->path.back().attr;
    // The plug's text only for a refusal.
    auto name = [&] { return std::string(plug.name().asChar()); };
    DataImpl* d = dataOf(data);
    // Numeric data is unpacked first, so it can set a point compound child by child; setNumbers
    // then checks the count and that the plug holds numbers.
    if (auto* nd = dynamic_cast<NumericData*>(d)) return setNumbers(plug, nd->values, error);
    bool typed = a.kind == AttrKind::Typed || a.kind == AttrKind::Matrix;
    if (!typed || isArrayLevel(p->path)) {
        if (error) *error = "The attribute '" + name() + "' does not hold data.";
        return MS::kInvalidParameter;
    }
    // Null data has no type to compare, so it skips this check and is stored as it is.
    if (d) {
        MFnData::Type want = a.kind == AttrKind::Matrix ? MFnData::kMatrix : a.dataType;
        MFnData::Type have = d->dataType();
        bool geometry =
            have == MFnData::kMesh || have == MFnData::kNurbsCurve || have == MFnData::kNurbsSurface;
        // An attribute of type kAny takes mesh, curve or surface data as well as an exact match: a
        // mesh passes, a string does not. Every other attribute needs its own type.
        if (want != have && !(want == MFnData::kAny && geometry)) {
            if (error)
                *error = "The attribute '" + name() + "' takes " + dataTypeName(want) + " data, not " +
                         dataTypeName(have) + ".";
            return MS::kInvalidParameter;
        }
    }
    Slot v;
    v.data = data;
    return setPlugValue(plug, v, error);
}

// Needs a live node, a resolved path and a logical index on an array attribute. The other elements
// keep their logical indices: removing 2 from {0, 2, 5} leaves 0 and 5, and 5 moves from physical
// position 2 to 1.
MStatus removeArrayElement(const MPlug& element, std::string* error) {
    const PlugImpl* p = plugOf(element);
    if (!p || !p->node->alive || !p->path.back().attr->array || p->path.back().index < 0 ||
        !pathResolved(p->path)) {
        if (error) *error = "'" + std::string(element.name().asChar()) + "' is not an array element.";
        return MS::kInvalidParameter;
    }
    NodePtr node = p->node;
    Path path = p->path;
    // findSlot is used to ask whether the element exists, so an index that was never set is
    // refused and no notification goes out for it.
    if (!findSlot(node.get(), path)) {
        if (error) *error = "The element '" + std::string(element.name().asChar()) + "' does not exist.";
        return MS::kInvalidParameter;
    }
    // Connections are broken while the element still exists. Both ends are tested, and the prefix
    // test takes in plugs below the element: for pts[2] it covers pts[2].x but not pts[3].
    for (const auto& [s, d] : connectionsOf(node.get(), true, true)) {
        const PlugImpl* ps = plugOf(s);
        const PlugImpl* pd = plugOf(d);
        if ((ps->node == node && pathIsPrefix(path, ps->path)) ||
            (pd->node == node && pathIsPrefix(path, pd->path)))
            disconnect(s, d);
    }
    Path arrayPath = path;
    // Index -1 names the array level, whose slot owns the element map.
    arrayPath.back().index = -1;
    SlotPtr array = findSlot(node.get(), arrayPath);
    if (array) array->elements.erase(static_cast<unsigned>(path.back().index));
    propagateDirty(node.get(), arrayPath, false, false);
    // Sent last, so a listener that looks at the array finds the element gone and the dependents
    // already marked dirty.
    notifyAttributeChanged(node->object(), MNodeMessage::kAttributeArrayRemoved, element, MPlug());
    return MS::kSuccess;
}

}  // namespace hostsim::dg
