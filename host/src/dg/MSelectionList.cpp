/*
 * Turns names, objects, DAG paths and plugs into selection items, and answers queries about them
 * by index or by content. Text is matched to nodes first, and what follows the dot is then parsed
 * as a component or an attribute path. Additions end in append(), which drops repeated nodes and
 * plugs and can fold components of one node and type into a single item. Removing and toggling
 * edit the stored items in place, which is why components are copied before they are stored.
 */
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cctype>

#include "dg/Component.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/Selection.h"

using namespace hostsim::dg;

namespace hostsim::dg {

namespace {
ComponentTextHook& textHook() {
    // Allocated on first use and never deleted, so the hook can be reached during static
    // initialisation and at exit.
    static auto* h = new ComponentTextHook();
    return *h;
}

bool parseIndex(const std::string& s, long& v) {
    // Nine digits at most, 999999999, fit a 32-bit integer, so std::stol cannot throw for range
    // and the later cast to int loses nothing. Signs and spaces fail the digit test, so an index
    // is never negative.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = std::stol(s);
    return true;
}
}  // namespace

void setComponentTextHook(ComponentTextHook hook) { textHook() = std::move(hook); }

// Accepts a kind followed by one bracket holding "*", a single index or an inclusive range. The
// built-in parsing writes the component only on success, and fills the error text, if one was
// passed, on failure.
MStatus parseComponentText(NodeImpl* shape, const std::string& text, MObject& component, std::string* error) {
    if (textHook()) {
        MStatus st = textHook()(shape, text, component, error);
        // kNotImplemented is the hook's way to decline the text. Any other status, success or
        // failure, is final.
        if (st != MS::kNotImplemented) return st;
    }
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return MStatus(MS::kInvalidParameter);
    };
    size_t b = text.find('[');
    // A found bracket means the text is not empty, so back() is defined when it is reached.
    if (b == std::string::npos || text.back() != ']') return fail("Invalid component '" + text + "'.");
    std::string kind = text.substr(0, b);
    // For "vtx[2:5]" b is 3 and the size 8, so three characters from position 4 are taken: "2:5".
    std::string inside = text.substr(b + 1, text.size() - b - 2);
    if (inside.find('[') != std::string::npos || inside.find(']') != std::string::npos)
        return fail("Invalid component '" + text + "'.");
    MFn::Type type = componentType(kind, shape ? shape->apiType() : MFn::kInvalid);
    if (type == MFn::kInvalid)
        return fail("No component '" + kind + "' on '" + (shape ? shape->name : std::string()) + "'.");
    int count = componentCount(shape, type);
    long lo = 0, hi = 0;
    if (inside == "*") {
        // A negative count means the number is unknown, so "*" cannot be expanded into indices.
        if (count < 0) return fail("The number of components of '" + shape->name + "' is not known.");
        if (count == 0) return fail("'" + shape->name + "' has no components '" + kind + "'.");
        hi = count - 1;
    } else {
        size_t colon = inside.find(':');
        // Without a colon the range has one element. With one, both ends must be numbers and may
        // not be reversed: "2:5" gives 2, 3, 4 and 5, while "5:2" fails.
        if (colon == std::string::npos) {
            if (!parseIndex(inside, lo)) return fail("Invalid component '" + text + "'.");
            hi = lo;
        } else if (!parseIndex(inside.substr(0, colon), lo) || !parseIndex(inside.substr(colon + 1), hi) ||
                   hi < lo) {
            return fail("Invalid component '" + text + "'.");
        }
    }
    // With a count of 8 the highest index accepted is 7. When the count is unknown, explicit
    // indices pass unchecked.
    if (count >= 0 && hi >= count)
        return fail("The component '" + text + "' of '" + shape->name + "' does not exist.");
    std::vector<int> idx;
    for (long i = lo; i <= hi; ++i) idx.push_back(static_cast<int>(i));
    component = makeComponent(type, idx);
    // Only "*" sets the mark here; a range that spells out every index does not.
    if (inside == "*") componentOf(component)->complete = true;
    return MS::kSuccess;
}

}  // namespace hostsim::dg

