// The implementation side of a node, its type information and its connections.
#pragma once

#include <maya/MObject.h>
#include <maya/MTypeId.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ObjectImpl.h"
#include "dg/Attribute.h"
#include "dg/NodeTypes.h"
#include "dg/Slot.h"

class MPxNode;
class MPxTransformationMatrix;

namespace hostsim::dg {

// One step of a plug's path: an attribute and, for an array attribute, the logical index of the
// element (-1: the array itself, or an ancestor index not chosen yet).
struct PathEntry {
    AttrPtr attr;
    int index = -1;
};
using Path = std::vector<PathEntry>;

// Whether two paths address overlapping values (one is a prefix of the other, -1 matching any index).
bool pathsOverlap(const Path& a, const Path& b);
// Whether `prefix` addresses `path` or one of its ancestors (an unset index in `prefix` matches any).
bool pathIsPrefix(const Path& prefix, const Path& path);
// The path of an attribute with every index unset.
Path pathOfAttr(const AttrPtr& attr);

// What a registered type knows: its attributes (inherited ones first), names and relations.
struct TypeInfo {
    NodeTypeDesc desc;
    std::vector<AttrPtr> attrs;                         // every attribute, children included
    std::unordered_map<std::string, AttrImpl*> byName;  // long and short names
    std::unordered_map<const AttrImpl*, std::vector<AttrPtr>> affects;
    std::unordered_set<const AttrImpl*> validateAndSet;
    // What a plug of an attribute dirties inside the node through `affects`, transitively, as paths
    // in the order dirt reaches them; made on first use, cleared when `affects` changes. Each entry
    // holds its own attribute, so a key's address stays its own.
    struct AffectedPaths {
        AttrPtr attr;
        std::vector<Path> paths;
    };
    std::unordered_map<const AttrImpl*, AffectedPaths> affectedPaths;
    bool dag = false;
    bool shape = false;
    int liveNodes = 0;
};

struct Connection;

class NodeImpl : public ObjectImpl, public std::enable_shared_from_this<NodeImpl> {
public:
    NodeImpl(TypeInfo* type, MPxNode* user);
    ~NodeImpl() override;

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;
    bool valid() const override { return alive; }

    MObject object() { return MObject(shared_from_this()); }
    // The attribute with that long or short name: the type's first, then the node's dynamic ones.
    AttrImpl* findAttr(const std::string& name) const;
    AttrPtr findAttrPtr(const std::string& name) const;
    // Every attribute of the node in order (the type's, then dynamic), children included.
    std::vector<AttrPtr> allAttrs() const;
    bool ownsAttr(const AttrImpl* attr) const;
    bool isDag() const { return type->dag; }
    bool isShape() const { return type->shape; }
    bool isIntermediate() const;

    TypeInfo* type;
    MPxNode* user;  // owned; deleted when the node is deleted
    std::string name;
    uint64_t serial = 0;
    bool alive = true;
    bool defaultNode = false;  // one of the nodes every new scene starts with (time1, the startup cameras)
    // A default node's attributes or connections changed since its scene was new: a saved file then
    // holds it (as a shared node); an unchanged one is left out, since every opened file starts from a
    // new scene that has it.
    bool changedSinceNew = false;
    NodeImpl* parent = nullptr;
    std::vector<NodeImpl*> children;
    Slot root;
    std::vector<AttrPtr> dynamicAttrs;
    std::unordered_map<std::string, AttrImpl*> dynamicByName;
    std::vector<std::shared_ptr<Connection>> incoming;  // this node is the destination
    std::vector<std::shared_ptr<Connection>> outgoing;  // this node is the source
    MPxTransformationMatrix* xform = nullptr;           // owned; transforms only
    // Plugs being computed, so that a compute reading its own output gets the stored value.
    std::vector<Path> computing;
    int settingDepth = 0;
};

using NodePtr = std::shared_ptr<NodeImpl>;

struct Connection {
    NodeImpl* srcNode;
    Path src;
    NodeImpl* dstNode;
    Path dst;
};

NodeImpl* nodeOf(const MObject& object);
NodePtr nodePtrOf(const MObject& object);

}  // namespace hostsim::dg
