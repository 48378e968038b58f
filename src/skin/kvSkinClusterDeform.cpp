// The deform pass: every vertex moves by the weighted displacements of its influences, reusing each
// binding's last displacement and each vertex's last output when nothing they depend on changed.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>

#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "skin/SkinThreads.h"
#include "skin/kvSkinCluster.h"

namespace {

// p carried by m as a row vector with w taken as 1.
inline void carry(double x, double y, double z, const MMatrix& m, double& ox, double& oy, double& oz) {
    // Translation sits in row 3 of the matrix and there is no divide by w, so only affine matrices
    // carry correctly. With row 3 as (0, 5, 0) and no rotation, (1, 2, 3) becomes (1, 7, 3).
    ox = x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0] + m.matrix[3][0];
    oy = x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1] + m.matrix[3][1];
    oz = x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2] + m.matrix[3][2];
}

}  // namespace

kvSkinCluster::BindingSlot& kvSkinCluster::slotFor(uint32_t vertex, int32_t influence) {
    std::vector<BindingSlot>& row = bindings[vertex].slots;
    auto it = std::lower_bound(row.begin(), row.end(), influence,
                               [](const BindingSlot& s, int32_t i) { return s.influence < i; });
    if (it == row.end() || it->influence != influence)
        it = row.insert(it, BindingSlot{influence, 0, VertexBinding()});
    return *it;
}

VertexBinding& kvSkinCluster::bindingFor(uint32_t vertex, int32_t influence) {
    return slotFor(vertex, influence).binding;
}

// Carries the queued removals over to the datablock, row by row, through an array builder. deform
// runs it before any vertex is read.
void kvSkinCluster::applyPendingRemovals(MDataBlock& block) {
    for (unsigned v = 0; v < weights.removalRowCount(); ++v) {
        if (weights.removals(v).empty()) continue;
        MStatus status;
        MPlug plug(thisMObject(), userWeights);
        if (!plug.selectAncestorLogicalIndex(v, userWeightList)) continue;
        MDataHandle handle = block.inputValue(plug, &status);
        if (!status) continue;
        MArrayDataHandle arrayHandle(handle, &status);
        if (!status) continue;
        MArrayDataBuilder builder = arrayHandle.builder(&status);
        if (!status) continue;
        for (int32_t i : weights.removals(v)) {
            // Only elements that still hold 0 go; a value set since then stays.
            if (weights.weight(v, static_cast<unsigned>(i)) == 0.0)
                builder.removeElement(static_cast<unsigned>(i));
        }
        // Cleared only after the loop that walks this set. Entries kept because their weight is no
        // longer 0 leave the queue too.
        weights.clearRemovals(v);
        arrayHandle.set(builder);
    }
    weights.setRemovalsPending(false);
}

namespace {

// How many vertices ahead a sweep asks for the memory it will read.
constexpr size_t kAhead = 24;

// Work of one chunk of vertices: its bind requests, failures seen and counts. Chunks on different
// threads count into neighbouring entries: each has cache lines of its own.
struct alignas(64) ChunkWork {
    std::vector<uint32_t> deferred;                      // positions of vertices with bindings to make
    std::vector<uint8_t> needed;                         // per influence: some deferred vertex binds to it
    std::vector<std::pair<uint64_t, uint8_t>> failures;  // ((position << 32) | influence, kind)
    unsigned displacementsRecomputed = 0;
    unsigned displacementsReused = 0;
    unsigned outputsFromCache = 0;
    unsigned verticesWritten = 0;
    unsigned bindingsMade = 0;
};

// Marks a sample as read by a binding. Chunks on different threads may mark the same sample; every
// one of them writes the same 1, and the marks are read only after the chunks are joined.
inline void markUsed(std::vector<uint8_t>& used, uint32_t sample) {
    if (sample >= used.size()) return;
    uint8_t* mark = &used[sample];
    if (!__atomic_load_n(mark, __ATOMIC_RELAXED)) __atomic_store_n(mark, uint8_t(1), __ATOMIC_RELAXED);
}

}  // namespace

namespace {

// Blends with the envelope and marks the vertex for writing, unless it stays where it came in.
template <typename Vertex, typename Work>
void writeVertex(Vertex& pv, MPoint out, double e, Work& w) {
    const MPoint in = pv.point;
    if (out.x == in.x && out.y == in.y && out.z == in.z) return;
    if (e < 1.0) {
        out.x = e * out.x + (1.0 - e) * in.x;
        out.y = e * out.y + (1.0 - e) * in.y;
        out.z = e * out.z + (1.0 - e) * in.z;
    }
    pv.point = out;
    pv.write = true;
    ++w.verticesWritten;
}

}  // namespace

