// Paths, slots, dirty propagation and pull evaluation.
#include "dg/Graph.h"

#include <maya/MNodeMessage.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>

#include <algorithm>
#include <set>

#include "dg/Data.h"
#include "dg/Notify.h"
#include "dg/StockAttributes.h"

namespace hostsim::dg {

// ---- Paths

bool pathsOverlap(const Path& a, const Path& b) {
    // Only the common length is compared, so a compound overlaps everything below it, and an unset
    // index overlaps every element. Elements 2 and 3 of one array don't overlap, but element 2 and
    // the whole array do. The relation is symmetric, unlike pathIsPrefix.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i].attr != b[i].attr) return false;
        if (a[i].attr->array && a[i].index >= 0 && b[i].index >= 0 && a[i].index != b[i].index) return false;
    }
    return true;
}

// Not symmetric: an unset index in `prefix` accepts any index in `path`, but index 2 in `prefix`
// refuses an unset one in `path`. A path is a prefix of itself, so testing both directions means
// equality.
bool pathIsPrefix(const Path& prefix, const Path& path) {
    if (prefix.size() > path.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i].attr != path[i].attr) return false;
        if (prefix[i].attr->array && prefix[i].index >= 0 && prefix[i].index != path[i].index) return false;
    }
    return true;
}

// Every index is left unset, so the path stands for the attribute in all elements of any array
// above it.
Path pathOfAttr(const AttrPtr& attr) {
    Path p;
    for (auto& a : attr->chain()) p.push_back({a, -1});
    return p;
}

bool isArrayLevel(const Path& path) {
    return !path.empty() && path.back().attr->array && path.back().index < 0;
}

// The last level is exempt, so a whole array counts as resolved, while a child below an array
// without an index doesn't. An empty path is never resolved.
bool pathResolved(const Path& path) {
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i].attr->array && path[i].index < 0) return false;
    return !path.empty();
}

// An element's parent is its whole array, which comes before the compound above. For child d of
// element 2 of array c the steps are c[2], then c as a whole, then the empty path, which ends the
// walk in evaluate.
Path parentPath(const Path& path) {
    if (path.empty()) return {};
    Path p = path;
    if (p.back().attr->array && p.back().index >= 0) {
        p.back().index = -1;
        return p;
    }
    p.pop_back();
    return p;
}

MPlug makePlug(const NodePtr& node, Path path) {
    if (!node) return MPlug();
    auto impl = std::make_shared<PlugImpl>();
    // The plug shares ownership of the node, so the node's memory outlives its deletion for as
    // long as a plug refers to it; that is why users of plugs test `alive`.
    impl->node = node;
    impl->path = std::move(path);
    return MPlug(std::shared_ptr<const PlugImpl>(impl));
}

MPlug makePlug(NodeImpl* node, Path path) {
    if (!node) return MPlug();
    return makePlug(node->shared_from_this(), std::move(path));
}

// The pointer belongs to the plug and is valid only while that plug, or a copy sharing its
// implementation, exists.
const PlugImpl* plugOf(const MPlug& plug) {
    const auto& p = plug.impl();
    if (!p || !p->node || p->path.empty()) return nullptr;
    return p.get();
}

MDataHandle makeHandle(SlotPtr slot, AttrPtr attr, bool arrayLevel, NodeImpl* node, Path path) {
    auto h = std::make_shared<HandleImpl>();
    h->slot = std::move(slot);
    h->attr = std::move(attr);
    h->arrayLevel = arrayLevel;
    h->node = node;
    h->path = std::move(path);
    return MDataHandle(h);
}

// ---- Slots

namespace {

// childSlot as a reference into the parent's own entry, so that a walk down a path holds no count of
// its own on the slots it passes. Valid until the parent's children change; a walk only changes the
// maps below it.
const SlotPtr& childSlotRef(Slot& parent, const AttrImpl& attr) {
    auto it = parent.children.find(&attr);
    if (it == parent.children.end() || !it->second) {
        childSlot(parent, attr);
        it = parent.children.find(&attr);
    }
    return it->second;
}

}  // namespace

