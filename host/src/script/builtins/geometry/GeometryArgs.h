// Shared pieces of the geometry commands: object and component arguments, compacted component
// texts, and the creation of named shapes.
#pragma once

#include <maya/MFn.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dg/Node.h"
#include "geometry/GeometryObjects.h"
#include "script/CommandTable.h"

namespace hostsim::mel::geometrycmd {

// A node by name or path; throws MelError "CMD: No object matches name: NAME".
dg::NodeImpl* requireNode(const std::string& cmd, const std::string& name);
// The first non-intermediate shape of the type (the node itself when it is one); throws when none.
dg::NodeImpl* requireShape(const std::string& cmd, const std::string& name, MFn::Type shapeType);
// The shape's current geometry (evaluated); throws when it has none.
std::shared_ptr<geometry::GeometryObject> requireGeometry(const std::string& cmd, dg::NodeImpl* shape);

// "obj.vtx[3]", "obj.vtx[0:5]", "obj.f[*]", "obj.cv[1][2]": the object as written, its shape, the
// component kind and the indices in the order given. Throws MelError naming the text at fault
// (unknown object, no such component, ids out of range).
struct ComponentArg {
    std::string object;  // the text before the first '.'
    dg::NodeImpl* shape = nullptr;
    MFn::Type type = MFn::kInvalid;
    std::vector<int> indices;
};
bool looksLikeComponent(const std::string& text);
ComponentArg parseComponent(const std::string& cmd, const std::string& text);

// Ascending ids in the host's compacted form: "obj.vtx[0:3]", "obj.vtx[7]", one text per run.
std::vector<std::string> compactComponents(const std::string& object, const char* kind, std::vector<int> ids);

// Makes a transform (named `name`, or `base#` when empty) with a shape of `type` holding `geometry`;
// returns the transform. Throws MelError for a bad name.
dg::NodeImpl* makeShape(const std::string& cmd, const std::string& type, const std::string& name,
                        const std::string& base, const std::shared_ptr<geometry::GeometryObject>& geometry,
                        dg::NodeImpl** shapeOut = nullptr);

// Records the command's undo entry (only while recording is on): undo runs `undo`, redo runs the
// command again with the same arguments.
void recordUndoable(const CommandCall& call, void (*handler)(CommandCall&), std::function<void()> undo);
// An undo that deletes the nodes a command made (by full path or name, those still there).
std::function<void()> deleteNodesLater(const std::vector<dg::NodeImpl*>& made);
// Makes the new transform the whole selection, as the host's creating commands do, and returns
// `undo` extended to put the earlier selection back after it ran.
std::function<void()> selectMade(dg::NodeImpl* made, std::function<void()> undo);

// Three numbers of a flag as a vector.
geo::Vec3 vec3Flag(const CommandCall& call, const std::string& flag, const geo::Vec3& fallback);
double numberFlag(const CommandCall& call, const std::string& flag, double fallback);
int intFlag(const CommandCall& call, const std::string& flag, int fallback);
std::string stringFlag(const CommandCall& call, const std::string& flag, const std::string& fallback = "");

}  // namespace hostsim::mel::geometrycmd