template <typename Work>
void kvSkinCluster::deformVertex(PassVertex& pv, Work& w, const std::vector<PassInfluence>& passInfluences,
                                 const VertexMarks& vertexDirty, const MMatrix& inverse, double e) {
    const uint32_t v = pv.index;
    const MPoint& p = pv.p;
    const bool dirty = vertexDirty.marked(v);
    double tx = 0.0, ty = 0.0, tz = 0.0;
    int level = 1;
    bool complete = true;
    uint16_t bound = 0;
    uint64_t influenceBits = 0;
    // The weights, the non-zero set and the bindings are all in ascending influence order: one walk.
    const std::vector<WeightTable::Entry>& row = weights.row(v);
    std::vector<BindingSlot>& slots = bindings[v].slots;
    size_t at = 0, q = 0;
    for (int32_t i : weights.nonZero(v)) {
        while (at < row.size() && row[at].influence < i) ++at;
        const double wt = at < row.size() && row[at].influence == i ? row[at].weight : 0.0;
        const PassInfluence& pi = passInfluences[i];
        influenceBits |= uint64_t(1) << (static_cast<uint32_t>(i) % 64);
        VertexBinding* b = nullptr;
        if (pi.type != 3 && pi.failure == kBindable) {
            while (q < slots.size() && slots[q].influence < i) ++q;
            if (q < slots.size() && slots[q].influence == i && slots[q].binding.count != 0)
                b = &slots[q].binding;
        }
        if (b == nullptr) {
            // A null influence, and one that cannot be bound, keep their share of the vertex where it is.
            if (pi.type != 3) {
                complete = false;
                if (pi.failure != kBindable && bindFailureText(pi.failure) != nullptr)
                    w.failures.emplace_back((uint64_t(&pv - passVertices.data()) << 32) | uint32_t(i),
                                            pi.failure);
            }
            tx += p.x * wt;
            ty += p.y * wt;
            tz += p.z * wt;
            continue;
        }
        if (!pi.dirty && b->valid && b->lastInput == p && !dirty) {
            level = std::max(level, 2);
            tx += b->displacement.x;
            ty += b->displacement.y;
            tz += b->displacement.z;
            ++bound;
            ++w.displacementsReused;
            continue;
        }
        double sx = 0.0, sy = 0.0, sz = 0.0, ws = 0.0;
        for (unsigned j = 0; j < b->count; ++j) {
            const double c = wt * b->weight[j];
            const MVector offsetOfSample =
                b->index[j] < pi.stateCount ? pi.states[b->index[j]].offset : MVector();
            sx += (p.x + offsetOfSample.x) * c;
            sy += (p.y + offsetOfSample.y) * c;
            sz += (p.z + offsetOfSample.z) * c;
            ws += c;
        }
        level = 3;
        b->displacement = MPoint(sx, sy, sz, 1.0);
        b->weightSum = ws;
        b->valid = true;
        b->lastInput = p;
        tx += sx;
        ty += sy;
        tz += sz;
        ++bound;
        ++w.displacementsRecomputed;
    }
    if (level == 1) return;
    MPoint r;
    carry(tx, ty, tz, inverse, r.x, r.y, r.z);
    OutputCacheEntry& cached = outputCache[v];
    cached.point = r;
    cached.valid = true;
    cached.complete = complete;
    cached.bound = bound;
    cached.input = p;
    cached.influenceBits = influenceBits;
    writeVertex(pv, r, e, w);
}

void kvSkinCluster::prefetchVertex(uint32_t v, bool recomputing) const {
    if (v >= vertexCount) return;
    __builtin_prefetch(weights.nonZero(v).data());
    if (v < outputCache.size()) __builtin_prefetch(&outputCache[v]);
    if (!recomputing) return;
    __builtin_prefetch(weights.row(v).data());
    if (v < bindings.size()) __builtin_prefetch(bindings[v].slots.data());
}

