// The implementation side of MObject. Nodes, attributes, data objects, components and plug-ins each
// derive from it in their own module.
#pragma once

#include <maya/MFn.h>

namespace hostsim {

class ObjectImpl {
public:
    virtual ~ObjectImpl() = default;
    virtual MFn::Type apiType() const = 0;
    // Whether a function set of this type works on the object (its type or one of its bases).
    virtual bool hasFn(MFn::Type type) const { return type == apiType() || type == MFn::kBase; }
    // A deleted node stays referenced by handles but is no longer valid.
    virtual bool valid() const { return true; }
};

}  // namespace hostsim
