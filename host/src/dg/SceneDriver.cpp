/*
 * Lets a driver outside the graph build, edit and query the scene through MObject and MPlug
 * handles. Each call turns its handles into graph nodes with dg::nodeOf, passes the work to the dg
 * function that does it, and hands results back as handles. A null MObject stands for a node that
 * was not found or not made. The state itself is the dg scene, so nothing is kept here.
 */
#include <hostsim/Scene.h>

#include "dg/Graph.h"
#include "dg/Scene.h"

namespace hostsim::scene {

MObject createNode(const std::string& type, const std::string& name, const MObject& parent, MStatus* status,
                   std::string* error) {
    dg::NodeImpl* p = dg::nodeOf(parent);
    // A null parent is allowed and reaches dg::createNode as a null pointer; a handle that is not
    // a node, or whose node is no longer alive, is refused here.
    if (!parent.isNull() && (!p || !p->alive)) {
        if (status) *status = MS::kInvalidParameter;
        if (error) *error = "The parent is not a node.";
        return MObject();
    }
    dg::NodePtr n = dg::createNode(type, name, p, status, error);
    return n ? n->object() : MObject();
}

MObject findNode(const std::string& name) {
    dg::NodeImpl* n = dg::findNode(name);
    return n ? n->object() : MObject();
}

MPlug findPlug(const std::string& plugName, std::string* error) {
    MPlug plug;
    if (!dg::parsePlugPath(plugName, plug, error)) return MPlug();
    return plug;
}

MStatus deleteNode(const MObject& node) { return dg::deleteNode(dg::nodeOf(node)); }

MStatus rename(const MObject& node, const std::string& newName, std::string* error) {
    return dg::renameNode(dg::nodeOf(node), newName, error);
}

MStatus parent(const MObject& node, const MObject& newParent, std::string* error) {
    return dg::reparentNode(dg::nodeOf(node), dg::nodeOf(newParent), error);
}

MStatus connect(const MPlug& src, const MPlug& dst, bool force, std::string* error) {
    return dg::connect(src, dst, force, error);
}

MStatus disconnect(const MPlug& src, const MPlug& dst, std::string* error) {
    return dg::disconnect(src, dst, error);
}

std::vector<MObject> nodes() {
    std::vector<MObject> out;
    for (const auto& n : dg::scene().nodes) out.push_back(n->object());
    return out;
}

void clear() { dg::clearScene(); }

std::string nameOf(const MObject& node) { return dg::fullPathName(dg::nodeOf(node)); }

}  // namespace hostsim::scene