void kvSkinCluster::refreshUsedSamples(MArrayDataHandle& influencesHandle) {
    for (uint32_t i = 0; i < influenceCount && i < samplesUsed.size(); ++i) {
        const uint32_t liveStamp = influenceBuilds[i].liveStamp;
        const std::vector<uint8_t>& used = samplesUsed[i];
        for (uint32_t s = 0; s < used.size() && s < sampleStates[i].size(); ++s) {
            if (!used[s]) continue;
            const SampleState& state = sampleStates[i][s];
            if (state.stamp == 0 || state.stamp < liveStamp) refreshSample(i, s, influencesHandle);
        }
    }
}

MStatus kvSkinCluster::deform(MDataBlock& block, MItGeometry& iter, const MMatrix&, unsigned int multiIndex) {
    passCounts = PassCounts();
    if (!block.inputValue(evaluate).asBool()) return MStatus::kSuccess;
    const float envelopeValue = block.inputValue(envelope).asFloat();
    if (envelopeValue <= 0.0f) return MStatus::kSuccess;
    if (multiIndex != 0) {
        // The per-vertex tables belong to the first geometry; any other passes through as it is.
        if (warnedGeometries.insert(multiIndex).second) {
            MGlobal::displayWarning(MString("kvSkinCluster ") + MFnDependencyNode(thisMObject()).name() +
                                    ": only the first geometry (input[0]) is deformed; input[" +
                                    static_cast<int>(multiIndex) + "] passes through unchanged.");
        }
        return MStatus::kSuccess;
    }
    hasDeformed = true;

    MStatus status;
    MArrayDataHandle influencesHandle = block.inputArrayValue(influences, &status);
    if (!status)
        return reportInternalError("kvSkinCluster::deform: couldn't get data for influences.", status);

    if (weights.removalsPending()) applyPendingRemovals(block);

    passRestObjects.clear();
    passRestObjects.setLength(influenceCount);
    passLiveObjects.clear();
    passLiveObjects.setLength(influenceCount);
    passLiveGeometry.clear();
    passLiveGeometry.resize(influenceCount);

    // A weight may name an influence that no influenceType value announced; it gets the tables' defaults.
    growInfluenceTables(influenceCount);

    const int count = iter.count();
    if (count > 0 && vertexCount < static_cast<uint32_t>(count)) {
        growWeightTables(static_cast<uint32_t>(count));
        vertexCount = static_cast<uint32_t>(count);
    }
    if (outputCache.size() != vertexCount || outputsStale)
        outputCache.assign(vertexCount, OutputCacheEntry());
    outputsStale = false;
    if (influenceDirty.size() != influenceCount) influenceDirty.assign(influenceCount, 1);
    if (!bindingsValid || bindings.size() != vertexCount) {
        bindings.clear();
        bindings.resize(vertexCount);
        bindingsValid = true;
        // Outputs made through the old bindings are not reused past them.
        outputCache.assign(vertexCount, OutputCacheEntry());
    }
    if (!sampleStatesAllocated || sampleStateCount != influenceCount) {
        MStatus allocation;
        premultiplyWeights(allocation);
        if (!allocation) return MStatus::kFailure;
    }
    ++evaluationStamp;
    prepareInfluences(influencesHandle);

    // The vertices of the iterator, in its order.
    std::vector<PassVertex>& vertices = passVertices;
    vertices.clear();
    vertices.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    uint32_t largest = 0;
    // Indices that run 0, 1, 2, ... cannot repeat; any other order is checked.
    bool sequential = true;
    for (; !iter.isDone(); iter.next()) {
        const int index = iter.index();
        PassVertex pv;
        pv.index = index < 0 ? UINT32_MAX : static_cast<uint32_t>(index);
        if (index >= 0 && pv.index + 1 > largest) largest = pv.index + 1;
        if (pv.index != vertices.size()) sequential = false;
        pv.point = iter.position(MSpace::kObject);
        vertices.push_back(pv);
    }
    bool repeatedIndex = false;
    if (!sequential) {
        std::vector<uint8_t> seen(largest, 0);
        for (const PassVertex& pv : vertices) {
            if (pv.index == UINT32_MAX) continue;
            if (seen[pv.index]) repeatedIndex = true;
            seen[pv.index] = 1;
        }
    }
    if (largest > vertexCount) {
        // An iterator over part of a larger geometry: the tables follow its largest index.
        growWeightTables(largest);
        vertexCount = largest;
        outputCache.resize(vertexCount);
        bindings.resize(vertexCount);
    }

    // What the workers read of each influence.
    std::vector<PassInfluence> passInfluences(influenceCount);
    for (uint32_t i = 0; i < influenceCount; ++i) {
        PassInfluence& pi = passInfluences[i];
        const InfluenceBuild& build = influenceBuilds[i];
        pi.type = build.type;
        pi.failure = build.type == 3 ? kBindable : build.failure;
        pi.epoch = build.epoch;
        pi.dirty = influenceDirty[i] != 0;
        pi.states = sampleStates[i].data();
        pi.stateCount = static_cast<uint32_t>(sampleStates[i].size());
    }
    uint64_t dirtyInfluenceBits = 0;
    for (uint32_t i = 0; i < influenceDirty.size(); ++i) {
        if (influenceDirty[i]) dirtyInfluenceBits |= uint64_t(1) << (i % 64);
    }
    const VertexMarks& vertexDirty = dirtyVertices;

    const MMatrix offsetMatrixCopy = offsetMatrixValue;
    const MMatrix inverse = inverseOffsetMatrix;
    const double e = envelopeValue;
    // A vertex that the iterator gives twice is worked on by one thread.
    const unsigned chunks = repeatedIndex ? 1 : skinthreads::chunkCount(vertices.size());
    std::vector<ChunkWork> work(chunks);

    // Whether vertices will recompute, rather than take their cached outputs.
    const bool recomputing = dirtyInfluenceBits != 0 || !vertexDirty.empty();

    // The samples that existing bindings read, as the live geometry is now.
    refreshUsedSamples(influencesHandle);

    // Every vertex whose bindings are made; the others wait for theirs.
    skinthreads::forChunks(vertices.size(), chunks, [&](unsigned chunk, size_t begin, size_t end) {
        ChunkWork& w = work[chunk];
        for (size_t k = begin; k < end; ++k) {
            // Each vertex's weights, set and bindings are blocks of their own: ask for those of a vertex
            // a little ahead, so that their loads overlap.
            if (k + kAhead < end) prefetchVertex(vertices[k + kAhead].index, recomputing);
            PassVertex& pv = vertices[k];
            if (pv.index == UINT32_MAX) continue;
            const uint32_t v = pv.index;
            const WeightTable::IndexSet& nonZero = weights.nonZero(v);
            if (nonZero.empty()) continue;
            carry(pv.point.x, pv.point.y, pv.point.z, offsetMatrixCopy, pv.p.x, pv.p.y, pv.p.z);
            const MPoint& p = pv.p;
            const bool dirty = vertexDirty.marked(v);
            const OutputCacheEntry& cached = outputCache[v];
            if (cached.valid && cached.complete && !dirty && cached.input == p &&
                (cached.influenceBits & dirtyInfluenceBits) == 0) {
                // Nothing the vertex depends on changed: every binding would be reused, so its output is.
                w.displacementsReused += cached.bound;
                ++w.outputsFromCache;
                writeVertex(pv, cached.point, e, w);
                continue;
            }
            BindingRow& row = bindings[v];
            if (!row.bound || !(row.boundAt == p)) {
                // Bindings made at another point are made again at this one.
                for (BindingSlot& slot : row.slots) slot.binding = VertexBinding();
                row.boundAt = p;
                row.bound = true;
            }
            if (row.slots.empty()) {
                // One block for the vertex's bindings rather than one per size it grows through.
                size_t bindable = 0;
                for (int32_t i : nonZero)
                    bindable += passInfluences[i].type != 3 && passInfluences[i].failure == kBindable;
                row.slots.reserve(bindable);
            }
            bool toBind = false;
            for (int32_t i : nonZero) {
                const PassInfluence& pi = passInfluences[i];
                if (pi.type == 3 || pi.failure != kBindable) continue;
                BindingSlot& slot = slotFor(v, i);
                if (slot.binding.count == 0 || slot.epoch != pi.epoch) {
                    toBind = true;
                    if (w.needed.empty()) w.needed.assign(influenceCount, 0);
                    w.needed[i] = 1;
                }
            }
            if (toBind) {
                w.deferred.push_back(static_cast<uint32_t>(k));
                continue;
            }
            deformVertex(pv, w, passInfluences, vertexDirty, inverse, e);
        }
    });

    // Bindings that must be made. The rest geometry of each influence they need comes from the data
    // block here; each chunk attaches function sets of its own to it for the closest-point queries.
    std::vector<uint32_t> deferred;
    std::vector<MObject> restObjects(influenceCount);
    for (ChunkWork& w : work) {
        deferred.insert(deferred.end(), w.deferred.begin(), w.deferred.end());
        for (uint32_t i = 0; i < w.needed.size(); ++i) {
            if (w.needed[i] && restObjects[i].isNull())
                restObjects[i] = getBaseInfluenceObject(influencesHandle, i, passRestObjects);
        }
    }
    std::vector<std::pair<uint64_t, uint8_t>> failures;
    if (!deferred.empty()) {
        const unsigned bindChunks = repeatedIndex ? 1 : skinthreads::chunkCount(deferred.size(), 256);
        std::vector<ChunkWork> binds(bindChunks);
        skinthreads::forChunks(deferred.size(), bindChunks, [&](unsigned chunk, size_t begin, size_t end) {
            ChunkWork& w = binds[chunk];
            std::vector<InfluenceGeometry> rest(influenceCount);
            for (size_t d = begin; d < end; ++d) {
                const uint32_t k = deferred[d];
                const PassVertex& pv = vertices[k];
                for (int32_t i : weights.nonZero(pv.index)) {
                    const PassInfluence& pi = passInfluences[i];
                    if (pi.type == 3 || pi.failure != kBindable) continue;
                    BindingSlot& slot = slotFor(pv.index, i);
                    if (slot.binding.count != 0 && slot.epoch == pi.epoch) continue;
                    const InfluenceBuild& build = influenceBuilds[i];
                    InfluenceGeometry& geometry = rest[i];
                    if (!geometry.attempted()) {
                        if (build.type == 1) geometry.attachCurve(restObjects[i]);
                        if (build.type == 2) geometry.attachSurface(restObjects[i]);
                    }
                    VertexBinding& b = slot.binding;
                    b = VertexBinding();
                    BindFailure failure =
                        bindPoint(b, geometry, build.type, build.sampleU, build.sampleV, build.inverse, pv.p);
                    slot.epoch = build.epoch;
                    if (failure != kBindable) {
                        // Tried again at the next pass that needs it.
                        b.count = 0;
                        if (bindFailureText(failure) != nullptr)
                            w.failures.emplace_back((uint64_t(k) << 32) | uint32_t(i), failure);
                        continue;
                    }
                    ++w.bindingsMade;
                    std::vector<uint8_t>& used = samplesUsed[i];
                    for (unsigned j = 0; j < b.count; ++j) markUsed(used, b.index[j]);
                }
            }
        });
        for (ChunkWork& w : binds) {
            passCounts.bindingsMade += w.bindingsMade;
            failures.insert(failures.end(), w.failures.begin(), w.failures.end());
        }
    }
    if (!deferred.empty()) {
        refreshUsedSamples(influencesHandle);
        const unsigned deferredChunks = repeatedIndex ? 1 : skinthreads::chunkCount(deferred.size());
        std::vector<ChunkWork> more(deferredChunks);
        skinthreads::forChunks(
            deferred.size(), deferredChunks, [&](unsigned chunk, size_t begin, size_t end) {
                for (size_t d = begin; d < end; ++d) {
                    if (d + kAhead < end) prefetchVertex(vertices[deferred[d + kAhead]].index, true);
                    deformVertex(vertices[deferred[d]], more[chunk], passInfluences, vertexDirty, inverse, e);
                }
            });
        work.insert(work.end(), more.begin(), more.end());
    }

    bool anyWrite = false;
    for (ChunkWork& w : work) {
        passCounts.displacementsRecomputed += w.displacementsRecomputed;
        passCounts.displacementsReused += w.displacementsReused;
        passCounts.outputsFromCache += w.outputsFromCache;
        passCounts.verticesWritten += w.verticesWritten;
        anyWrite = anyWrite || w.verticesWritten > 0;
        failures.insert(failures.end(), w.failures.begin(), w.failures.end());
    }
    if (anyWrite) {
        iter.reset();
        for (size_t k = 0; k < vertices.size() && !iter.isDone(); ++k, iter.next()) {
            if (vertices[k].write) iter.setPosition(vertices[k].point, MSpace::kObject);
        }
    }

    // Every pair that could not be bound, in the order of the vertices and then of their influences.
    std::sort(failures.begin(), failures.end());
    for (const auto& [where, failure] : failures)
        std::printf("kvSkinCluster deform error in CalculateSampleIndices: %s\n",
                    bindFailureText(static_cast<BindFailure>(failure)));
    std::fflush(stdout);

    std::fill(influenceDirty.begin(), influenceDirty.end(), 0);
    dirtyVertices.clear();
    return MStatus::kSuccess;
}