SlotPtr findSlot(NodeImpl* node, const Path& path) {
    if (!node || path.empty()) return nullptr;
    Slot* s = &node->root;
    const SlotPtr* cur = nullptr;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& e = path[i];
        if (e.attr->array) {
            auto c = s->children.find(e.attr.get());
            if (c == s->children.end() || !c->second) return nullptr;
            cur = &c->second;
            if (e.index < 0) {
                if (i + 1 == path.size()) return *cur;
                return nullptr;
            }
            const SlotPtr* el = (*cur)->elements.get(static_cast<unsigned>(e.index));
            if (!el) return nullptr;
            cur = el;
        } else {
            // Values never written are the defaults; make them so that writes through handles stay.
            cur = &childSlotRef(*s, *e.attr);
        }
        s = cur->get();
    }
    return *cur;
}

SlotPtr ensureSlot(NodeImpl* node, const Path& path, MStatus* status) {
    if (status) *status = MS::kSuccess;
    if (!node || path.empty()) {
        if (status) *status = MS::kInvalidParameter;
        return nullptr;
    }
    Slot* s = &node->root;
    const SlotPtr* cur = nullptr;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& e = path[i];
        cur = &childSlotRef(*s, *e.attr);
        if (e.attr->array) {
            if (e.index < 0) {
                if (i + 1 == path.size()) return *cur;
                if (status) *status = MS::kInvalidParameter;
                return nullptr;
            }
            Slot& array = **cur;
            auto& el = array.elements[static_cast<unsigned>(e.index)];
            if (!el) {
                el = makeInstanceSlot(*e.attr);
                el->dirty = array.dirty;
            }
            cur = &el;
        }
        s = cur->get();
    }
    return *cur;
}

// The slot belongs to no node, so a write to it doesn't reach the stored values. A whole array is
// given as a slot without elements.
SlotPtr defaultSlot(const Path& path) {
    if (path.empty()) return std::make_shared<Slot>();
    if (isArrayLevel(path)) return std::make_shared<Slot>();
    return makeInstanceSlot(*path.back().attr);
}

bool isDirty(NodeImpl* node, const Path& path) {
    const Slot* s = &node->root;
    bool dirty = s->dirty;
    for (const auto& e : path) {
        SlotPtr c = findChildSlot(*s, *e.attr);
        if (!c) return dirty;
        dirty = c->dirty;
        if (e.attr->array && e.index >= 0) {
            const SlotPtr* el = c->elements.get(static_cast<unsigned>(e.index));
            if (!el) return dirty;
            c = *el;
            dirty = c->dirty;
        } else if (e.attr->array) {
            return dirty;
        }
        s = c.get();
    }
    return dirty;
}

void markClean(NodeImpl* node, const Path& path) {
    Slot* s = &node->root;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& e = path[i];
        SlotPtr c = childSlot(*s, *e.attr);
        if (e.attr->array) {
            if (e.index < 0) {
                if (i + 1 == path.size()) markTree(*c, false);
                return;
            }
            const SlotPtr* el = c->elements.get(static_cast<unsigned>(e.index));
            if (!el) return;
            c = *el;
        }
        if (i + 1 == path.size()) markTree(*c, false);
        s = c.get();
    }
}

namespace {

// Marks dirty every value the path addresses (unset indices: every element) and the slots above them.
void markPath(Slot& s, const Path& p, size_t i) {
    const auto& e = p[i];
    SlotPtr c = childSlot(s, *e.attr);
    bool last = i + 1 == p.size();
    if (e.attr->array) {
        c->dirty = true;
        if (e.index < 0) {
            if (last) {
                markTree(*c, true);
                return;
            }
            for (auto& [idx, el] : c->elements) {
                el->dirty = true;
                markPath(*el, p, i + 1);
            }
            return;
        }
        const SlotPtr* el = c->elements.get(static_cast<unsigned>(e.index));
        if (!el) return;
        c = *el;
    }
    if (last) {
        markTree(*c, true);
        return;
    }
    c->dirty = true;
    markPath(*c, p, i + 1);
}

void collectRelevant(AttrImpl* a, std::vector<AttrImpl*>& out) {
    out.push_back(a);
    for (auto& c : a->children) collectRelevant(c.get(), out);
}

// The plugs one propagation has reached: the first in place (a set without connections reaches no
// other), the rest in an ordered set.
class Visited {
public:
    // False when the same plug was reached before in the same way.
    bool insert(const NodeImpl* node, const Path& path, bool markSelf) {
        if (!firstPath_) {
            firstNode_ = node;
            firstPath_ = &path;
            firstMark_ = markSelf;
            return true;
        }
        if (node == firstNode_ && markSelf == firstMark_ && samePath(path, *firstPath_)) return false;
        Key k{node, markSelf, {}};
        k.steps.reserve(path.size());
        for (const auto& e : path) k.steps.emplace_back(e.attr.get(), e.index);
        return rest_.insert(std::move(k)).second;
    }

private:
    struct Key {
        const NodeImpl* node;
        bool markSelf;
        std::vector<std::pair<const AttrImpl*, int>> steps;
        bool operator<(const Key& o) const {
            return std::tie(node, markSelf, steps) < std::tie(o.node, o.markSelf, o.steps);
        }
    };
    static bool samePath(const Path& a, const Path& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].attr != b[i].attr || a[i].index != b[i].index) return false;
        return true;
    }
    const NodeImpl* firstNode_ = nullptr;
    const Path* firstPath_ = nullptr;  // the caller's, which outlives the propagation
    bool firstMark_ = false;
    std::set<Key> rest_;
};

