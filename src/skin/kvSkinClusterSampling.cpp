// Sampling of the curve and surface influences, allocation of the sample states, binding of a vertex to
// its nearest samples, and the lazy refresh of a sample's live state.
#include <maya/MFnNumericData.h>

#include <cstdio>

#include "skin/InfluenceGeometry.h"
#include "skin/SampleBinding.h"
#include "skin/kvSkinCluster.h"

namespace {

// Beyond this a sample grid is a mistake rather than a rig: the states alone would take gigabytes.
constexpr int kMaxSamplesPerInfluence = 1 << 20;

void printBindingError(const char* what) {
    std::printf("kvSkinCluster deform error in CalculateSampleIndices: %s\n", what);
    std::fflush(stdout);
}

}  // namespace

// Types 1 and 4 are counted along U alone, so nv is ignored for them; type 2 is counted as a grid.
// A zero or negative nu on type 1 or 4 gives 0, and so does an unknown type, so callers can size
// an array with the result.
int kvSkinCluster::sampleCountOf(uint8_t type, int nu, int nv) {
    int count;
    switch (type) {
        case 1:
        case 4:
            count = nu > 0 ? nu : 0;
            break;
        case 2:
            count = skinsampling::surfaceSampleCount(nu, nv);
            break;
        default:
            return 0;
    }
    // A count above the limit becomes 0 rather than being clamped: 1048576 passes, 1048577 gives
    // 0. Callers therefore see a refused grid as an influence without samples.
    return count > kMaxSamplesPerInfluence ? 0 : count;
}

// Fetches an influence's geometry once and then answers from the cache. The type comes from
// influenceBuilds, not from the datablock, so the influence must have been through
// rebuildInfluence first; otherwise the type counts as 0 and the result is a null object. Null
// results are not remembered, so a later call tries again.
MObject kvSkinCluster::influenceObject(MArrayDataHandle& influencesHandle, uint32_t influence,
                                       MObjectArray& cache, bool rest) {
    if (influence >= cache.length()) return MObject();
    if (!cache[influence].isNull()) return cache[influence];
    uint8_t type = influence < influenceBuilds.size() && influenceBuilds[influence].built
                       ? influenceBuilds[influence].type
                       : 0;
    if (type != 1 && type != 2) return MObject();
    // An element that is gone has no geometry: the handle must not be read on whichever element it
    // was left at.
    if (!influencesHandle.jumpToElement(influence)) return MObject();
    MStatus status;
    MDataHandle element = influencesHandle.inputValue(&status);
    if (!status) return MObject();
    if (type == 1) {
        // The cache is keyed by influence index alone and does not know which geometry it holds.
        // Rest and live lookups must therefore be given separate arrays, as passRestObjects and
        // passLiveObjects are.
        cache[influence] = element.child(rest ? baseCurveData : curveData).asNurbsCurve();
    } else {
        cache[influence] = element.child(rest ? baseSurfaceData : surfaceData).asNurbsSurface();
    }
    return cache[influence];
}

MObject kvSkinCluster::getBaseInfluenceObject(MArrayDataHandle& influencesHandle, uint32_t influence,
                                              MObjectArray& cache) {
    return influenceObject(influencesHandle, influence, cache, true);
}

MObject kvSkinCluster::getInfluenceObject(MArrayDataHandle& influencesHandle, uint32_t influence,
                                          MObjectArray& cache) {
    return influenceObject(influencesHandle, influence, cache, false);
}

// Compares each influence's current settings with those it was last sampled with, and samples
// again where they differ. The rest geometry wrappers are emptied on each call, so an influence
// that is not rebuilt leaves here with an unattached entry. influenceDirty must already cover
// influenceCount entries.
void kvSkinCluster::prepareInfluences(MArrayDataHandle& influencesHandle) {
    if (influenceBuilds.size() < influenceCount) influenceBuilds.resize(influenceCount);
    if (restSamples.size() != influenceCount) restSamples.resize(influenceCount);
    if (restGenerations.size() < influenceCount) restGenerations.resize(influenceCount, 0);
    passRestGeometry.clear();
    passRestGeometry.resize(influenceCount);
    for (uint32_t i = 0; i < influenceCount; ++i) {
        InfluenceBuild key;
        key.restGeneration = restGenerations[i];
        MStatus status;
        // When the element is gone, key keeps its defaults apart from the generation. An influence
        // that was present at its last sampling then fails the comparison below and loses its old
        // samples.
        if (influencesHandle.jumpToElement(i)) {
            MDataHandle element = influencesHandle.inputValue(&status);
            if (status) {
                key.present = true;
                key.type = static_cast<uint8_t>(element.child(influenceType).asChar());
                key.sampleU = element.child(sampleU).asShort();
                key.sampleV = element.child(sampleV).asShort();
                key.inverse = element.child(baseInvWorldMatrix).asMatrix();
            }
        }
        InfluenceBuild& build = influenceBuilds[i];
        // The rest geometry itself is not compared; restGeneration stands in for it, so a change
        // of shape is noticed here through that number. The matrix plays no part in placing the
        // samples, yet a change to it still rebuilds the influence and so advances its epoch.
        const bool same = build.built && build.present == key.present && build.type == key.type &&
                          build.sampleU == key.sampleU && build.sampleV == key.sampleV &&
                          build.inverse == key.inverse && build.restGeneration == key.restGeneration;
        if (!same) rebuildInfluence(i, key, influencesHandle);
        // This has to follow the rebuild, which sets the dirty flag itself.
        if (influenceDirty[i]) build.liveStamp = evaluationStamp;
    }
}

