// What the two space-switching nodes share: the point inputs and outputs in distances, the chains of
// matrices, and the lazily read node state.
#pragma once

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>

#include <cstdint>
#include <initializer_list>

namespace spaceswitch {

// Makes a distance child of a point input (storable, writable, readable, in the channel box, not keyable)
// or of an output (readable only, not storable).
MObject createDistance(const char* longName, const char* shortName, bool input);

// An array of double matrices: one chain that points are carried through.
MObject createMatrixChain(const char* longName, const char* shortName);

// Flags of a numeric compound output: readable and connectable only.
void makeOutput(const MObject& attribute);

// The point of three distance handles, in centimetres, with weight 1.
MPoint readPoint(MDataHandle x, MDataHandle y, MDataHandle z);

// Writes one coordinate given in the internal unit as a distance in the UI unit.
void writeCoordinate(MDataHandle handle, double value);

// Carries p through every element of the chain, in the handle's order, from where the handle stands.
MPoint carry(MPoint p, MArrayDataHandle& chain, unsigned count);

// The node state is read only when the cache says so (2): 1 is normal, 0 is any other state.
constexpr int32_t kStateUnknown = 2;
constexpr int32_t kStateNormal = 1;
constexpr int32_t kStateFrozen = 0;
void resolveNodeState(int32_t& cache, MDataBlock& dataBlock);

// Marks what a dirtied plug invalidates: one of `offsetInputs` (the offset chain and the point input
// with its children) the cached offsets, the node state its cache. Either way `out` is affected.
void dirtyCaches(const MPlug& dirtied, std::initializer_list<MObject> offsetInputs, const MPlug& out,
                 bool& offsetsDirty, int32_t& nodeStateCache, MPlugArray& affectedPlugs);

}  // namespace spaceswitch
