// The values a scene file saves.
#include <maya/MPxNode.h>

#include "dg/Data.h"
#include "dg/Graph.h"

namespace hostsim::dg {

namespace {

// Numeric values are compared exactly, and a default that is not listed counts as 0: with defaults
// {1}, the numbers {1, 0} do not differ. Absent data never differs, and array and string data
// differ as soon as they are not empty, whatever the default data is.
bool differsFromDefault(const AttrImpl& a, const Slot& s) {
    if (a.valueCount() > 0) {
        for (size_t i = 0; i < s.nums.size(); ++i) {
            double d = i < a.defaults.size() ? a.defaults[i] : 0.0;
            if (s.nums[i] != d) return true;
        }
        return false;
    }
    DataImpl* d = dataOf(s.data);
    if (!d) return false;
    if (auto* m = dynamic_cast<MatrixData*>(d)) {
        // Starts as the identity, which stands as the default when the attribute has no default
        // matrix.
        MMatrix def;
        if (auto* dm = dynamic_cast<MatrixData*>(dataOf(a.defaultData))) def = dm->matrix;
        return m->matrix != def;
    }
    if (auto* da = dynamic_cast<DoubleArrayData*>(d)) return da->values.length() > 0;
    if (auto* ia = dynamic_cast<IntArrayData*>(d)) return ia->values.length() > 0;
    if (auto* pa = dynamic_cast<PointArrayData*>(d)) return pa->values.length() > 0;
    if (auto* sd = dynamic_cast<StringData*>(d)) return sd->value.length() > 0;
    // Other kinds of data have no comparison here, so their presence alone counts as a difference.
    return true;
}

// One attribute that is not storable, at any depth of the path, rules out everything below it.
bool storableChain(const Path& p) {
    for (const auto& e : p)
        if (!e.attr->storable) return false;
    return true;
}

// Walks the slots of one attribute depth first: level() steps through array elements, instance()
// goes into compound children, leaf() decides and visits. All three share one Path, which each
// step must restore before it returns.
struct Walker {
    NodeImpl* node;
    const std::function<void(const MPlug&)>& visit;

    bool connectedDst(const Path& p) const {
        // A connection into a compound or an element also covers the leaves below it, hence the
        // prefix test.
        for (const auto& c : node->incoming)
            if (pathIsPrefix(c->dst, p)) return true;
        return false;
    }

    void leaf(const Path& p) {
        if (p.back().attr->kind == AttrKind::Message || connectedDst(p)) return;
        MPlug plug = makePlug(node, p);
        bool saving = defaultShouldSave(plug);
        if (node->user) {
            // The node is asked with the default answer already filled in; its own answer counts
            // only when it returns kSuccess.
            bool answer = saving;
            if (node->user->shouldSave(plug, answer) == MS::kSuccess) saving = answer;
        }
        if (saving) visit(plug);
    }

    void instance(const AttrImpl& a, const Slot& s, Path& p) {
        if (a.kind != AttrKind::Compound) {
            leaf(p);
            return;
        }
        for (const auto& c : a.children) {
            SlotPtr cs = findChildSlot(s, *c);
            if (!cs) continue;
            // The child starts without an index; level() fills it in if the child is an array.
            p.push_back({c, -1});
            level(*c, *cs, p);
            p.pop_back();
        }
    }

    void level(const AttrImpl& a, const Slot& s, Path& p) {
        if (!a.array) {
            instance(a, s, p);
            return;
        }
        // Step by index, not by position: a node's shouldSave may add elements while it is asked.
        for (auto it = s.elements.begin(); it != s.elements.end();) {
            unsigned idx = it->first;
            SlotPtr el = it->second;
            p.back().index = static_cast<int>(idx);
            instance(a, *el, p);
            // With elements 0, 2 and 5, if visiting 2 adds 3, the walk goes on to 3 and then 5.
            it = s.elements.upper_bound(idx);
        }
        // Back to the array itself, as the caller passed it.
        p.back().index = -1;
    }
};

}  // namespace

bool defaultShouldSave(const MPlug& plug) {
    const PlugImpl* p = plugOf(plug);
    if (!p || !storableChain(p->path) || !pathResolved(p->path) || isArrayLevel(p->path)) return false;
    // An element of an array, or anything inside one, is saved even at its default value, so the
    // element's existence is kept.
    for (const auto& e : p->path)
        if (e.attr->array && e.index >= 0) return true;
    SlotPtr s = findSlot(p->node.get(), p->path);
    return s && differsFromDefault(*p->path.back().attr, *s);
}

void forEachSavedPlug(NodeImpl* node, const std::function<void(const MPlug&)>& visit) {
    if (!node || !node->alive) return;
    Walker w{node, visit};
    for (const auto& a : node->allAttrs()) {
        // Children are reached through their compound, so starting from them too would visit them
        // twice.
        if (a->parentAttr()) continue;
        SlotPtr s = findChildSlot(node->root, *a);
        if (!s) continue;
        Path p{{a, -1}};
        w.level(*a, *s, p);
    }
}

}  // namespace hostsim::dg
