// Storage of a node's values: a tree of slots that mirrors the attribute tree. An array attribute has
// an array-level slot whose elements (sparse, by logical index) are instance-level slots; an instance
// slot of a compound holds one slot per child attribute; a leaf holds its numbers or its data object.
#pragma once

#include <maya/MObject.h>

#include <memory>

#include "dg/FlatMap.h"
#include "dg/Numbers.h"

namespace hostsim::dg {

class AttrImpl;

struct Slot;
using SlotPtr = std::shared_ptr<Slot>;

// Elements by logical index in ascending order: the physical index is the position.
using ElementMap = LazyFlatMap<unsigned, SlotPtr>;
using ChildMap = LazyFlatMap<const AttrImpl*, SlotPtr>;

// A leaf slot takes one block (56 bytes and the shared count's 16 on a 64-bit build): its element map
// and child map take a block of their own only once they hold something.
struct Slot {
    Numbers nums;
    MObject data;
    ElementMap elements;
    ChildMap children;
    bool dirty = false;
    bool locked = false;
};

// An instance-level slot of `attr` with the attribute's defaults (children are made on demand).
SlotPtr makeInstanceSlot(const AttrImpl& attr);
// The slot at `attr`'s level for a parent instance slot (an array-level slot for arrays), made with
// defaults when absent.
SlotPtr childSlot(Slot& parent, const AttrImpl& attr);
SlotPtr findChildSlot(const Slot& parent, const AttrImpl& attr);

// Copies the value held at one attribute level onto another (connections, copies of handles):
// numbers, data (shared), elements and children matched by position. `arrayLevel` says whether the
// slots are array-level slots.
void copySlot(const AttrImpl& srcAttr, const Slot& src, const AttrImpl& dstAttr, Slot& dst, bool arrayLevel);
// Marks a slot and everything below it clean or dirty.
void markTree(Slot& slot, bool dirty);

}  // namespace hostsim::dg
