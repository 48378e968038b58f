/*
 * Keeps the set of live nodes, and creates, names, parents, finds and deletes them. SceneState
 * owns the nodes through its nodes list, while byName and the parent and child links are raw
 * pointers that createNode and deleteNode keep in step with it. A name change therefore runs in a
 * fixed order: makeUnique picks the name, unindex drops the old entry, the name is set, index adds
 * the new one. Lookups start from byName with the last part of a path and check the parents
 * upwards. The first call of scene() also builds the default nodes, so any function here may
 * trigger that.
 */
#include "dg/Scene.h"

#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>
#include <maya/MPxTransformationMatrix.h>

#include <hostsim/Session.h>

#include <algorithm>
#include <cctype>

#include "dg/Graph.h"
#include "dg/Notify.h"
#include "dg/Registry.h"

namespace hostsim::dg {

namespace {
void makeDefaultNodes();
}

SceneState& scene() {
    static auto* s = new SceneState();
    // A host starts with its default nodes; they are made at the scene's first use, once the node types
    // they need can be registered.
    static bool started = false;
    if (!started) {
        // Set before the nodes are made: createNode calls scene() again, and that inner call must
        // get the state back instead of starting over.
        started = true;
        makeDefaultNodes();
    }
    return *s;
}

namespace {

struct StartupCamera {
    const char* name;
    double translate[3];
    double rotateDegrees[3];
    bool orthographic;
};
// The host's startup cameras, in the order it makes them.
const StartupCamera kStartupCameras[] = {
    {"persp", {28, 21, 28}, {-27.938352729602379, 44.999999999999972, 0}, false},
    {"top", {0, 1000.1, 0}, {-90, 0, 0}, true},
    {"front", {0, 0, 1000.1}, {0, 0, 0}, true},
    {"side", {1000.1, 0, 0}, {0, 90, 0}, true},
};

void setDefaultValue(NodeImpl* node, const char* attr, const std::vector<double>& values) {
    setNumbers(makePlug(node, pathOfAttr(node->findAttrPtr(attr))), values);
}

void makeDefaultNodes() {
    if (NodePtr time = createNode("time", "time1", nullptr)) time->defaultNode = true;
    const double toRadians = 3.14159265358979323846 / 180.0;
    for (const StartupCamera& c : kStartupCameras) {
        NodePtr xf = createNode("transform", c.name, nullptr);
        if (!xf) continue;
        xf->defaultNode = true;
        // Given its transform explicitly, the camera does not make a parent of its own.
        NodePtr shape = createNode("camera", std::string(c.name) + "Shape", xf.get());
        if (shape) shape->defaultNode = true;
        setDefaultValue(xf.get(), "translate", {c.translate[0], c.translate[1], c.translate[2]});
        setDefaultValue(
            xf.get(), "rotate",
            {c.rotateDegrees[0] * toRadians, c.rotateDegrees[1] * toRadians, c.rotateDegrees[2] * toRadians});
        if (shape && c.orthographic) setDefaultValue(shape.get(), "orthographic", {1});
        // Cleared last, so that setting the values above cannot leave the nodes marked as changed.
        xf->changedSinceNew = false;
        if (shape) shape->changedSinceNew = false;
    }
}

std::vector<std::function<void(NodeImpl*)>>& removedListeners() {
    static auto* l = new std::vector<std::function<void(NodeImpl*)>>();
    return *l;
}

// The casts to unsigned char matter: the character tests are undefined for negative char values.
bool validPart(const std::string& p) {
    if (p.empty() || std::isdigit(static_cast<unsigned char>(p[0]))) return false;
    for (char c : p)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Whether the name clashes where the node would live. Nodes outside the DAG and top-level DAG
// nodes share one space, while a node under a parent clashes only with its siblings: "a" may exist
// under both "g1" and "g2". self is left out, so a node does not clash with itself.
bool taken(const std::string& name, NodeImpl* parent, bool dag, const NodeImpl* self) {
    auto it = scene().byName.find(name);
    if (it == scene().byName.end()) return false;
    bool world = !dag || !parent;
    for (NodeImpl* o : it->second) {
        if (o == self) continue;
        bool oWorld = !o->isDag() || !o->parent;
        if (world && oWorld) return true;
        if (dag && o->isDag() && parent && o->parent == parent) return true;
    }
    return false;
}

// Stricter than taken(): a node under any parent counts.
bool usedAnywhere(const std::string& name, const NodeImpl* self) {
    auto it = scene().byName.find(name);
    if (it == scene().byName.end()) return false;
    for (NodeImpl* o : it->second)
        if (o != self) return true;
    return false;
}

// The name itself when free, else its base (trailing digits and '#' removed) with the first number that
// no node uses anywhere, so that numbered names never need a path.
std::string makeUnique(std::string desired, NodeImpl* parent, bool dag, const NodeImpl* self) {
    bool numbered = false;
    while (!desired.empty() && desired.back() == '#') {
        desired.pop_back();
        numbered = true;
    }
    // A trailing '#' asks for a number even when the bare name is free.
    if (!numbered && !taken(desired, parent, dag, self)) return desired;
    std::string base = desired;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    // A node being renamed may keep a number it holds itself: it counts from 1.
    unsigned long* first = self ? nullptr : &scene().firstFreeNumber.try_emplace(base, 1).first->second;
    for (unsigned long n = first ? *first : 1;; ++n) {
        std::string c = base + std::to_string(n);
        if (!usedAnywhere(c, self)) {
            // Stores n itself, not n + 1, because the name is not in use until the caller indexes
            // the node. The next search tests n again and moves past it if it was taken.
            if (first) *first = n;
            return c;
        }
    }
}

// A name given up makes its number free again for its base.
void releaseNumber(const std::string& name) {
    // Finds where the trailing digits begin: 6 for "pPlane3", which splits into the base "pPlane"
    // and the number 3.
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    // A name without trailing digits frees no number, and a run of more than 18 digits is left
    // out.
    if (digits == name.size() || name.size() - digits > 18) return;
    auto it = scene().firstFreeNumber.find(name.substr(0, digits));
    if (it == scene().firstFreeNumber.end()) return;
    unsigned long n = std::stoul(name.substr(digits));
    // Only ever lowers the start: with 7 stored, giving up "pPlane3" stores 3. A start that is too
    // low costs extra lookups but no clash, since makeUnique tests each candidate.
    if (n > 0 && n < it->second) it->second = n;
}

void index(NodeImpl* n) { scene().byName[n->name].push_back(n); }

// Looks the node up by its current name, so it must run before the name is changed.
void unindex(NodeImpl* n) {
    auto it = scene().byName.find(n->name);
    if (it == scene().byName.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), n), v.end());
    // The number becomes free only when the last node with this name is gone, as the same name may
    // exist under several parents.
    if (v.empty()) {
        scene().byName.erase(it);
        releaseNumber(n->name);
    }
}

// Clears both directions of the link; a node at the world is left as it is.
void detach(NodeImpl* n) {
    if (!n->parent) return;
    auto& c = n->parent->children;
    c.erase(std::remove(c.begin(), c.end(), n), c.end());
    n->parent = nullptr;
}

// Runs during static initialisation, so that a session reset rebuilds the scene through
// newScene().
bool resetHookInstalled = [] {
    Session::addResetHook(Session::kGraphLayer, [] { newScene(); });
    return true;
}();

}  // namespace