// Records the new key, resets all per-sample arrays to one common length and then fills in the
// rest samples. The outcome is left in build.failure, and each early return must set it, because
// the assignment from key has replaced the previous value.
void kvSkinCluster::rebuildInfluence(uint32_t i, const InfluenceBuild& key,
                                     MArrayDataHandle& influencesHandle) {
    InfluenceBuild& build = influenceBuilds[i];
    // Copying key overwrites the whole record, so the next epoch is worked out first and put back
    // afterwards: a build at epoch 4 ends at 5, whatever key holds.
    const uint32_t epoch = build.epoch + 1;
    build = key;
    // The flag and the type must be in place before getBaseInfluenceObject is called below, since
    // that lookup returns a null object for a build that is not marked as built.
    build.built = true;
    build.epoch = epoch;
    build.liveStamp = evaluationStamp;
    influenceDirty[i] = 1;

    const uint8_t type = key.type;
    const int nu = key.sampleU;
    const int nv = key.sampleV;
    const int n = sampleCountOf(type, nu, nv);
    // Using assign rather than resize also resets entries that survive a change of count, so no
    // position or parameter from the earlier sampling remains. The states get the same length,
    // which lets refreshSample use one index for both.
    restSamples[i].assign(n, InfluenceSample());
    if (i < sampleStates.size()) sampleStates[i].assign(n, SampleState());
    if (samplesUsed.size() <= i) samplesUsed.resize(i + 1);
    samplesUsed[i].assign(n, 0);

    // Type 3 has no samples, but that is not recorded as a failure; other types outside 1 to 4
    // are.
    if (type < 1 || type > 4 || type == 3) {
        build.failure = type == 3 ? kBindable : kInvalidType;
        return;
    }
    // The count is taken again without the limit because n is 0 both for an empty grid and for a
    // refused one. There is no return here: n is still 0, so the influence ends as kBadSurface or
    // kNoSamples below.
    if (type == 2 && skinsampling::surfaceSampleCount(nu, nv) > kMaxSamplesPerInfluence) {
        // This influence alone is left without samples; the others deform.
        failWithError(
            "kvSkinCluster::premultiplyWeights: too many samples on an influence (more than 1048576).");
    }
    if (type == 4) {
        build.failure = kNeverBinds;  // its samples stay at their defaults
        return;
    }
    InfluenceGeometry& geometry = passRestGeometry[i];
    MObject object = getBaseInfluenceObject(influencesHandle, i, passRestObjects);
    // Without rest geometry the samples keep their defaults, and no vertex binds.
    if (type == 1) {
        double s = 0.0, e = 0.0;
        // Geometry is checked before the sample count, so an influence with both problems is
        // reported as having bad curve data.
        if (!geometry.attachCurve(object) || !geometry.curveDomain(s, e)) {
            build.failure = kBadCurve;
            return;
        }
        if (n == 0) {
            build.failure = kNoSamples;
            return;
        }
        for (int k = 0; k < n; ++k) {
            InfluenceSample& sample = restSamples[i][k];
            double t = skinsampling::sampleParameter(k, n, s, e);
            MPoint p;
            if (geometry.pointAt(t, 0.0, p)) sample.position = p;
            // The parameter is stored even if the point could not be evaluated, because
            // refreshSample evaluates the live curve at this same parameter.
            sample.u = t;
        }
    } else {
        double sU = 0.0, eU = 0.0, sV = 0.0, eV = 0.0;
        if (!geometry.attachSurface(object) || !geometry.surfaceDomain(sU, eU, sV, eV)) {
            build.failure = kBadSurface;
            return;
        }
        if (n == 0) {
            build.failure = kNoSamples;
            return;
        }
        for (int k = 0; k < n; ++k) {
            InfluenceSample& sample = restSamples[i][k];
            // Samples are stored row by row with U running fastest, so k = r * nu + c. With nu =
            // 4, sample 6 lies in column 2 of row 1.
            unsigned c = static_cast<unsigned>(k) % static_cast<unsigned>(nu);
            unsigned r = static_cast<unsigned>(k) / static_cast<unsigned>(nu);
            double u = skinsampling::sampleParameter(static_cast<int>(c), nu, sU, eU);
            double v = skinsampling::sampleParameter(static_cast<int>(r), nv, sV, eV);
            MPoint p;
            if (geometry.pointAt(u, v, p)) sample.position = p;
            MVector normal;
            if (geometry.normalAt(u, v, normal)) sample.normal = normal;
            sample.u = u;
            sample.v = v;
        }
    }
    build.failure = kBindable;
}

