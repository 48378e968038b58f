/*
 * Collects array elements as a map from logical index to slot, for one array attribute. The
 * handles it gives out point at those slots, and copies of a builder share one map. Elements added
 * or removed reach an array only when the builder is passed to MArrayDataHandle::set.
 */
#include <maya/MArrayDataBuilder.h>
#include <maya/MDataBlock.h>

#include "dg/Graph.h"

using namespace hostsim::dg;

namespace {
void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}
}  // namespace

MArrayDataBuilder::MArrayDataBuilder(const MObject& attribute, unsigned, MStatus* st) {
    // A missing or non-array attribute leaves impl_ null, and later calls on the builder then
    // report kInvalidParameter.
    AttrPtr a = attrPtrOf(attribute);
    if (!a || !a->array) {
        setStatus(st, MS::kInvalidParameter);
        return;
    }
    impl_ = std::make_shared<BuilderImpl>();
    impl_->attr = a;
    setStatus(st, MS::kSuccess);
}

MArrayDataBuilder::MArrayDataBuilder(MDataBlock*, const MObject& attribute, unsigned n, MStatus* st)
    : MArrayDataBuilder(attribute, n, st) {}

MArrayDataBuilder::MArrayDataBuilder(const MArrayDataBuilder& o) = default;
MArrayDataBuilder& MArrayDataBuilder::operator=(const MArrayDataBuilder& o) = default;
MArrayDataBuilder::~MArrayDataBuilder() = default;

MDataHandle MArrayDataBuilder::addElement(unsigned index, MStatus* st) {
    if (!impl_ || !impl_->attr || index > 0x7fffffffu) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    auto& el = impl_->elements[index];
    // An index already present keeps its slot and value, so adding it twice gives a handle to the
    // same data.
    if (!el) el = makeInstanceSlot(*impl_->attr);
    setStatus(st, MS::kSuccess);
    return makeHandle(el, impl_->attr, false, nullptr, {});
}

MDataHandle MArrayDataBuilder::addLast(MStatus* st) {
    // With elements 2 and 5 the next index is 6; an empty builder starts at 0. After 0x7fffffff
    // the next index fails addElement's range check.
    unsigned next = impl_ && !impl_->elements.empty() ? impl_->elements.rbegin()->first + 1 : 0;
    return addElement(next, st);
}

MStatus MArrayDataBuilder::removeElement(unsigned index) {
    if (!impl_) return MS::kInvalidParameter;
    return impl_->elements.erase(index) ? MS::kSuccess : MS::kInvalidParameter;
}

unsigned MArrayDataBuilder::elementCount(MStatus* st) const {
    setStatus(st, impl_ ? MS::kSuccess : MS::kInvalidParameter);
    return impl_ ? static_cast<unsigned>(impl_->elements.size()) : 0;
}

MStatus MArrayDataBuilder::growArray(unsigned) { return impl_ ? MS::kSuccess : MS::kInvalidParameter; }
