// The road of every weight edit: recording into the weight table, normalisation after a command and
// during painting, and the reads of one influence's or one vertex's weights.
#include <maya/MEventMessage.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MGlobal.h>

#include <cstdio>
#include <limits>
#include <set>

#include "skin/kvSkinCluster.h"
#include "util/NameUtils.h"
#include "util/NumberUtils.h"

namespace {

// The values of a weight array's existing elements into `values` by logical index: one walk over the
// elements instead of one search per influence. An index at or past the end lengthens `values` with
// zeros when `grow` is set and is skipped otherwise.
void readElementValues(const MPlug& arrayPlug, MDoubleArray& values, bool grow) {
    for (unsigned p = 0; p < arrayPlug.numElements(); ++p) {
        MStatus status;
        MPlug e = arrayPlug.elementByPhysicalIndex(p, &status);
        if (!status) continue;
        unsigned i = e.logicalIndex();
        if (i >= values.length()) {
            if (!grow) continue;
            values.setLength(i + 1);
        }
        double value = 0.0;
        values[i] = e.getValue(value) ? value : 0.0;
    }
}

// Edits mostly arrive in ascending vertex order, several per vertex (a copy, a scene load, a stroke):
// the set's last entry answers those without a search.
void insertVertex(std::set<int32_t>& set, int32_t vertex) {
    if (set.empty() || *set.rbegin() < vertex) {
        set.emplace_hint(set.end(), vertex);
    } else if (*set.rbegin() != vertex) {
        set.insert(vertex);
    }
}

// The entry of `vertex`, made when absent; the last entry answers ascending edits without a search.
template <typename Map>
typename Map::mapped_type& editedInfluencesOf(Map& edited, int32_t vertex) {
    if (edited.empty() || edited.rbegin()->first < vertex)
        return edited.emplace_hint(edited.end(), vertex, typename Map::mapped_type())->second;
    if (edited.rbegin()->first == vertex) return edited.rbegin()->second;
    return edited[vertex];
}

}  // namespace

void kvSkinCluster::growWeightTables(uint32_t vertex) { weights.growTo(vertex + 1); }

void kvSkinCluster::recordWeightEdit(uint32_t influence, uint32_t vertex, double weight) {
    if (vertex >= kMaxVertexIndex || influence >= kMaxInfluenceIndex) {
        MGlobal::displayWarning(MString("kvSkinCluster: the weight of vertex ") +
                                static_cast<double>(vertex) + " on influence " +
                                static_cast<double>(influence) +
                                " is beyond the indices the deformer supports and is not recorded.");
        return;
    }
    insertVertex(changedSinceSnapshot, static_cast<int32_t>(vertex));
    dirtyVertices.mark(vertex);

    if (MGlobal::isUndoing()) {
        undoing = true;
    } else if (!idleCallbackArmed && !undoing) {
        if (MGlobal::mayaState() == MGlobal::kInteractive) {
            idleCallbackId = MEventMessage::addEventCallback("idle", onIdleSnapshot, this);
        } else {
            idleCallbackId = 0;
        }
        idleCallbackArmed = true;
    }

    // Values loaded before the first pass are the scene's own, not edits to normalise.
    if (hasDeformed && (!inOwnWrite || undoing)) {
        editedInfluencesOf(editedThisCommand, static_cast<int32_t>(vertex))
            .insert(static_cast<int32_t>(influence));
        armCommandCallback();
    } else if (undoing) {
        // An undo before the first pass still needs its restore at the next command: otherwise the flag
        // would outlive it and turn a later ordinary edit into a restore that reverts it.
        armCommandCallback();
    }

    growWeightTables(vertex);
    const bool nullInfluence = influence < influenceTypes.size() && influenceTypes[influence] == 3;
    weights.record(vertex, influence, weight, nullInfluence);

    if (vertexCount <= vertex) {
        vertexCount = vertex + 1;
        bindingsValid = false;
    }
    if (influenceCount <= influence) {
        influenceCount = influence + 1;
        bindingsValid = false;
    }
}

void kvSkinCluster::readHolds(MIntArray& holds) {
    const unsigned n = influenceCount;
    holds = MIntArray(n, 0);
    // Existing elements only: an absent hold is off, and reading must not create elements.
    MPlug array(thisMObject(), lockWeights);
    for (unsigned p = 0; p < array.numElements(); ++p) {
        MStatus status;
        MPlug element = array.elementByPhysicalIndex(p, &status);
        if (!status) continue;
        unsigned i = element.logicalIndex();
        if (i >= n) continue;
        int value = 0;
        if (element.getValue(value)) holds[i] = value;
    }
}