// Checks each part between colons, after skipping one leading colon. ":a:b" passes, while "a::b"
// and "a:" fail because they contain an empty part.
bool validNodeName(const std::string& name) {
    if (name.empty()) return false;
    size_t start = name[0] == ':' ? 1 : 0;
    while (true) {
        size_t c = name.find(':', start);
        if (!validPart(name.substr(start, c == std::string::npos ? std::string::npos : c - start)))
            return false;
        if (c == std::string::npos) return true;
        start = c + 1;
    }
}

std::string stripNamespace(const std::string& name) {
    size_t c = name.rfind(':');
    return c == std::string::npos ? name : name.substr(c + 1);
}

// Everything that can be refused from the arguments is checked before anything is made. The node
// is then fully named, parented and indexed before its postConstructor runs, so that code there
// can find it in the scene.
NodePtr createNode(const std::string& typeName, const std::string& requested, NodeImpl* parent,
                   MStatus* status, std::string* error) {
    auto fail = [&](MStatus st, const std::string& m) {
        if (status) *status = st;
        if (error) *error = m;
        return NodePtr();
    };
    if (status) *status = MS::kSuccess;
    TypeInfo* t = findTypeInfo(typeName);
    if (!t) return fail(MS::kInvalidParameter, "Unknown object type: " + typeName);
    std::string name = requested;
    if (!name.empty() && name[0] == ':') name = name.substr(1);
    std::string bare = name;
    while (!bare.empty() && bare.back() == '#') bare.pop_back();
    // The '#' marks are not part of the name to check; a name made only of them is checked as "x",
    // since its characters come later from makeUnique.
    if (!name.empty() && !validNodeName(bare.empty() ? "x" : bare))
        return fail(MS::kInvalidParameter, "Invalid name '" + requested + "'.");
    if (parent && !parent->alive) return fail(MS::kInvalidParameter, "The parent was deleted.");
    if (parent && !t->dag)
        return fail(MS::kInvalidParameter, "A node of type " + typeName + " cannot have a parent.");
    if (parent && (!parent->isDag() || parent->isShape()))
        return fail(MS::kInvalidParameter,
                    "'" + parent->name + "' cannot be a parent: it is not a transform.");

    NodePtr autoParent;
    if (t->shape && !parent) {
        // A mesh without a parent first gets a transform named from "mesh#", such as "mesh1". The
        // inner call reports its own failure through the same status and error.
        autoParent = createNode("transform", typeName + "#", nullptr, status, error);
        if (!autoParent) return nullptr;
        parent = autoParent.get();
    }
    void* raw = t->desc.creator ? t->desc.creator() : nullptr;
    if (!raw) {
        // The transform was made only for this shape, so it goes when the shape cannot be made.
        if (autoParent) deleteNode(autoParent.get());
        return fail(MS::kFailure, "The creator of " + typeName + " made no node.");
    }
    // A cast from void* adjusts nothing, so the creator's pointer must be the address of the
    // MPxNode part of the object.
    auto* user = static_cast<MPxNode*>(raw);
    auto node = std::make_shared<NodeImpl>(t, user);
    user->setHostNode(node.get());
    node->serial = scene().nextSerial++;
    // Balanced by the decrement in deleteNode; the count belongs to the type, not to the scene.
    ++t->liveNodes;
    if (name.empty()) {
        if (autoParent) {
            // Moves the transform's number behind "Shape": "mesh3" gives the shape name
            // "meshShape3".
            std::string pn = autoParent->name, digits;
            while (!pn.empty() && std::isdigit(static_cast<unsigned char>(pn.back()))) {
                digits.insert(digits.begin(), pn.back());
                pn.pop_back();
            }
            name = pn + "Shape" + digits;
        } else {
            name = typeName + "#";
        }
    }
    node->name = makeUnique(name, parent, t->dag, nullptr);
    node->parent = parent;
    if (parent) parent->children.push_back(node.get());
    // This entry is the scene's owning reference; the parent's child list and the name index hold
    // plain pointers.
    scene().nodes.push_back(node);
    index(node.get());

    if (auto* xf = dynamic_cast<MPxTransform*>(user)) {
        MPxTransformationMatrix* m = xf->createTransformationMatrix();
        // A transform always gets a matrix object, a plain one if its type makes none. The node
        // keeps it in xform, and deleteNode frees it.
        if (!m) m = new MPxTransformationMatrix();
        node->xform = m;
        xf->setTransformationMatrix(m);
    }
    // Outputs start dirty, so that the first read computes them.
    for (const auto& [from, targets] : t->affects)
        for (const auto& a : targets) markDirty(node.get(), pathOfAttr(a));
    user->postConstructor();
    // postConstructor may have deleted the node; then no added message is sent, and the caller
    // gets a node that is no longer alive.
    if (node->alive) notifyNodeAdded(node->object());
    return node;
}

