// kvSkinCluster: a skin deformer whose influences are NURBS curves, NURBS surfaces and a null influence.
// Each curve or surface is sampled at rest into a small grid; a vertex binds to the one, two or four
// samples nearest to it and moves by their weighted offsets. Weights live on the node, per vertex and
// influence, and are normalised after each command around the held influences.
#pragma once

#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "skin/InfluenceGeometry.h"
#include "skin/SkinErrors.h"
#include "skin/SkinRecords.h"
#include "skin/VertexMarks.h"
#include "skin/WeightNormalization.h"
#include "skin/WeightTable.h"
#include "skin/WeightUndoStack.h"

class kvSkinCluster : public MPxDeformerNode {
public:
    static MTypeId id;
    // Indices beyond these are refused rather than grown to: per-influence tables and per-vertex rows
    // would otherwise be sized by a mistyped index.
    static constexpr uint32_t kMaxVertexIndex = 1u << 26;
    static constexpr uint32_t kMaxInfluenceIndex = 1u << 16;

    static void* creator();
    static MStatus initialize();

    kvSkinCluster();
    ~kvSkinCluster() override;

    void postConstructor() override;
    bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle,
                                   MDGContext& context) override;
    MStatus setDependentsDirty(const MPlug& plug, MPlugArray& affected) override;
    MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    MStatus shouldSave(const MPlug& plug, bool& isSaving) override;
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned int multiIndex) override;

    // The influence (logical index of its `influences` element) that `node` feeds, through its shape or
    // its transform; -1 when none.
    int32_t influenceIndexOfNode(const MObject& node);
    // The node that feeds influence `index` of `skinNode` (the shape for curves and surfaces).
    static MStatus getObjectForUserInfluenceIndex(MObject skinNode, unsigned index, MObject& node);
    MStatus getObjectForUserInfluenceIndex(unsigned index, MObject& node);

    // Sampling and binding.
    MStatus premultiplyWeights(MStatus& status);
    void CalculateSampleIndices(VertexBinding& binding, const MObject& restObject, uint32_t type,
                                int32_t sampleU, int32_t sampleV, MMatrix inverseMatrix, MPoint point);
    void freeSampleStates();

    // The weight table.
    void recordWeightEdit(uint32_t influence, uint32_t vertex, double weight);
    void growWeightTables(uint32_t vertex);
    void normalizeVertexWeights(int32_t vertex, MDoubleArray& weights, const InfluenceSet& edited,
                                MIntArray& holds);
    void normalizeEditedVertices();
    void handleAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug& otherPlug);
    void readPaintWeights(MDoubleArray& out);
    void setUserInfluenceWeights(uint32_t influence, const MDoubleArray& values);
    void getInfluenceWeights(uint32_t influence, MDoubleArray& out);
    static void getVertexWeights(MObject skinNode, uint32_t vertex, MDoubleArray& weights);

    // The internal undo stack.
    void takeUndoSnapshot();
    void restoreFromUndoStack();
    static void onIdleSnapshot(void* clientData);
    static void onWeightCommand(const MString& command, void* clientData);
    static void onAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug& otherPlug,
                                   void* clientData);

    void removeNodeCallbacks();

    // Kept for scripts and tools of the rig; nothing in the plug-in calls them.
    static int debugLog(const char* format, ...);
    void disconnectUserWeightList();
    void disconnectDefaultWeightList();
    void disconnectIncoming(const MObject& attribute, MString& savedSource);
    static int maxGeometryIndex(MItGeometry& iter);

    // What the last deform pass did, so that its caches can be checked from outside.
    struct PassCounts {
        unsigned samplesRefreshed = 0;
        unsigned displacementsRecomputed = 0;
        unsigned displacementsReused = 0;
        unsigned bindingsMade = 0;
        unsigned verticesWritten = 0;
        unsigned outputsFromCache = 0;
    };
    const PassCounts& lastPassCounts() const { return passCounts; }
    // Heap use of the per-vertex tables and caches, for the benchmarks.
    size_t memoryBytes() const;

    // Read-only views of the record, for tests and tools.
    uint32_t vertexCountOfTable() const { return vertexCount; }
    uint32_t influenceCountOfTable() const { return influenceCount; }
    const WeightTable& weightTable() const { return weights; }
    std::set<int32_t> dirtyVertexSet() const {
        return std::set<int32_t>(dirtyVertices.list().begin(), dirtyVertices.list().end());
    }
    const std::set<int32_t>& changedSinceSnapshotSet() const { return changedSinceSnapshot; }
    const std::map<int32_t, InfluenceSet>& editedThisCommandMap() const { return editedThisCommand; }
    const std::vector<uint8_t>& influenceTypeTable() const { return influenceTypes; }
    const std::vector<int16_t>& sampleCountUTable() const { return sampleCountsU; }
    const std::vector<int16_t>& sampleCountVTable() const { return sampleCountsV; }
    const std::vector<MMatrix>& baseInverseMatrixTable() const { return baseInverseMatrices; }
    const std::vector<uint16_t>& influenceDirtyTable() const { return influenceDirty; }
    const std::vector<std::vector<InfluenceSample>>& restSampleTable() const { return restSamples; }
    unsigned undoStackSize() const { return undoStack.size(); }
    bool idleArmed() const { return idleCallbackArmed; }
    MCallbackId commandCallback() const { return commandCallbackId; }
    bool deformedOnce() const { return hasDeformed; }

    static MObject paintWeights;
    static MObject lockWeights;
    static MObject paintTrans;
    static MObject paintArrDirty;
    static MObject userWeights;
    static MObject userWeightList;
    static MObject defaultWeights;
    static MObject defaultWeightList;
    static MObject influenceType;
    static MObject sampleU;
    static MObject sampleV;
    static MObject curveData;
    static MObject baseCurveData;
    static MObject surfaceData;
    static MObject baseSurfaceData;
    static MObject baseInvWorldMatrix;
    static MObject otherData;
    static MObject offsetMatrix;
    static MObject influences;
    static MObject evaluate;
    static MObject normalizeWeights;