namespace {

// Attribute paths can carry brackets too, so the kind in front of the bracket decides: "vtx[3]" is
// a component, while "input[3]" is left to the attribute parser.
bool isComponentText(const std::string& rest) {
    size_t b = rest.find('[');
    if (b == std::string::npos) return false;
    std::string kind = rest.substr(0, b);
    return kind == "vtx" || kind == "e" || kind == "f" || kind == "cv";
}

// Components match by node and type, not by their indices, so that callers can combine or subtract
// the indices of the matched item. A plug never matches a node, nor a whole node one of its
// components.
bool sameItem(const MSelectionList::Item& a, const MSelectionList::Item& b) {
    if (a.plug.isNull() != b.plug.isNull()) return false;
    if (!a.plug.isNull()) return a.plug == b.plug;
    if (a.component.isNull() != b.component.isNull()) return false;
    if (nodeOf(a.node) != nodeOf(b.node)) return false;
    if (a.component.isNull()) return true;
    return componentOf(a.component)->type == componentOf(b.component)->type;
}

MSelectionList::Item nodeItem(NodeImpl* n) {
    MSelectionList::Item it;
    it.node = n->object();
    // A node outside the DAG keeps an invalid path, which getDagPath() later reports as a failure.
    if (n->isDag()) MDagPath::getAPathTo(it.node, it.path);
    return it;
}

// Makes an independent component with the same type, indices, completeness and numV. Anything that
// is not a component gives a null object.
MObject copyComponent(const MObject& c) {
    ComponentImpl* ci = componentOf(c);
    if (!ci) return MObject();
    MObject out = makeComponent(ci->type, ci->indices);
    componentOf(out)->complete = ci->complete;
    componentOf(out)->numV = ci->numV;
    return out;
}

}  // namespace

void MSelectionList::append(Item item, bool merge) {
    // A stored component is edited in place by later merges and toggles, so the list needs its own
    // copy or the caller's object would change with it.
    if (!item.component.isNull()) item.component = copyComponent(item.component);
    for (auto& e : items_) {
        if (!sameItem(e, item)) continue;
        // A whole node or plug already listed is dropped whatever the merge flag says.
        if (item.component.isNull()) return;
        // Without merging, a component of the same node and type falls through the loop and
        // becomes an item of its own.
        if (!merge) continue;
        ComponentImpl* mine = componentOf(e.component);
        ComponentImpl* theirs = componentOf(item.component);
        for (int i : theirs->indices) mine->add(i);
        mine->complete = mine->complete && theirs->complete;
        return;
    }
    items_.push_back(std::move(item));
}

MStatus MSelectionList::add(const MString& matchString, bool searchChildNamespacesToo) {
    std::string text = matchString.asChar();
    if (text.empty()) return MS::kInvalidParameter;
    // Only the first dot splits, so further dots stay in the attribute path. "ball.vtx[0:3]" gives
    // "ball" and "vtx[0:3]".
    size_t dot = text.find('.');
    std::string objectPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::vector<NodeImpl*> nodes = matchNodes(objectPart);
    // Child namespaces are tried only if the plain name found nothing and names no namespace
    // itself.
    if (nodes.empty() && searchChildNamespacesToo && objectPart.find(':') == std::string::npos)
        nodes = matchNodes("*:" + objectPart);
    if (nodes.empty()) return MS::kInvalidParameter;
    std::vector<Item> found;
    if (dot == std::string::npos) {
        for (NodeImpl* n : nodes) found.push_back(nodeItem(n));
    } else {
        std::string rest = text.substr(dot + 1);
        for (NodeImpl* n : nodes) {
            if (isComponentText(rest)) {
                // Component text given on a transform has to be resolved to a shape, as the item
                // stores the shape and its path.
                NodeImpl* shape = firstShape(n);
                if (!shape) continue;
                Item it;
                it.node = shape->object();
                MDagPath::getAPathTo(it.node, it.path);
                // A node on which the text does not resolve is skipped. The call fails only if no
                // matched node yields an item.
                if (!parseComponentText(shape, rest, it.component, nullptr)) continue;
                found.push_back(it);
            } else {
                Path p;
                if (!parseAttrPath(n, rest, p)) continue;
                Item it;
                it.node = n->object();
                it.plug = makePlug(n, p);
                found.push_back(it);
            }
        }
    }
    if (found.empty()) return MS::kInvalidParameter;
    // Items are collected first and appended last, so a failing call leaves the list unchanged.
    for (auto& it : found) append(std::move(it), true);
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MObject& object, bool mergeWithExisting) {
    NodeImpl* n = nodeOf(object);
    if (!n || !n->alive) return MS::kInvalidParameter;
    append(nodeItem(n), mergeWithExisting);
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& path, const MObject& component, bool mergeWithExisting) {
    if (!path.isValid()) return MS::kInvalidParameter;
    // A null component stands for the whole object, but a non-null object that is no component is
    // refused, since append() would dereference it.
    if (!component.isNull() && !componentOf(component)) return MS::kInvalidParameter;
    Item it;
    it.node = path.node();
    it.path = path;
    it.component = component;
    append(std::move(it), mergeWithExisting);
    return MS::kSuccess;
}

