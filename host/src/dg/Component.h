// Component objects: indices of the points (or edges, faces) of one shape. The geometry module's
// component function sets work on these.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ObjectImpl.h"

namespace hostsim::dg {

class NodeImpl;

class ComponentImpl : public ObjectImpl {
public:
    explicit ComponentImpl(MFn::Type type) : type(type) {}
    MFn::Type apiType() const override { return type; }
    bool hasFn(MFn::Type t) const override {
        return t == MFn::kBase || t == MFn::kComponent || t == MFn::kSingleIndexedComponent || t == type ||
               (t == MFn::kDoubleIndexedComponent && type == MFn::kSurfaceCVComponent);
    }
    // Adds an index once (order of first addition kept).
    void add(int index);
    void remove(int index);
    bool has(int index) const;

    MFn::Type type;
    std::vector<int> indices;  // may be rebuilt or appended to directly: the lookup set catches up
    bool complete = false;     // every element (built from "[*]")
    int numV = 0;              // surface CVs: the number of CVs in v when known (flat index u x numV + v)

private:
    // The indices seen so far, so that building a component of n elements costs n, not n squared.
    void sync() const;
    mutable std::unordered_set<int> lookup_;
    mutable size_t synced_ = 0;
};

ComponentImpl* componentOf(const MObject& object);
MObject makeComponent(MFn::Type type, const std::vector<int>& indices = {});
// The component type of a text ("vtx", "e", "f", "cv") on a shape, kInvalid when the shape has none.
MFn::Type componentType(const std::string& kind, MFn::Type shapeType);
// The text of a component type ("vtx", "e", "f", "cv").
const char* componentText(MFn::Type type);
// How many elements of a kind a shape has, -1 when unknown. The geometry module installs a resolver;
// without it point counts come from the shape's geometry data.
using ComponentCountHook = std::function<int(NodeImpl* shape, MFn::Type componentType)>;
void setComponentCountHook(ComponentCountHook hook);
int componentCount(NodeImpl* shape, MFn::Type componentType);

}  // namespace hostsim::dg
