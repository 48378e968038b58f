#pragma once

#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <memory>

class MDataBlock;

namespace hostsim::dg {
struct BuilderImpl;
}

// The elements of an array value being put together; handed back with MArrayDataHandle::set, it
// replaces the array.
class MArrayDataBuilder {
public:
    MArrayDataBuilder() = default;
    MArrayDataBuilder(const MObject& attribute, unsigned numElements, MStatus* returnStatus = nullptr);
    MArrayDataBuilder(MDataBlock* block, const MObject& attribute, unsigned numElements,
                      MStatus* returnStatus = nullptr);
    MArrayDataBuilder(const MArrayDataBuilder&);
    MArrayDataBuilder& operator=(const MArrayDataBuilder&);
    ~MArrayDataBuilder();

    // The element at that logical index, made with the attribute's defaults when absent.
    MDataHandle addElement(unsigned logicalIndex, MStatus* returnStatus = nullptr);
    // A new element after the last one.
    MDataHandle addLast(MStatus* returnStatus = nullptr);
    MStatus removeElement(unsigned logicalIndex);
    unsigned elementCount(MStatus* returnStatus = nullptr) const;
    MStatus growArray(unsigned amount);
    MStatus setGrowSize(unsigned) { return MS::kSuccess; }

    // Stand-in internals: not part of the host's API.
    const std::shared_ptr<hostsim::dg::BuilderImpl>& impl() const { return impl_; }
    explicit MArrayDataBuilder(std::shared_ptr<hostsim::dg::BuilderImpl> impl) : impl_(std::move(impl)) {}

private:
    std::shared_ptr<hostsim::dg::BuilderImpl> impl_;
};