// The merge flag is ignored: a plug has no parts to combine, and an equal one is dropped.
MStatus MSelectionList::add(const MPlug& plug, bool) {
    const PlugImpl* p = plugOf(plug);
    if (!p || !p->node->alive) return MS::kInvalidParameter;
    Item it;
    it.node = MObject(p->node);
    it.plug = plug;
    append(std::move(it), true);
    return MS::kSuccess;
}

MStatus MSelectionList::remove(unsigned index) {
    if (index >= items_.size()) return MS::kInvalidParameter;
    // Later items move down by one, so several removals by index must run from the highest to the
    // lowest.
    items_.erase(items_.begin() + index);
    return MS::kSuccess;
}

MStatus MSelectionList::clear() {
    items_.clear();
    return MS::kSuccess;
}

namespace {

// Removes (remove) or toggles the other item's content in the list.
void subtractOrToggle(std::vector<MSelectionList::Item>& items, const MSelectionList::Item& other,
                      bool toggle, std::vector<MSelectionList::Item>& toAppend) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!sameItem(items[i], other)) continue;
        // A whole node or plug has no parts, so a match is removed both when subtracting and when
        // toggling.
        if (other.component.isNull()) {
            items.erase(items.begin() + static_cast<long>(i));
            return;
        }
        ComponentImpl* mine = componentOf(items[i].component);
        // With 1, 2, 3 stored and 3, 4 given, removing leaves 1, 2 and toggling leaves 1, 2, 4.
        for (int idx : componentOf(other.component)->indices) {
            if (mine->has(idx))
                mine->remove(idx);
            else if (toggle)
                mine->add(idx);
        }
        mine->complete = false;
        // An item left without indices is taken out, so that it does not remain as an empty
        // selection.
        if (mine->indices.empty()) items.erase(items.begin() + static_cast<long>(i));
        return;
    }
    // Unmatched content is ignored when removing. When toggling it is set aside, so that the
    // caller can append it after its loop and later incoming items do not match it.
    if (toggle) toAppend.push_back(other);
}

}  // namespace

MStatus MSelectionList::merge(const MSelectionList& other, MergeStrategy strategy) {
    // The copy allows a list to be merged with itself: appending while walking the same vector
    // could invalidate the iteration.
    std::vector<Item> incoming = other.items_;
    if (strategy == kMergeNormal) {
        for (auto& it : incoming) append(it, true);
        return MS::kSuccess;
    }
    std::vector<Item> toAppend;
    for (const auto& it : incoming) {
        Item copy = it;
        // Item copies still share their component. When the list is merged with itself, removing
        // indices would otherwise change the very vector being walked.
        if (!copy.component.isNull()) copy.component = copyComponent(copy.component);
        subtractOrToggle(items_, copy, strategy == kXORWithList, toAppend);
    }
    for (auto& it : toAppend) append(it, true);
    return MS::kSuccess;
}

MStatus MSelectionList::merge(const MDagPath& path, const MObject& component, MergeStrategy strategy) {
    MSelectionList one;
    // A temporary list reuses the checks of add(), so a bad path or component is reported before
    // this list is touched.
    MStatus st = one.add(path, component);
    return st ? merge(one, strategy) : st;
}

MStatus MSelectionList::toggle(const MDagPath& path, const MObject& component) {
    return merge(path, component, kXORWithList);
}

unsigned MSelectionList::length(MStatus* st) const {
    if (st) *st = MS::kSuccess;
    return static_cast<unsigned>(items_.size());
}

bool MSelectionList::isEmpty(MStatus* st) const {
    if (st) *st = MS::kSuccess;
    return items_.empty();
}

MStatus MSelectionList::getDagPath(unsigned index, MDagPath& path, MObject& component) const {
    if (index >= items_.size()) return MS::kInvalidParameter;
    const Item& it = items_[index];
    // Plug items and nodes without a valid path give kFailure, a bad index gives
    // kInvalidParameter, and in both cases the outputs stay untouched.
    if (!it.plug.isNull() || !it.path.isValid()) return MS::kFailure;
    path = it.path;
    component = it.component;
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned index, MDagPath& path) const {
    MObject component;
    // The component is discarded, so an item holding components still succeeds and yields just its
    // path.
    return getDagPath(index, path, component);
}

