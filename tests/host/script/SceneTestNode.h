// A node type for the scene command and file tests: sparse and nested arrays, a matrix, a number
// array, a text, an internal value the node lets the host store, a value the node refuses to save
// and one that is not storable.
#pragma once

#include <maya/MPxDeformerNode.h>
#include <maya/MPxNode.h>
#include <maya/MTypeId.h>

namespace scenetest {

class SceneTestNode : public MPxNode {
public:
    static MTypeId id;
    static MObject values, weightList, weights, matrix, numbers, label, held, unsaved, scratch;
    static void* creator() { return new SceneTestNode(); }
    static MStatus initialize();

    bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext& ctx) override;
    MStatus shouldSave(const MPlug& plug, bool& isSaving) override;

    static int internalSets;
};

// A deformer that leaves the points where they are: enough for history queries.
class SceneTestDeformer : public MPxDeformerNode {
public:
    static MTypeId id;
    static void* creator() { return new SceneTestDeformer(); }
    static MStatus initialize() { return MS::kSuccess; }
    MStatus deform(MDataBlock&, MItGeometry&, const MMatrix&, unsigned) override { return MS::kSuccess; }
};

// Registers "sceneTestNode" and "sceneTestDeformer" once per test program.
void registerSceneTestNode();

}  // namespace scenetest
