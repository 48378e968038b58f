/*
 * Builds, finds, copies and marks the slots that hold a node's values. New slots start from the
 * attribute's defaults, and childSlot adds a compound's children to the tree as they are asked
 * for. copySlot and copyInstance call each other to walk a source and a destination tree side by
 * side, guided by the two attributes. Slots are shared pointers, so a slot handed out is the one
 * in the tree.
 */
#include "dg/Slot.h"

#include "dg/Attribute.h"
#include "dg/Data.h"

namespace hostsim::dg {

// A compound gets an empty slot here, since its children come later through childSlot. Numbers
// without a default stay 0.
SlotPtr makeInstanceSlot(const AttrImpl& attr) {
    auto s = std::make_shared<Slot>();
    unsigned n = attr.valueCount();
    if (n > 0) {
        s->nums.assign(n, 0.0);
        for (unsigned i = 0; i < n && i < attr.defaults.size(); ++i) s->nums[i] = attr.defaults[i];
    } else if (attr.kind == AttrKind::Typed || attr.kind == AttrKind::Matrix) {
        // Cloned so that the slot does not share its data object with the attribute's default.
        s->data = cloneData(attr.defaultData);
        if (s->data.isNull() && attr.kind == AttrKind::Matrix) s->data = makeDefaultData(MFnData::kMatrix);
    }
    return s;
}

SlotPtr childSlot(Slot& parent, const AttrImpl& attr) {
    auto& c = parent.children[&attr];
    if (!c) {
        c = attr.array ? std::make_shared<Slot>() : makeInstanceSlot(attr);
        // A child made late takes the parent's state, so it does not look clean under a dirty
        // parent.
        c->dirty = parent.dirty;
    }
    return c;
}

SlotPtr findChildSlot(const Slot& parent, const AttrImpl& attr) {
    const SlotPtr* c = parent.children.get(&attr);
    return c ? *c : nullptr;
}

namespace {

void copyInstance(const AttrImpl& sa, const Slot& s, const AttrImpl& da, Slot& d) {
    if (da.valueCount() > 0) {
        std::vector<double> v = s.nums;
        // A compound source feeding a multi-number leaf gives its children's numbers in order.
        if (v.empty())
            for (const auto& c : sa.children) {
                auto cs = findChildSlot(s, *c);
                if (cs && !cs->nums.empty()) v.push_back(cs->nums[0]);
            }
        d.nums.assign(da.valueCount(), 0.0);
        for (size_t i = 0; i < d.nums.size() && i < v.size(); ++i)
            d.nums[i] = da.normalise(v[i], static_cast<unsigned>(i));
        d.data = MObject();
        return;
    }
    if (da.kind == AttrKind::Compound) {
        for (size_t i = 0; i < da.children.size(); ++i) {
            const AttrImpl& dc = *da.children[i];
            SlotPtr dcs = childSlot(d, dc);
            if (i < sa.children.size()) {
                const AttrImpl& sc = *sa.children[i];
                SlotPtr scs = findChildSlot(s, sc);
                if (!scs) continue;
                copySlot(sc, *scs, dc, *dcs, dc.array && sc.array);
            } else if (i < s.nums.size() && dcs->nums.size() == 1) {
                // A multi-number source spreads over a compound's single-number children: nums {1,
                // 2, 3} gives child 1 the value 2.
                dcs->nums[0] = dc.normalise(s.nums[i]);
            }
        }
        return;
    }
    d.data = s.data;
}

}  // namespace

void copySlot(const AttrImpl& sa, const Slot& s, const AttrImpl& da, Slot& d, bool arrayLevel) {
    if (arrayLevel) {
        ElementMap out;
        out.reserve(s.elements.size());
        for (const auto& [idx, se] : s.elements) {
            // An element already in the destination keeps its slot object, so pointers to it stay
            // good. Indices absent from the source are dropped when the new map replaces the old
            // one.
            const SlotPtr* existing = d.elements.get(idx);
            SlotPtr de = existing ? *existing : makeInstanceSlot(da);
            copyInstance(sa, *se, da, *de);
            de->dirty = false;
            out[idx] = de;
        }
        d.elements = std::move(out);
    } else {
        copyInstance(sa, s, da, d);
    }
    d.dirty = false;
}

void markTree(Slot& slot, bool dirty) {
    slot.dirty = dirty;
    for (auto& [i, e] : slot.elements) markTree(*e, dirty);
    for (auto& [a, c] : slot.children) markTree(*c, dirty);
}

}  // namespace hostsim::dg