// Gathers what normalizeWeightRow needs and lets it rewrite the row in place: a row as long as
// influenceCount, one hold per influence and a function that supplies default weights. `edited`
// names the influences that were set by hand. No plug is written here; callers compare the row
// with their own copy and store the difference through writeChangedWeights.
void kvSkinCluster::normalizeVertexWeights(int32_t vertex, MDoubleArray& weightRow,
                                           const InfluenceSet& edited, MIntArray& holds) {
    const unsigned n = influenceCount;
    weightRow.setLength(n);
    // An empty `holds` means not read yet. Callers pass the same array for all vertices of a
    // batch, so the plugs are read once. If influenceCount changes, the length no longer fits and
    // they are read again.
    if (holds.length() != n) readHolds(holds);

    // Default weights are read only when a vertex must be refilled, and then all at once.
    bool defaultsRead = false;
    MDoubleArray defaults;
    auto defaultWeight = [&](unsigned i) -> double {
        if (!defaultsRead) {
            // Set before the search, so that a vertex without default weights costs one search and
            // not one per influence. Its defaults then are all 0.
            defaultsRead = true;
            defaults = MDoubleArray(n, 0.0);
            MPlug list(thisMObject(), defaultWeightList);
            MPlug element;
            if (vertex >= 0 && findElementByLogicalIndex(list, static_cast<unsigned>(vertex), element)) {
                MPlug child = element.child(defaultWeights);
                for (unsigned p = 0; p < child.numElements(); ++p) {
                    MPlug e = child.elementByPhysicalIndex(p);
                    unsigned index = e.logicalIndex();
                    float value = 0.0f;
                    if (index < n && e.getValue(value)) defaults[index] = value;
                }
            }
        }
        return i < defaults.length() ? defaults[i] : 0.0;
    };
    normalizeWeightRow(vertex, weightRow, edited, holds, defaultWeight);
}

// Compares exactly and writes only what differs: a row going from 0.5, 0.5, 0 to 0.6, 0.4, 0 sets
// two plugs and leaves the third alone. The rows can differ in length, because
// normalizeVertexWeights resizes the one it is given, so only indices present in both are
// compared.
void kvSkinCluster::writeChangedWeights(MPlug& weightsPlug, const MDoubleArray& now,
                                        const MDoubleArray& before) {
    const unsigned n = now.length() < before.length() ? now.length() : before.length();
    for (unsigned i = 0; i < n; ++i) {
        if (now[i] != before[i]) weightsPlug.elementByLogicalIndex(i).setValue(now[i]);
    }
}

void kvSkinCluster::normalizeEditedVertices() {
    const unsigned n = influenceCount;
    MIntArray holds;
    if (!normalizeWeightsValue) return;  // kept until normalisation is on again

    inOwnWrite = true;
    std::map<int32_t, InfluenceSet> edited;
    // The map is swapped out first, so that an edit recorded while weights are being set cannot
    // alter the map this loop walks.
    edited.swap(editedThisCommand);
    MPlug list(thisMObject(), userWeightList);
    for (const auto& [v, influencesEdited] : edited) {
        if (v < 0) continue;
        MPlug weightsPlug = list.elementByLogicalIndex(static_cast<unsigned>(v)).child(userWeights);
        MDoubleArray now(n, 0.0);
        readElementValues(weightsPlug, now, false);
        MDoubleArray before = now;
        normalizeVertexWeights(v, now, influencesEdited, holds);
        writeChangedWeights(weightsPlug, now, before);
    }
    editedThisCommand.clear();
    inOwnWrite = false;
}

void kvSkinCluster::onAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug& otherPlug,
                                       void* clientData) {
    static_cast<kvSkinCluster*>(clientData)->handleAttributeChanged(message, plug, otherPlug);
}

void kvSkinCluster::handleAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug&) {
    if (!(message & MNodeMessage::kAttributeSet) || plug != paintWeights) return;
    // The flag swallows a single message. Code that sets it must cause exactly one change of
    // `paintWeights`, or the next real stroke would be dropped.
    if (suppressPaintEcho) {
        suppressPaintEcho = false;
        return;
    }
    MPlugArray sources;
    // The painted influence is the node that feeds `paintTrans`. Without exactly one incoming
    // connection, or when that node is not an influence, the stroke is ignored.
    MPlug(thisMObject(), paintTrans).connectedTo(sources, true, false);
    if (sources.length() != 1) return;
    int32_t i = influenceIndexOfNode(sources[0].node());
    if (i == -1) return;
    MDoubleArray painted;
    readPaintWeights(painted);
    setUserInfluenceWeights(static_cast<uint32_t>(i), painted);
}

// `out` stays as it was when the data cannot be read or is not a double array.
// handleAttributeChanged passes an empty array, so after a failed read setUserInfluenceWeights
// changes no weight.
void kvSkinCluster::readPaintWeights(MDoubleArray& out) {
    MObject data;
    if (!MPlug(thisMObject(), paintWeights).getValue(data)) return;
    MStatus status;
    MFnDoubleArrayData arrayData(data, &status);
    if (!status) return;
    out = arrayData.array();
}