MStatus deleteNode(NodeImpl* node) {
    if (!node || !node->alive) return MS::kInvalidParameter;
    // Holds the node until the function returns, since erasing it from the scene list may drop the
    // last other reference.
    NodePtr keep = node->shared_from_this();
    // A copy, because deleting a child removes it from node->children through detach().
    auto children = node->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->alive) deleteNode(*it);
    // Sent while the node still has its connections, parent and name. The removed listeners come
    // after disconnection, but also before the node leaves its parent and the index.
    notifyNodeAboutToDelete(node->object());
    disconnectAll(node);
    for (auto& l : removedListeners()) l(node);
    detach(node);
    unindex(node);
    auto& nodes = scene().nodes;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), keep), nodes.end());
    node->alive = false;
    --node->type->liveNodes;
    MPxNode* user = node->user;
    // Cleared before the delete, so that code reached from the destructor does not find a
    // half-destroyed object through the node.
    node->user = nullptr;
    delete user;
    delete node->xform;
    node->xform = nullptr;
    // Others may still hold the NodePtr; its values are released now, not when they let go.
    node->root = Slot();
    return MS::kSuccess;
}

void clearScene() {
    auto& nodes = scene().nodes;
    // The search starts again after each deletion, because one call removes a whole subtree and
    // changes the list. Picking the newest node without a parent leaves the children to
    // deleteNode.
    while (!nodes.empty()) {
        NodeImpl* victim = nullptr;
        for (auto it = nodes.rbegin(); it != nodes.rend() && !victim; ++it)
            if (!(*it)->parent) victim = it->get();
        if (!victim) victim = nodes.back().get();
        deleteNode(victim);
    }
    scene().byName.clear();
    // Numbering starts from 1 again in the next scene, but nextSerial goes on, so serials do not
    // repeat.
    scene().firstFreeNumber.clear();
}