// What `path` and the plugs in `extra` affect inside the node, transitively, in the order reached;
// relations declared on a compound apply to its children and those on a child to its compound.
void collectAffected(const TypeInfo& type, const Path& path, const std::vector<const Path*>& extra,
                     std::vector<Path>& out) {
    std::vector<AttrImpl*> queue;
    for (const auto& e : path) queue.push_back(e.attr.get());
    for (auto& c : path.back().attr->children) collectRelevant(c.get(), queue);
    for (const Path* x : extra)
        for (const auto& e : *x) queue.push_back(e.attr.get());
    std::set<const AttrImpl*> seen;
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        auto it = type.affects.find(queue[qi]);
        if (it == type.affects.end()) continue;
        for (const auto& target : it->second) {
            if (!seen.insert(target.get()).second) continue;
            out.push_back(pathOfAttr(target));
            std::vector<AttrImpl*> rel;
            for (auto& a : target->chain()) rel.push_back(a.get());
            for (auto& c : target->children) collectRelevant(c.get(), rel);
            queue.insert(queue.end(), rel.begin(), rel.end());
        }
    }
}

bool isDynamicAttr(const NodeImpl* node, const AttrImpl* top) {
    for (const auto& a : node->dynamicAttrs)
        if (a.get() == top) return true;
    return false;
}

// `plug`, when given, is the plug of `node` and `path` (the set plug), handed to setDependentsDirty
// instead of a new one.
void propagate(NodeImpl* node, const Path& path, bool entry, bool markSelf, Visited& visited,
               const MPlug* plug) {
    if (!node || !node->alive || path.empty()) return;
    if (!visited.insert(node, path, markSelf)) return;

    MPlugArray appended;
    if (entry && node->user) node->user->setDependentsDirty(plug ? *plug : makePlug(node, path), appended);
    if (!node->alive) return;
    if (markSelf) markPath(node->root, path, 0);

    // Plugs of this node that the node appended become dirty first, then what everything affects.
    std::vector<const Path*> extra;
    for (unsigned i = 0; i < appended.length(); ++i) {
        const PlugImpl* ap = plugOf(appended[i]);
        if (!ap || ap->node.get() != node) continue;
        markPath(node->root, ap->path, 0);
        extra.push_back(&ap->path);
    }
    // Without appended plugs the targets depend on the attribute alone: the type keeps them.
    std::vector<Path> own;
    const std::vector<Path>* targets = &own;
    const AttrImpl* last = path.back().attr.get();
    if (extra.empty() && !isDynamicAttr(node, path.front().attr.get())) {
        auto it = node->type->affectedPaths.find(last);
        if (it == node->type->affectedPaths.end()) {
            TypeInfo::AffectedPaths made{path.back().attr, {}};
            collectAffected(*node->type, path, extra, made.paths);
            it = node->type->affectedPaths.emplace(last, std::move(made)).first;
        }
        targets = &it->second.paths;
    } else {
        collectAffected(*node->type, path, extra, own);
    }
    for (const auto& tp : *targets) markPath(node->root, tp, 0);

    // Downstream: connections whose source overlaps what became dirty, and DAG children's parent
    // matrices when the world matrix changes. Decided before any node downstream runs.
    auto dirtied = [&](const Path& p) {
        if (pathsOverlap(p, path)) return true;
        for (const Path* x : extra)
            if (pathsOverlap(p, *x)) return true;
        for (const auto& tp : *targets)
            if (pathsOverlap(p, tp)) return true;
        return false;
    };
    std::vector<std::shared_ptr<Connection>> follow;
    for (const auto& c : node->outgoing)
        if (dirtied(c->src)) follow.push_back(c);
    const bool worldChanged = node->isDag() && dirtied(pathOfAttr(attrPtrOf(MPxTransform::worldMatrix)));

    for (const auto& c : follow) propagate(c->dstNode, c->dst, true, false, visited, nullptr);
    if (worldChanged) {
        auto children = node->children;
        Path pm = pathOfAttr(attrPtrOf(MPxTransform::parentMatrix));
        for (NodeImpl* child : children) propagate(child, pm, true, false, visited, nullptr);
    }
}

}  // namespace

