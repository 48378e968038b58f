// The deform pass: every vertex moves by the weighted displacements of its influences, reusing each
// binding's last displacement and each vertex's last output when nothing they depend on changed.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>

#include <algorithm>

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

// Finds the slot by binary search and inserts a missing one in place, so the row must stay sorted
// by influence: asking for 5 in a row holding 2 and 7 puts it between them. The returned reference
// lasts only until the next insertion into the same row.
VertexBinding& kvSkinCluster::bindingFor(uint32_t vertex, int32_t influence) {
    std::vector<BindingSlot>& row = bindings[vertex];
    auto it = std::lower_bound(row.begin(), row.end(), influence,
                               [](const BindingSlot& s, int32_t i) { return s.influence < i; });
    if (it == row.end() || it->influence != influence)
        it = row.insert(it, BindingSlot{influence, VertexBinding()});
    return it->binding;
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

// Sums weight times moved point over a vertex's influences in the space of the offset matrix, then
// carries the sum back. Each vertex takes the cheapest route open to it: the whole cached output,
// the cached displacements of single influences, or fresh samples. The early returns happen before
// the dirty marks are cleared, so edits made while evaluation is off or the envelope is 0 still
// count in the next full pass.
MStatus kvSkinCluster::deform(MDataBlock& block, MItGeometry& iter, const MMatrix&, unsigned int) {
    passCounts = PassCounts();
    if (!block.inputValue(evaluate).asBool()) return MStatus::kSuccess;
    const float envelopeValue = block.inputValue(envelope).asFloat();
    if (envelopeValue <= 0.0f) return MStatus::kSuccess;
    hasDeformed = true;

    MStatus status;
    MArrayDataHandle influencesHandle = block.inputArrayValue(influences, &status);
    if (!status)
        return reportInternalError("kvSkinCluster::deform: couldn't get data for influences.", status);

    if (weights.removalsPending()) applyPendingRemovals(block);

    // These hold objects fetched in one pass only, so they are emptied first and nothing from an
    // earlier evaluation is served.
    passRestObjects.clear();
    passRestObjects.setLength(influenceCount);
    passLiveObjects.clear();
    passLiveObjects.setLength(influenceCount);
    passLiveGeometry.clear();
    passLiveGeometry.resize(influenceCount);

    // A weight may name an influence that no influenceType value announced; it gets the tables' defaults.
    growInfluenceTables(influenceCount);
    if (samplingStale) {
        bindingsValid = false;
        sampleStatesAllocated = false;
    }
    sampleRestGeometry(influencesHandle);

    const int count = iter.count();
    // The count is only a first size. For an iterator over 10 points whose largest index is 500,
    // the loop below grows the tables to 501.
    if (count > 0 && vertexCount < static_cast<uint32_t>(count)) {
        growWeightTables(static_cast<uint32_t>(count));
        vertexCount = static_cast<uint32_t>(count);
    }
    if (outputCache.size() != vertexCount) outputCache.assign(vertexCount, OutputCacheEntry());
    // A change in the number of influences marks them all dirty, so no displacement from before it
    // is reused.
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
    // Lowered only once the states are allocated: after a failed allocation the flag stays up and
    // the next pass rebuilds again.
    samplingStale = false;
    ++evaluationStamp;

    const MMatrix& offset = offsetMatrixValue;
    const MMatrix& inverse = inverseOffsetMatrix;
    const bool anyDirtyVertex = !dirtyVertices.empty();
    uint64_t dirtyInfluenceBits = 0;
    for (uint32_t i = 0; i < influenceDirty.size(); ++i) {
        // 64 bits stand for all influences, so 3 and 67 share bit 3. A collision only sends a
        // vertex down the slower path; it cannot hide a dirty influence.
        if (influenceDirty[i]) dirtyInfluenceBits |= uint64_t(1) << (i % 64);
    }
    const double e = envelopeValue;

    for (; !iter.isDone(); iter.next()) {
        const int index = iter.index();
        if (index < 0) continue;
        const uint32_t v = static_cast<uint32_t>(index);
        // Growth comes before the references into these tables are taken below, as a resize may
        // move their elements.
        if (v >= vertexCount) {
            // An iterator over part of a larger geometry: the tables follow its largest index.
            growWeightTables(v + 1);
            vertexCount = v + 1;
            outputCache.resize(vertexCount);
            bindings.resize(vertexCount);
        }
        const WeightTable::IndexSet& nonZero = weights.nonZero(v);
        if (nonZero.empty()) continue;

        const MPoint in = iter.position(MSpace::kObject);
        MPoint p;
        carry(in.x, in.y, in.z, offset, p.x, p.y, p.z);
        const bool vertexDirty = anyDirtyVertex && dirtyVertices.count(static_cast<int32_t>(v)) != 0;
        OutputCacheEntry& cached = outputCache[v];
        MPoint out;

        // Nothing the vertex depends on changed: every binding would be reused, so its output is too.
        const bool reuse = cached.valid && cached.complete && !vertexDirty && cached.input == p &&
                           (cached.influenceBits & dirtyInfluenceBits) == 0;
        if (reuse) {
            out = cached.point;
            passCounts.displacementsReused += cached.bound;
            ++passCounts.outputsFromCache;
        } else {
            double tx = 0.0, ty = 0.0, tz = 0.0;
            // 1 means no curve or surface contributed, 2 that displacements were only reused, 3
            // that at least one was recomputed.
            int level = 1;
            bool complete = true;
            uint16_t bound = 0;
            uint64_t influenceBits = 0;
            for (int32_t i : nonZero) {
                const double w = weights.weight(v, static_cast<unsigned>(i));
                const uint8_t type = influenceTypes[i];
                if (type == 3) {
                    tx += p.x * w;
                    ty += p.y * w;
                    tz += p.z * w;
                    continue;
                }
                influenceBits |= uint64_t(1) << (static_cast<uint32_t>(i) % 64);
                VertexBinding& b = bindingFor(v, i);
                // A count of 0 marks a binding not made yet, so a failed one is tried again on
                // each pass that gets here.
                if (b.count == 0) {
                    MObject rest =
                        getBaseInfluenceObject(influencesHandle, static_cast<uint32_t>(i), passRestObjects);
                    CalculateSampleIndices(b, rest, type, sampleCountsU[i], sampleCountsV[i],
                                           baseInverseMatrices[i], p);
                    if (b.count != 0) ++passCounts.bindingsMade;
                }
                // An influence that cannot bind gives nothing, on every pass: it never stands in as a reused
                // zero displacement that would move the vertex.
                if (b.count == 0) {
                    complete = false;
                    continue;
                }
                // The stored displacement already includes the vertex's weight, which is why a
                // dirty vertex cannot reuse it even when the influence and the point are
                // unchanged.
                if (!influenceDirty[i] && b.valid && b.lastInput == p && !vertexDirty) {
                    level = std::max(level, 2);
                    tx += b.displacement.x;
                    ty += b.displacement.y;
                    tz += b.displacement.z;
                    ++bound;
                    ++passCounts.displacementsReused;
                    continue;
                }
                double sx = 0.0, sy = 0.0, sz = 0.0, ws = 0.0;
                bool contributed = false;
                for (unsigned j = 0; j < b.count; ++j) {
                    // With p (2, 0, 0), a null influence at 0.25 gives x 0.5. A curve at 0.75 with
                    // two samples of weight 0.5, both offset by (0, 4, 0), gives c 0.375 each and
                    // (1.5, 3, 0) together. The total is (2, 3, 0).
                    const double c = w * b.weight[j];
                    const SampleState* state =
                        freshSampleState(static_cast<uint32_t>(i), b.index[j], influencesHandle);
                    if (state == nullptr) continue;
                    sx += (p.x + state->offset.x) * c;
                    sy += (p.y + state->offset.y) * c;
                    sz += (p.z + state->offset.z) * c;
                    ws += c;
                    contributed = true;
                }
                if (!contributed) {
                    complete = false;
                    continue;
                }
                level = 3;
                b.displacement = MPoint(sx, sy, sz, 1.0);
                b.weightSum = ws;
                b.valid = true;
                b.lastInput = p;
                tx += sx;
                ty += sy;
                tz += sz;
                ++bound;
                ++passCounts.displacementsRecomputed;
            }
            // The vertex keeps its incoming position, and its cache entry is left alone.
            if (level == 1) continue;

            // Reached, for example, when dirty influence 67 blocked the quick reuse of a vertex
            // that is bound only to influence 3: nothing was recomputed, so the old point holds.
            if (level == 2 && cached.valid) {
                out = cached.point;
                ++passCounts.outputsFromCache;
            } else {
                MPoint r;
                carry(tx, ty, tz, inverse, r.x, r.y, r.z);
                cached.point = r;
                cached.valid = true;
                cached.complete = complete;
                cached.bound = bound;
                cached.input = p;
                cached.influenceBits = influenceBits;
                // The iterator already holds this position. The cache entry is filled first, so
                // the next pass can still reuse it.
                if (r.x == in.x && r.y == in.y && r.z == in.z) continue;
                out = r;
            }
        }
        // The cache keeps the point before this blend, so a new envelope value needs no
        // recomputing. With e 0.25, out 10 and in 2 the result is 4; values above 1 act as 1.
        if (e < 1.0) {
            out.x = e * out.x + (1.0 - e) * in.x;
            out.y = e * out.y + (1.0 - e) * in.y;
            out.z = e * out.z + (1.0 - e) * in.z;
        }
        iter.setPosition(out, MSpace::kObject);
        ++passCounts.verticesWritten;
    }

    // Cleared only after the whole loop, since every vertex tests these marks.
    std::fill(influenceDirty.begin(), influenceDirty.end(), 0);
    dirtyVertices.clear();
    return MStatus::kSuccess;
}