void newScene() {
    // The old nodes must go first, or their names would push the new defaults to names such as
    // "persp1".
    clearScene();
    makeDefaultNodes();
}

MStatus renameNode(NodeImpl* node, const std::string& requested, std::string* error) {
    if (!node || !node->alive) return MS::kInvalidParameter;
    std::string name = !requested.empty() && requested[0] == ':' ? requested.substr(1) : requested;
    std::string bare = name;
    while (!bare.empty() && bare.back() == '#') bare.pop_back();
    if (name.empty() || !validNodeName(bare.empty() ? "x" : bare)) {
        if (error) *error = "Invalid name '" + requested + "'.";
        return MS::kInvalidParameter;
    }
    // Passing the node as self lets it keep its own name. Renaming "a1" to "a#" can give "a1"
    // again, which then succeeds without a message.
    std::string unique = makeUnique(name, node->parent, node->isDag(), node);
    if (unique == node->name) return MS::kSuccess;
    std::string previous = node->name;
    // Unindexing needs the old name and indexing the new one, so the assignment stands between
    // them.
    unindex(node);
    node->name = unique;
    index(node);
    notifyNodeRenamed(node->object(), previous);
    return MS::kSuccess;
}

MStatus reparentNode(NodeImpl* node, NodeImpl* newParent, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return MStatus(MS::kInvalidParameter);
    };
    if (!node || !node->alive || !node->isDag()) return fail("Only DAG nodes can be parented.");
    if (newParent == node->parent) return MS::kSuccess;
    if (newParent && (!newParent->alive || !newParent->isDag() || newParent->isShape()))
        return fail("'" + (newParent ? newParent->name : std::string()) +
                    "' cannot be a parent: it is not a transform.");
    if (!newParent && node->isShape())
        return fail("The shape '" + node->name + "' needs a transform parent.");
    // Walks from the new parent up to the world; meeting the node there means the move would close
    // a loop.
    for (NodeImpl* p = newParent; p; p = p->parent)
        if (p == node) return fail("Cannot parent '" + node->name + "' under itself or its descendant.");
    detach(node);
    // The name has to be free among the new siblings: "a" moved under a parent that already has an
    // "a" becomes "a1", or the next number not in use.
    std::string unique = makeUnique(node->name, newParent, true, node);
    if (unique != node->name) {
        std::string previous = node->name;
        unindex(node);
        node->name = unique;
        index(node);
        notifyNodeRenamed(node->object(), previous);
    }
    node->parent = newParent;
    if (newParent) newParent->children.push_back(node);
    // The parent matrix now depends on another parent, so what was computed from the old one must
    // be marked dirty.
    propagateDirty(node, pathOfAttr(attrPtrOf(MPxTransform::parentMatrix)), true, false);
    return MS::kSuccess;
}