// Allocates the sample states and multiplies no weights. The counts are read through plugs, and
// the result is both returned and written to the status argument. An empty influences array is
// treated as a failure.
MStatus kvSkinCluster::premultiplyWeights(MStatus& status) {
    MStatus st;
    MPlug array(thisMObject(), influences);
    unsigned n = array.numElements(&st);
    if (!st || n == 0) {
        status = reportInternalError(
            "kvSkinCluster::premultiplyWeights: couldn't get element count of influences.",
            st ? MStatus(MStatus::kFailure) : st);
        return status;
    }
    freeSampleStates();
    // Every influence index gets an entry, gaps in the array included, so that the pass can index the
    // states by influence.
    sampleStateCount = influenceCount;
    sampleStates.assign(sampleStateCount, std::vector<SampleState>());
    sampleStatesAllocated = true;
    auto fail = [&](const char* message) {
        // A later pass tries again rather than evaluating influences without states.
        sampleStatesAllocated = false;
        status = failWithError(message);
        return status;
    };
    // Walks the existing elements but stores by logical index. With elements at 0 and 5, the
    // second one fills sampleStates[5], and entries 1 to 4 stay empty.
    for (unsigned p = 0; p < array.numElements(); ++p) {
        MPlug element = array.elementByPhysicalIndex(p, &st);
        if (!st) return fail("kvSkinCluster::premultiplyWeights: couldn't get element of influences.");
        unsigned i = element.logicalIndex();
        MPlug typePlug = element.child(influenceType, &st);
        if (!st) return fail("kvSkinCluster::premultiplyWeights: couldn't get child of influences.");
        short type = 0;
        if (!typePlug.getValue(type))
            return fail("kvSkinCluster::premultiplyWeights: couldn't get value of influnenceType.");
        if (type != 1 && type != 2 && type != 4) continue;
        // sampleV is read for type 2 only; for types 1 and 4 the initial value stands and
        // sampleCountOf ignores it.
        short su = 0, sv = 1;
        if (!element.child(sampleU).getValue(su))
            return fail("kvSkinCluster::premultiplyWeights: couldn't get value of sampleUPlug.");
        if (type == 2 && !element.child(sampleV).getValue(sv))
            return fail("kvSkinCluster::premultiplyWeights: couldn't get value of sampleVPlug.");
        // A refused grid leaves this entry empty; its influence is reported when it is sampled.
        int count = sampleCountOf(static_cast<uint8_t>(type), su, sv);
        if (i < sampleStateCount) sampleStates[i].assign(count, SampleState());
    }
    // Restarting the stamp goes together with replacing the states and invalidating the builds.
    // Stamps left from earlier passes could otherwise equal a new one and make old data look
    // current.
    evaluationStamp = 1;
    // Every influence is sampled again against the new states.
    for (InfluenceBuild& build : influenceBuilds) build.built = false;
    status = MStatus::kSuccess;
    return status;
}

void kvSkinCluster::freeSampleStates() {
    // Both conditions are needed: a failed premultiplyWeights clears the flag but leaves partly
    // filled states behind, and those must still be released.
    if (!sampleStatesAllocated && sampleStates.empty()) return;
    sampleStates.clear();
    sampleStates.shrink_to_fit();
    sampleStatesAllocated = false;
}

// Returns null for outcomes that are not errors, namely kBindable and kNeverBinds, and callers
// print nothing for them.
const char* kvSkinCluster::bindFailureText(BindFailure failure) {
    switch (failure) {
        case kInvalidType:
            return "invalid influence type";
        case kNoSamples:
            return "the influence has no samples";
        case kBadCurve:
            return "bad baseInfluence curve data";
        case kBadSurface:
            return "bad baseInfluence surface data";
        case kCurveClosestPoint:
            return "closestPoint() failure";
        case kSurfaceClosestPoint:
            return "closestPoint() on surface failure";
        default:
            return nullptr;
    }
}