// Applies painted values, one per vertex, to influence `k`. Vertices whose value matches
// paintCache are skipped, and so are those whose stored weight is already nearly the painted one.
// For the others the row is normalised with `k` as the edited influence and the changed weights
// are written. During an undo, or with normalisation off, the painted weight is written without
// touching the rest of the row.
void kvSkinCluster::setUserInfluenceWeights(uint32_t k, const MDoubleArray& painted) {
    inOwnWrite = true;
    // Arrays indexed by influence cover every influence index, gaps in `influences` included.
    unsigned n = MPlug(thisMObject(), influences).numElements();
    // The element count alone is not enough: with elements 0, 1 and 5 it is 3, while index 5 needs
    // a row of 6.
    if (n < influenceCount) n = influenceCount;
    if (n < k + 1) n = k + 1;
    InfluenceSet edited{static_cast<int32_t>(k)};
    MIntArray holds;

    if (paintCache.length() != painted.length()) {
        // NaN is equal to nothing, so an entry marked with it cannot pass the comparison below.
        // Growing from 3 to 5 vertices marks entries 3 and 4, and both are then looked at whatever
        // was painted.
        const unsigned old = paintCache.length();
        paintCache.setLength(painted.length());
        // Vertices the cache did not cover count as changed by this stroke.
        for (unsigned i = old; i < paintCache.length(); ++i)
            paintCache[i] = std::numeric_limits<double>::quiet_NaN();
    }

    MPlug list(thisMObject(), userWeightList);
    for (unsigned i = 0; i < painted.length(); ++i) {
        if (painted[i] == paintCache[i]) continue;
        paintCache[i] = painted[i];
        MStatus status;
        MPlug element = list.elementByLogicalIndex(i, &status);
        if (!status) {
            std::printf("kvSkinCluster internal error! setUserInfluenceWeights catch 03.  Message = '%s'\n",
                        status.errorString().asChar());
            std::fflush(stdout);
            continue;
        }
        MPlug weightsPlug = element.child(userWeights, &status);
        if (!status) {
            std::printf("kvSkinCluster internal error! setUserInfluenceWeights catch 04.  Message = '%s'\n",
                        status.errorString().asChar());
            std::fflush(stdout);
            continue;
        }
        double current = 0.0;
        MPlug existing;
        if (findElementByLogicalIndex(weightsPlug, k, existing)) existing.getValue(current);
        if (isNearlyEqual(current, painted[i])) continue;

        MDoubleArray now(n, 0.0);
        readElementValues(weightsPlug, now, true);
        MDoubleArray before = now;
        now[k] = painted[i];
        if (!undoing && normalizeWeightsValue)
            normalizeVertexWeights(static_cast<int32_t>(i), now, edited, holds);
        writeChangedWeights(weightsPlug, now, before);
    }
    inOwnWrite = false;
}

// The result is indexed by vertex although the elements are walked in physical order. With
// elements for vertices 0 and 7 the array starts at length 2 and is lengthened to 8. A vertex that
// has an element but no weight for `k` gets 0.
void kvSkinCluster::getInfluenceWeights(uint32_t k, MDoubleArray& out) {
    MPlug list(thisMObject(), userWeightList);
    out = MDoubleArray(list.numElements(), 0.0);
    for (unsigned p = 0; p < list.numElements(); ++p) {
        MStatus status;
        MPlug element = list.elementByPhysicalIndex(p, &status);
        if (!status) continue;
        MPlug weightsPlug = element.child(userWeights, &status);
        if (!status) continue;
        double value = 0.0;
        MPlug e;
        if (findElementByLogicalIndex(weightsPlug, k, e)) {
            float f = 0.0f;
            if (e.getValue(f)) value = f;
        }
        unsigned v = element.logicalIndex();
        if (v >= out.length()) out.setLength(v + 1);
        out[v] = value;
    }
}

void kvSkinCluster::getVertexWeights(MObject skinNode, uint32_t vertex, MDoubleArray& weightsOut) {
    weightsOut.clear();
    // Reading a vertex that has no weights must not create its element.
    MPlug element;
    if (!findElementByLogicalIndex(MPlug(skinNode, userWeightList), vertex, element)) return;
    MPlug weightsPlug = element.child(userWeights);
    // The element count is only a starting length. Weights on influences 0 and 5 begin with 2
    // entries, and readElementValues lengthens the array to 6 so that it can be indexed by
    // influence. The result may be shorter than the number of influences, so callers must check
    // its length.
    weightsOut = MDoubleArray(weightsPlug.numElements(), 0.0);
    readElementValues(weightsPlug, weightsOut, true);
}