std::vector<NodeImpl*> findNodes(const std::string& text) {
    std::vector<NodeImpl*> out;
    if (text.empty()) return out;
    bool absolute = text[0] == '|';
    std::vector<std::string> parts;
    size_t start = absolute ? 1 : 0;
    while (true) {
        size_t bar = text.find('|', start);
        std::string p = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!p.empty() && p[0] == ':') p = p.substr(1);
        // An empty part, as in "|" or "a||b", names nothing, so the result is empty.
        if (p.empty()) return out;
        parts.push_back(p);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Only nodes with the last part as their name are candidates, which avoids a walk over the
    // whole scene.
    auto it = scene().byName.find(parts.back());
    if (it == scene().byName.end()) return out;
    for (NodeImpl* cand : it->second) {
        if (parts.size() > 1 && !cand->isDag()) continue;
        NodeImpl* cur = cand;
        bool ok = true;
        // Climbs from the candidate and compares the remaining parts from right to left: for
        // "|a|b|c" the parent must be "b" and its parent "a".
        for (size_t i = parts.size() - 1; i-- > 0;) {
            cur = cur->parent;
            if (!cur || cur->name != parts[i]) {
                ok = false;
                break;
            }
        }
        // After the climb cur is the node for the first part; a leading '|' requires it to be a
        // top-level DAG node.
        if (ok && absolute && (cur->parent || !cur->isDag())) ok = false;
        if (ok) out.push_back(cand);
    }
    // Renaming moves a node to the end of its name's list, so creation order has to be restored by
    // serial.
    std::sort(out.begin(), out.end(), [](NodeImpl* a, NodeImpl* b) { return a->serial < b->serial; });
    return out;
}

NodeImpl* findNode(const std::string& text) {
    auto v = findNodes(text);
    return v.empty() ? nullptr : v.front();
}

// Matches without recursion by remembering the latest '*' and where its text began. On a mismatch
// the star takes one more character and matching resumes after it. For "a*b" and "abab", the first
// "b" fits but text is left over, so the star grows until the last "b" fits.
bool globMatch(const std::string& pat, const std::string& s) {
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < s.size()) {
        if (p < pat.size() && (pat[p] == '?' || pat[p] == s[t])) {
            ++p;
            ++t;
        } else if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // With the text used up, only stars may remain in the pattern, as they can match nothing.
    return p == pat.size();
}

std::vector<NodeImpl*> matchNodes(const std::string& pattern) {
    if (pattern.find_first_of("*?") == std::string::npos) return findNodes(pattern);
    std::vector<NodeImpl*> out;
    bool path = pattern.find('|') != std::string::npos;
    for (const auto& n : scene().nodes) {
        if (path) {
            std::string full = fullPathName(n.get());
            // A relative pattern may begin at any depth: "a|b*" becomes "*|a|b*", which matches
            // both "|a|b1" and "|x|a|b1". A star can also run across '|'.
            std::string pat = pattern[0] == '|' ? pattern : "*|" + pattern;
            if (n->isDag() && globMatch(pat, full)) out.push_back(n.get());
        } else if (globMatch(pattern, n->name)) {
            out.push_back(n.get());
        }
    }
    return out;
}

std::string fullPathName(const NodeImpl* node) {
    if (!node) return "";
    if (!node->isDag()) return node->name;
    std::string out;
    for (const NodeImpl* n = node; n; n = n->parent) out = "|" + n->name + out;
    return out;
}

// Adds parents until the path names one node. With "|g1|a" and "|g2|a", "a" finds two nodes, so
// the first gets "g1|a". If "|a" and "|g|a" exist, no suffix is unique for the top one, and it
// falls back to "|a".
std::string partialPathName(const NodeImpl* node) {
    if (!node) return "";
    if (!node->isDag()) return node->name;
    std::string suffix;
    for (const NodeImpl* n = node; n; n = n->parent) {
        suffix = suffix.empty() ? n->name : n->name + "|" + suffix;
        if (findNodes(suffix).size() == 1) return suffix;
    }
    return fullPathName(node);
}

std::vector<NodePtr> dagChain(NodeImpl* node) {
    std::vector<NodePtr> out;
    if (!node || !node->isDag()) return out;
    // Each ancestor goes in at the front, so the top node comes first and the node itself last.
    for (NodeImpl* n = node; n; n = n->parent) out.insert(out.begin(), n->shared_from_this());
    return out;
}

NodeImpl* firstShape(NodeImpl* node) {
    if (!node || !node->alive) return nullptr;
    // A shape is returned even when it is intermediate; that test applies only to a transform's
    // direct children.
    if (node->isShape()) return node;
    for (NodeImpl* c : node->children)
        if (c->isShape() && !c->isIntermediate()) return c;
    return nullptr;
}

// Listeners run in the order they were added and stay across new scenes, as clearing the scene
// does not touch the list.
void addNodeRemovedListener(std::function<void(NodeImpl*)> listener) {
    removedListeners().push_back(std::move(listener));
}

}  // namespace hostsim::dg