// Takes the point through m, finds the closest parameter on the rest geometry and turns it into
// sample indices in binding. For types 1 and 2 the geometry must already be attached; type 4
// returns kNeverBinds without touching binding.
kvSkinCluster::BindFailure kvSkinCluster::bindPoint(VertexBinding& binding, const InfluenceGeometry& rest,
                                                    uint32_t type, int32_t nu, int32_t nv, const MMatrix& m,
                                                    const MPoint& point) {
    if (type < 1 || type > 4 || type == 3) return kInvalidType;
    // The point is a row vector, so translation sits in row 3 of the matrix: a pure translation of
    // (5, 0, 0) takes (1, 2, 3) to (6, 2, 3). The fourth column is not used.
    MPoint p(point.x * m.matrix[0][0] + point.y * m.matrix[1][0] + point.z * m.matrix[2][0] + m.matrix[3][0],
             point.x * m.matrix[0][1] + point.y * m.matrix[1][1] + point.z * m.matrix[2][1] + m.matrix[3][1],
             point.x * m.matrix[0][2] + point.y * m.matrix[1][2] + point.z * m.matrix[2][2] + m.matrix[3][2],
             1.0);
    if (type == 1) {
        double parameter = 0.0, s = 0.0, e = 0.0;
        if (!rest.curveDomain(s, e)) return kBadCurve;
        if (!rest.closestCurveParameter(p, parameter)) return kCurveClosestPoint;
        skinsampling::bindCurve(binding, skinsampling::domainFraction(parameter, s, e), nu);
        if (binding.count == 0) return kNoSamples;
    } else if (type == 2) {
        double u = 0.0, v = 0.0, sU = 0.0, eU = 0.0, sV = 0.0, eV = 0.0;
        if (!rest.surfaceDomain(sU, eU, sV, eV)) return kBadSurface;
        if (!rest.closestSurfaceParameters(p, u, v)) return kSurfaceClosestPoint;
        skinsampling::bindSurface(binding, skinsampling::domainFraction(u, sU, eU),
                                  skinsampling::domainFraction(v, sV, eV), nu, nv);
        if (binding.count == 0) return kNoSamples;
    } else {
        return kNeverBinds;
    }
    return kBindable;
}

// Binds a single vertex and attaches the rest geometry anew on each call. A failure is printed
// rather than returned, so a caller has to judge the result by binding.
void kvSkinCluster::CalculateSampleIndices(VertexBinding& binding, const MObject& restObject, uint32_t type,
                                           int32_t nu, int32_t nv, MMatrix m, MPoint point) {
    InfluenceGeometry geometry;
    BindFailure failure = kInvalidType;
    if (type == 1) {
        failure = geometry.attachCurve(restObject) ? kBindable : kBadCurve;
    } else if (type == 2) {
        failure = geometry.attachSurface(restObject) ? kBindable : kBadSurface;
    } else if (type == 4) {
        // This merely lets type 4 reach bindPoint, which answers kNeverBinds, so nothing is
        // printed. Type 3 keeps the initial kInvalidType and is reported.
        failure = kBindable;
    }
    if (failure == kBindable) failure = bindPoint(binding, geometry, type, nu, nv, m, point);
    if (const char* text = bindFailureText(failure)) printBindingError(text);
}

// Evaluates the live geometry at the parameters stored with the rest sample and records how far
// the sample has moved. Both indices must be in range, and the influence must have been sampled by
// rebuildInfluence beforehand.
void kvSkinCluster::refreshSample(uint32_t influence, uint32_t sample, MArrayDataHandle& influencesHandle) {
    SampleState& state = sampleStates[influence][sample];
    const InfluenceSample& rest = restSamples[influence][sample];
    InfluenceGeometry& live = passLiveGeometry[influence];
    uint8_t type = influenceBuilds[influence].type;
    // The wrapper is shared by all samples of the influence, so the live geometry is attached at
    // the first refresh and reused by later ones.
    if (!live.attempted()) {
        MObject object = getInfluenceObject(influencesHandle, influence, passLiveObjects);
        if (type == 1) live.attachCurve(object);
        if (type == 2) live.attachSurface(object);
    }
    // Missing live geometry leaves the sample at rest.
    MPoint current = rest.position;
    if (type == 1) {
        live.pointAt(rest.u, 0.0, current);
        state.isSurface = false;
    } else if (type == 2) {
        MVector normal = rest.normal;
        live.pointAt(rest.u, rest.v, current);
        live.normalAt(rest.u, rest.v, normal);
        state.isSurface = true;
        // The rotation turns the live normal onto the rest normal, in that order. If the live
        // normal could not be read, both are the same and the rotation is the identity.
        state.rotation = MQuaternion(normal, rest.normal);
        state.point = current;
    }
    // With rest at (1, 0, 0) and live at (1, 2, 0) the offset is (0, 2, 0). It is zero when
    // current kept its rest value.
    state.offset = current - rest.position;
    state.stamp = evaluationStamp;
    ++passCounts.samplesRefreshed;
}