// Sets flags on this node only: nothing downstream is touched and the node's code isn't called.
void markDirty(NodeImpl* node, const Path& path) {
    if (node && !path.empty()) markPath(node->root, path, 0);
}

void propagateDirty(NodeImpl* node, const Path& path, bool entry, bool markSelf) {
    Visited visited;
    propagate(node, path, entry, markSelf, visited, nullptr);
}

namespace {
void propagateDirtyFromSet(const MPlug& plug, NodeImpl* node, const Path& path) {
    Visited visited;
    propagate(node, path, true, false, visited, &plug);
}
}  // namespace

// ---- Pull evaluation

namespace {

// The size test blocks a request for a plug being computed or for something below it. While a
// child is being computed, a request for its whole compound still goes through.
bool isComputing(NodeImpl* node, const Path& p) {
    for (const auto& c : node->computing)
        if (pathsOverlap(c, p) && c.size() <= p.size()) return true;
    return false;
}

// The destructor takes the path off on every way out of evaluate, including an exception from
// compute. Scopes nest, so the last path is the one this scope added.
struct ComputingScope {
    NodeImpl* node;
    ComputingScope(NodeImpl* n, const Path& p) : node(n) { node->computing.push_back(p); }
    ~ComputingScope() { node->computing.pop_back(); }
};

void copyInto(NodeImpl* srcNode, const Path& src, NodeImpl* dstNode, const Path& dst) {
    // The source must be evaluated before its slot is looked up, since computing may create it. An
    // element that still doesn't exist is copied as the attribute's defaults.
    evaluate(srcNode, src);
    SlotPtr s = findSlot(srcNode, src);
    if (!s) s = defaultSlot(src);
    SlotPtr d = ensureSlot(dstNode, dst);
    if (!d) return;
    copySlot(*src.back().attr, *s, *dst.back().attr, *d, isArrayLevel(src) && isArrayLevel(dst));
}

// The parent's world matrix feeds a DAG node's parentMatrix[0] (identity at the world).
bool pullParentMatrix(NodeImpl* node, const Path& path) {
    AttrImpl* pm = attrOf(MPxTransform::parentMatrix);
    if (!node->isDag() || path.front().attr.get() != pm) return false;
    // Starts as the identity, which stays in place when the node has no parent.
    MMatrix m;
    if (node->parent) {
        Path wm{{attrPtrOf(MPxTransform::worldMatrix), 0}};
        // Reading the parent's world matrix evaluates it, which in turn can pull its own parent's,
        // up to the top of the hierarchy.
        SlotPtr s = readSlot(node->parent, wm);
        if (auto* md = dynamic_cast<MatrixData*>(dataOf(s->data))) m = md->matrix;
    }
    Path el{{path.front().attr, 0}};
    SlotPtr d = ensureSlot(node, el);
    // A new data object is stored instead of editing the old one, so whoever still holds the old
    // one sees no change.
    auto md = std::make_shared<MatrixData>();
    md->matrix = m;
    d->data = MObject(md);
    d->dirty = false;
    markClean(node, Path{{path.front().attr, -1}});
    return true;
}

}  // namespace