private:
    // A binding kept only for the influences that a vertex meets, by ascending influence. `epoch` is the
    // influence's build the binding was made against.
    struct BindingSlot {
        int32_t influence;
        uint32_t epoch;
        VertexBinding binding;
    };
    // A vertex's bindings and the point they were made at: a vertex that moves binds again, as a node
    // made fresh on the moved geometry would.
    struct BindingRow {
        MPoint boundAt;
        bool bound = false;
        std::vector<BindingSlot> slots;
    };
    // Why no vertex can bind to an influence, whatever its position.
    enum BindFailure : uint8_t {
        kBindable = 0,
        kInvalidType,
        kNoSamples,
        kBadCurve,
        kBadSurface,
        kCurveClosestPoint,
        kSurfaceClosestPoint,
        kNeverBinds,  // kind 4: silently unbound
    };
    // What an influence's samples, states and bindings were built from, read from the data block at each
    // pass. Any difference rebuilds that influence alone; bindings made against an older build are made
    // again when next needed.
    struct InfluenceBuild {
        bool built = false;
        bool present = false;
        uint8_t type = 0;
        int16_t sampleU = 0;
        int16_t sampleV = 0;
        MMatrix inverse;
        uint32_t restGeneration = 0;
        uint32_t epoch = 0;
        // The pass at which the live geometry last changed: a sample state refreshed before it is stale.
        uint32_t liveStamp = 0;
        BindFailure failure = kInvalidType;
    };
    // What the deformer's threads read of an influence during a pass.
    struct PassInfluence {
        uint8_t type = 0;  // 3: null; anything that cannot bind also keeps its share of the unmoved point
        BindFailure failure = kInvalidType;
        uint32_t epoch = 0;
        bool dirty = false;
        const SampleState* states = nullptr;
        uint32_t stateCount = 0;
    };
    // One vertex of the iterator during a pass.
    struct PassVertex {
        MPoint point;  // the incoming position; once `write` is set, the position written
        MPoint p;      // the incoming position carried by the offset matrix
        uint32_t index = 0;
        bool write = false;
    };

    MObject getBaseInfluenceObject(MArrayDataHandle& influencesHandle, uint32_t influence,
                                   MObjectArray& cache);
    MObject getInfluenceObject(MArrayDataHandle& influencesHandle, uint32_t influence, MObjectArray& cache);
    MObject influenceObject(MArrayDataHandle& influencesHandle, uint32_t influence, MObjectArray& cache,
                            bool rest);
    // The number of samples an influence of that kind and counts has; 0 for a refused grid.
    static int sampleCountOf(uint8_t type, int nu, int nv);
    // Reads every influence's kind, counts and matrix from the data block and rebuilds those whose
    // build differs; gives each influence's rest geometry, attached, for binding.
    void prepareInfluences(MArrayDataHandle& influencesHandle);
    void rebuildInfluence(uint32_t influence, const InfluenceBuild& key, MArrayDataHandle& influencesHandle);
    static BindFailure bindPoint(VertexBinding& binding, const InfluenceGeometry& rest, uint32_t type,
                                 int32_t sampleU, int32_t sampleV, const MMatrix& inverseMatrix,
                                 const MPoint& point);
    static const char* bindFailureText(BindFailure failure);
    void refreshSample(uint32_t influence, uint32_t sample, MArrayDataHandle& influencesHandle);
    // Asks for the memory a sweep reads of a vertex: its set and output, and its weights and bindings
    // when it is about to recompute.
    void prefetchVertex(uint32_t vertex, bool recomputing) const;
    // Refreshes every sample that some binding reads and whose state is older than its live geometry.
    void refreshUsedSamples(MArrayDataHandle& influencesHandle);
    // The displacements and output of one vertex whose bindings are all made.
    template <typename Work>
    void deformVertex(PassVertex& vertex, Work& work, const std::vector<PassInfluence>& passInfluences,
                      const VertexMarks& vertexDirty, const MMatrix& inverse, double envelope);
    BindingSlot& slotFor(uint32_t vertex, int32_t influence);
    VertexBinding& bindingFor(uint32_t vertex, int32_t influence);
    void growInfluenceTables(uint32_t count);
    void applyPendingRemovals(MDataBlock& block);
    void armCommandCallback();
    void readHolds(MIntArray& holds);
    void writeChangedWeights(MPlug& weightsPlug, const MDoubleArray& now, const MDoubleArray& before);

    MCallbackId attributeChangedCallbackId = 0;
    MDoubleArray paintCache;
    std::vector<std::vector<SampleState>> sampleStates;  // empty entries: kinds without samples
    bool sampleStatesAllocated = false;
    uint32_t sampleStateCount = 0;
    uint32_t evaluationStamp = 0;
    bool suppressPaintEcho = false;
    bool hasDeformed = false;
    bool inOwnWrite = false;
    MCallbackId idleCallbackId = 0;
    bool idleCallbackArmed = false;
    MCallbackId commandCallbackId = 0;
    MCallbackId spareCallbackIds[4] = {0, 0, 0, 0};
    MString savedUserWeightListSource;
    MString savedDefaultWeightListSource;
    WeightUndoStack undoStack;
    VertexMarks dirtyVertices;
    std::set<int32_t> changedSinceSnapshot;
    bool undoing = false;
    std::map<int32_t, InfluenceSet> editedThisCommand;
    uint32_t vertexCount = 0;
    uint32_t influenceCount = 0;
    MMatrix offsetMatrixValue;
    MMatrix inverseOffsetMatrix;
    WeightTable weights;  // with the non-zero sets and the removal queue
    std::vector<BindingRow> bindings;
    bool bindingsValid = false;
    std::vector<OutputCacheEntry> outputCache;
    std::vector<uint8_t> influenceTypes;
    std::vector<int16_t> sampleCountsU;
    std::vector<int16_t> sampleCountsV;
    std::vector<MMatrix> baseInverseMatrices;
    std::vector<uint16_t> influenceDirty;
    std::vector<std::vector<InfluenceSample>> restSamples;
    bool normalizeWeightsValue = true;
    std::vector<InfluenceBuild> influenceBuilds;
    // Raised whenever an influence's rest geometry becomes dirty.
    std::vector<uint32_t> restGenerations;
    // The offset matrix changed: no output made with the old inverse is reused.
    bool outputsStale = false;
    // Other geometries of the node that were passed through, each said once.
    std::set<unsigned> warnedGeometries;
    PassCounts passCounts;

    // Caches of one deform pass: the rest and live geometry objects per influence, and the live
    // geometry attached once for every sample refreshed.
    MObjectArray passRestObjects;
    MObjectArray passLiveObjects;
    std::vector<InfluenceGeometry> passLiveGeometry;
    std::vector<InfluenceGeometry> passRestGeometry;
    // Per influence and sample: some binding made since the influence was last rebuilt reads it.
    std::vector<std::vector<uint8_t>> samplesUsed;
    // The vertices of the last pass, kept so that a pass does not allocate them again.
    std::vector<PassVertex> passVertices;
};