MStatus MSelectionList::getDagPath(unsigned index, MDagPath& path, const MObject&) const {
    return getDagPath(index, path);
}

MStatus MSelectionList::getDependNode(unsigned index, MObject& node) const {
    if (index >= items_.size()) return MS::kInvalidParameter;
    NodeImpl* n = nodeOf(items_[index].node);
    // An item can outlive its node, so the node is checked again on each query.
    if (!n || !n->alive) return MS::kFailure;
    node = items_[index].node;
    return MS::kSuccess;
}

MStatus MSelectionList::getPlug(unsigned index, MPlug& plug) const {
    if (index >= items_.size() || items_[index].plug.isNull()) {
        // Unlike in getDagPath(), the output is reset on failure, so a plug from an earlier call
        // cannot be mistaken for a result.
        plug = MPlug();
        return index >= items_.size() ? MS::kInvalidParameter : MS::kFailure;
    }
    plug = items_[index].plug;
    return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned index, MStringArray& strings) const {
    strings.clear();
    if (index >= items_.size()) return MS::kInvalidParameter;
    const Item& it = items_[index];
    if (!it.plug.isNull()) {
        strings.append(it.plug.name());
        return MS::kSuccess;
    }
    NodeImpl* n = nodeOf(it.node);
    if (!n || !n->alive) return MS::kFailure;
    if (it.component.isNull()) {
        strings.append(MString(partialPathName(n).c_str()));
        return MS::kSuccess;
    }
    // Components are named after the shape's transform, one text per ascending run of indices.
    NodeImpl* owner = n->isShape() && n->parent ? n->parent : n;
    std::string object = partialPathName(owner);
    ComponentImpl* c = componentOf(it.component);
    std::vector<int> idx = c->indices;
    // Runs can be found only in ascending order. Sorting a copy leaves the stored order alone.
    std::sort(idx.begin(), idx.end());
    for (size_t i = 0; i < idx.size();) {
        // j moves to the last index of the run starting at i. Sorted indices 1, 2, 3, 5 give
        // "[1:3]" and then "[5]".
        size_t j = i;
        while (j + 1 < idx.size() && idx[j + 1] == idx[j] + 1) ++j;
        std::string s = object + "." + componentText(c->type) + "[" + std::to_string(idx[i]);
        if (j > i) s += ":" + std::to_string(idx[j]);
        s += "]";
        strings.append(MString(s.c_str()));
        i = j + 1;
    }
    return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(MStringArray& strings) const {
    strings.clear();
    for (unsigned i = 0; i < items_.size(); ++i) {
        MStringArray one;
        // The indexed overload clears its output, so each item needs a temporary array. Its status
        // is not read: an item whose node is gone adds no text and the call still succeeds.
        getSelectionStrings(i, one);
        for (unsigned k = 0; k < one.length(); ++k) strings.append(one[k]);
    }
    return MS::kSuccess;
}

bool MSelectionList::hasItem(const MDagPath& path, const MObject& component, MStatus* st) const {
    if (st) *st = MS::kSuccess;
    ComponentImpl* want = componentOf(component);
    for (const auto& it : items_) {
        if (!it.plug.isNull() || !(it.path == path)) continue;
        if (!want && it.component.isNull()) return true;
        ComponentImpl* have = componentOf(it.component);
        if (want && have && have->type == want->type) {
            bool all = true;
            // Every wanted index must be in the same item. With 1, 2, 3 stored, asking for 1, 2
            // succeeds and asking for 3, 4 does not; indices spread over two items do not add up.
            for (int i : want->indices) all = all && have->has(i);
            if (all) return true;
        }
    }
    return false;
}

bool MSelectionList::hasItem(const MObject& object, MStatus* st) const {
    if (st) *st = MS::kSuccess;
    NodeImpl* n = nodeOf(object);
    // Only whole-node items count, so a node present just through a plug or a component is not
    // found.
    for (const auto& it : items_)
        if (it.plug.isNull() && it.component.isNull() && nodeOf(it.node) == n) return true;
    return false;
}

bool MSelectionList::hasItem(const MPlug& plug, MStatus* st) const {
    if (st) *st = MS::kSuccess;
    for (const auto& it : items_)
        if (!it.plug.isNull() && it.plug == plug) return true;
    return false;
}