void evaluate(NodeImpl* node, const Path& path) {
    if (!node || !node->alive || path.empty() || !pathResolved(path)) return;
    if (pullParentMatrix(node, path)) return;

    // Most reads touch no connected value: the list is copied (pulls may change it) only when one does.
    bool pulls = false;
    for (const auto& c : node->incoming)
        if (pathIsPrefix(c->dst, path) || pathIsPrefix(path, c->dst)) {
            pulls = true;
            break;
        }
    std::vector<std::shared_ptr<Connection>> incoming;
    if (pulls) incoming = node->incoming;
    for (const auto& c : incoming) {
        if (pathIsPrefix(c->dst, path)) {
            Path src = c->src;
            src.insert(src.end(), path.begin() + static_cast<long>(c->dst.size()), path.end());
            copyInto(c->srcNode, src, node, path);
            return;
        }
    }
    for (const auto& c : incoming)
        if (pathIsPrefix(path, c->dst)) copyInto(c->srcNode, c->src, node, c->dst);

    if (!node->user || !isDirty(node, path) || isComputing(node, path)) return;
    ComputingScope scope(node, path);
    MDataBlock block(node);
    Path q = path;
    while (!q.empty()) {
        MStatus st = node->user->compute(makePlug(node, q), block);
        if (!node->alive) return;
        if (st != MS::kUnknownParameter) {
            markClean(node, q);
            return;
        }
        q = parentPath(q);
    }
    // Nothing accepted the plug: the stored value stands.
    markClean(node, path);
}

// Never returns null: a missing element gives its defaults with a success status, while a dead
// node or unresolved path gives defaults with kInvalidParameter.
SlotPtr readSlot(NodeImpl* node, const Path& path, MStatus* status) {
    if (status) *status = MS::kSuccess;
    if (!node || !node->alive || !pathResolved(path)) {
        if (status) *status = MS::kInvalidParameter;
        return defaultSlot(path);
    }
    evaluate(node, path);
    SlotPtr s = findSlot(node, path);
    return s ? s : defaultSlot(path);
}

// ---- The set path

namespace {

// Overlap works both ways, so a compound can't be set while one of its children is driven by a
// connection, nor a child while its compound is.
bool underConnectedDestination(NodeImpl* node, const Path& path) {
    for (const auto& c : node->incoming)
        if (pathsOverlap(c->dst, path)) return true;
    return false;
}

// findSlot in one walk that also tells whether the value or a level above it is locked (the slot
// each prefix of the path names; an array's own slot counts only at the end of the path). Stops at
// the first lock, so it makes no more default slots than the per-prefix look-ups did.
SlotPtr findSlotForSet(NodeImpl* node, const Path& path, bool& locked) {
    locked = false;
    Slot* s = &node->root;
    SlotPtr cur;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& e = path[i];
        cur = findChildSlot(*s, *e.attr);
        if (!cur) {
            if (e.attr->array) return nullptr;
            cur = childSlot(*s, *e.attr);
        }
        if (e.attr->array) {
            if (e.index < 0) {
                locked = cur->locked;
                return i + 1 == path.size() ? cur : nullptr;
            }
            const SlotPtr* el = cur->elements.get(static_cast<unsigned>(e.index));
            if (!el) return nullptr;
            cur = *el;
        }
        if (cur->locked) {
            locked = true;
            return cur;
        }
        s = cur.get();
    }
    return cur;
}

bool anyLocked(const Slot& s) {
    if (s.locked) return true;
    for (const auto& [i, e] : s.elements)
        if (anyLocked(*e)) return true;
    for (const auto& [a, c] : s.children)
        if (anyLocked(*c)) return true;
    return false;
}

// A locked value below `path` that storing `value` there would change (as copySlot stores it:
// elements missing from an array value go, children missing from a compound value stay), appended to
// `path`; false when there is none.
bool lockedBelow(const AttrImpl& attr, const Slot& value, const Slot& current, bool arrayLevel, Path& path) {
    if (arrayLevel) {
        for (const auto& [idx, cur] : current.elements) {
            path.back().index = static_cast<int>(idx);
            const SlotPtr* v = value.elements.get(idx);
            if (!v ? anyLocked(*cur) : cur->locked || lockedBelow(attr, **v, *cur, false, path)) return true;
        }
        path.back().index = -1;
        return false;
    }
    if (attr.kind != AttrKind::Compound) return false;
    for (size_t i = 0; i < attr.children.size(); ++i) {
        const AttrImpl& c = *attr.children[i];
        SlotPtr cur = findChildSlot(current, c);
        SlotPtr v = findChildSlot(value, c);
        bool changes = v || (!c.array && i < value.nums.size());
        if (!cur || !changes) continue;
        path.push_back({attr.children[i], -1});
        if (cur->locked || (v && lockedBelow(c, *v, *cur, c.array, path))) return true;
        path.pop_back();
    }
    return false;
}

