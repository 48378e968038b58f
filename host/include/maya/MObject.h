#pragma once

#include <maya/MFn.h>

#include <memory>

namespace hostsim {
// Implementation side of every object a handle can stand for (node, attribute, data, component,
// plug-in). Defined in the stand-in's sources.
class ObjectImpl;
}  // namespace hostsim

// A handle onto a host object: a node, an attribute, a data object, a component or a plug-in.
// Held by value; copies refer to the same object.
class MObject {
public:
    MObject() = default;
    MObject(const MObject&) = default;
    MObject& operator=(const MObject&) = default;
    ~MObject() = default;

    bool isNull() const;
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    const char* apiTypeStr() const;

    bool operator==(const MObject& other) const { return impl_ == other.impl_; }
    bool operator!=(const MObject& other) const { return impl_ != other.impl_; }

    static const MObject kNullObj;

    // Stand-in internals: not part of the host's API.
    explicit MObject(std::shared_ptr<hostsim::ObjectImpl> impl) : impl_(std::move(impl)) {}
    const std::shared_ptr<hostsim::ObjectImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<hostsim::ObjectImpl> impl_;
};