// Attributes passed to mustCallValidateAndSet, and a transform's own channels.
bool mustValidate(NodeImpl* node, const Path& path) {
    // One match at any level is enough, so a child of a registered compound is validated too.
    const bool transform = node->type->desc.kind == NodeKind::Transform;
    for (const auto& e : path)
        if (node->type->validateAndSet.count(e.attr.get()) ||
            (transform && isTransformChannelAttr(e.attr.get())))
            return true;
    return false;
}

}  // namespace

MStatus setPlugValue(const MPlug& plug, const Slot& value, std::string* error) {
    const PlugImpl* p = plugOf(plug);
    auto fail = [&](MStatus st, const std::string& msg) {
        if (error) *error = msg;
        return st;
    };
    if (!p) return fail(MS::kInvalidParameter, "No plug.");
    NodeImpl* node = p->node.get();
    // The plug's text only for a refusal: building it costs more than a successful set.
    auto pname = [&] { return std::string(plug.name().asChar()); };
    if (!node->alive) return fail(MS::kInvalidParameter, "The node of " + pname() + " was deleted.");
    if (!pathResolved(p->path))
        return fail(MS::kInvalidParameter, "The plug " + pname() + " has no array index.");
    const AttrImpl& attr = *p->path.back().attr;
    if (!attr.writable) return fail(MS::kFailure, "The attribute '" + pname() + "' is not writable.");
    const bool arrayLevel = isArrayLevel(p->path);
    bool locked = false;
    SlotPtr cur = findSlotForSet(node, p->path, locked);
    if (locked) return fail(MS::kFailure, "The attribute '" + pname() + "' is locked.");
    if (cur) {
        Path below = p->path;
        if (lockedBelow(attr, value, *cur, arrayLevel, below))
            return fail(
                MS::kFailure,
                "The attribute '" + std::string(makePlug(p->node, below).name().asChar()) + "' is locked.");
    }
    if (underConnectedDestination(node, p->path))
        return fail(MS::kFailure, "The attribute '" + pname() + "' has an incoming connection.");
    if (attr.kind == AttrKind::Message)
        return fail(MS::kFailure, "The attribute '" + pname() + "' holds no value.");

    NodePtr keep = p->node;  // the node must outlive its own set path
    MPlug thePlug = plug;
    ++node->settingDepth;
    // The node sees the value through a handle only when it is asked about it; otherwise the value is
    // stored as given.
    MPxTransform* validator = nullptr;
    const bool internal = attr.internal && node->user;
    if (!internal && mustValidate(node, p->path) && node->user)
        validator = dynamic_cast<MPxTransform*>(node->user);
    SlotPtr incomingSlot;
    bool stored = false;
    if (internal || validator) {
        cur.reset();  // the node may change its own values: the slot is looked up again after it
        incomingSlot = std::make_shared<Slot>(value);
        MDataHandle handle = makeHandle(incomingSlot, p->path.back().attr, arrayLevel, nullptr, p->path);
        MDGContext ctx;
        if (internal) {
            stored = node->user->setInternalValueInContext(thePlug, handle, ctx);
        } else {
            validator->validateAndSetValue(thePlug, handle, ctx);
            stored = true;
        }
    }
    if (!stored && node->alive) {
        SlotPtr dst = cur ? cur : ensureSlot(node, p->path);
        if (dst) copySlot(attr, incomingSlot ? *incomingSlot : value, attr, *dst, arrayLevel);
    }
    --node->settingDepth;
    if (!node->alive) return MS::kSuccess;
    propagateDirtyFromSet(thePlug, node, p->path);
    if (node->alive) notifyAttributeChanged(node->object(), MNodeMessage::kAttributeSet, thePlug, MPlug());
    return MS::kSuccess;
}

}  // namespace hostsim::dg
