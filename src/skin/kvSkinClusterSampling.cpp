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

// Its callers return right after it and leave the binding as it was, so the printed line is the
// only sign that a vertex was not bound.
void printBindingError(const char* what) {
    std::printf("kvSkinCluster deform error in CalculateSampleIndices: %s\n", what);
    std::fflush(stdout);
}

}  // namespace

// Turns an influence's type and stored counts into a number of samples. Types 1 and 4 use the U
// count alone, type 2 combines U and V, and other types or unknown indices give 0. Where a count
// vector is too short for the index, 1 is used, and a negative count on types 1 and 4 becomes 0.
int kvSkinCluster::sampleCountOf(uint32_t influence) const {
    if (influence >= influenceTypes.size()) return 0;
    int nu = influence < sampleCountsU.size() ? sampleCountsU[influence] : 1;
    int nv = influence < sampleCountsV.size() ? sampleCountsV[influence] : 1;
    int count;
    switch (influenceTypes[influence]) {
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
    // Over the limit the answer is 0 and not the limit itself: 1048576 samples are accepted,
    // 1048577 give none. premultiplyWeights treats the same case as an error.
    return count > kMaxSamplesPerInfluence ? 0 : count;
}

// Finds the data object of a curve (type 1) or surface (type 2), from the rest or the live
// attribute as `rest` says. The handle is read only on a miss, and the result is kept in `cache`
// by influence index. Null is also the mark of an empty slot, so a lookup that found nothing is
// made again at the next call. The caller must size the cache beforehand and keep rest and live
// objects in separate ones, because a slot does not tell them apart.
MObject kvSkinCluster::influenceObject(MArrayDataHandle& influencesHandle, uint32_t influence,
                                       MObjectArray& cache, bool rest) {
    if (influence >= cache.length()) return MObject();
    if (!cache[influence].isNull()) return cache[influence];
    uint8_t type = influence < influenceTypes.size() ? influenceTypes[influence] : 0;
    if (type != 1 && type != 2) return MObject();
    influencesHandle.jumpToElement(influence);
    MStatus status;
    MDataHandle element = influencesHandle.inputValue(&status);
    if (!status) return MObject();
    if (type == 1) {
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

// Rebuilds the rest samples of all influences unless the table already has the right size and is
// not marked stale. Each influence index gets a list, left empty for types other than 1, 2 and 4.
// freshSampleState later evaluates the live geometry at the parameters stored here and measures
// movement from these positions.
void kvSkinCluster::sampleRestGeometry(MArrayDataHandle& influencesHandle) {
    if (restSamples.size() == influenceCount && !samplingStale) return;
    restSamples.assign(influenceCount, std::vector<InfluenceSample>());
    for (uint32_t i = 0; i < influenceCount; ++i) {
        uint8_t type = i < influenceTypes.size() ? influenceTypes[i] : 0;
        if (type != 1 && type != 2 && type != 4) continue;
        const int n = sampleCountOf(i);
        restSamples[i].assign(n, InfluenceSample());
        // Type 4 has no curve or surface to read, so its samples exist in the right number but
        // keep their default values.
        if (type == 4) continue;
        InfluenceGeometry geometry;
        MObject object = getBaseInfluenceObject(influencesHandle, i, passRestObjects);
        // Without rest geometry the samples keep their defaults.
        if (type == 1) {
            double s = 0.0, e = 0.0;
            if (!geometry.attachCurve(object) || !geometry.curveDomain(s, e)) continue;
            for (int k = 0; k < n; ++k) {
                InfluenceSample& sample = restSamples[i][k];
                double t = skinsampling::sampleParameter(k, n, s, e);
                MPoint p;
                if (geometry.pointAt(t, 0.0, p)) sample.position = p;
                // The parameter is stored even if the point could not be evaluated, because the
                // live curve is read at it later.
                sample.u = t;
            }
        } else {
            const int nu = sampleCountsU[i];
            const int nv = sampleCountsV[i];
            double sU = 0.0, eU = 0.0, sV = 0.0, eV = 0.0;
            if (!geometry.attachSurface(object) || !geometry.surfaceDomain(sU, eU, sV, eV)) continue;
            for (int k = 0; k < n; ++k) {
                InfluenceSample& sample = restSamples[i][k];
                // Samples run along U first: with nu = 4, sample 6 is column 6 % 4 = 2 of row 6 /
                // 4 = 1. Code that turns a grid position into a sample index must use the same
                // order, or a vertex would follow the wrong sample.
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
    }
}

// Allocates the per-sample states from the influence plugs; no weight is touched here. Each
// existing element of type 1, 2 or 4 gets one state per sample, and the evaluation stamp starts
// again at 1. The result is both returned and written to `status`. An empty `influences` array is
// a failure, reported before the old states are freed, so those survive it.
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
        short su = 0, sv = 1;
        if (!element.child(sampleU).getValue(su))
            return fail("kvSkinCluster::premultiplyWeights: couldn't get value of sampleUPlug.");
        if (type == 2 && !element.child(sampleV).getValue(sv))
            return fail("kvSkinCluster::premultiplyWeights: couldn't get value of sampleVPlug.");
        int count = type == 2 ? skinsampling::surfaceSampleCount(su, sv) : (su > 0 ? su : 0);
        if (count > kMaxSamplesPerInfluence) {
            return fail(
                "kvSkinCluster::premultiplyWeights: too many samples on an influence (more than 1048576).");
        }
        // An element whose index lies past the state table gets no states, and freshSampleState
        // then returns null for it.
        if (i < sampleStateCount) sampleStates[i].assign(count, SampleState());
    }
    evaluationStamp = 1;
    status = MStatus::kSuccess;
    return status;
}

void kvSkinCluster::freeSampleStates() {
    // A failed allocation turns the flag off but leaves the vector filled, so both are tested. The
    // flag alone would skip the release of what premultiplyWeights had built by then.
    if (!sampleStatesAllocated && sampleStates.empty()) return;
    sampleStates.clear();
    sampleStates.shrink_to_fit();
    sampleStatesAllocated = false;
}

// Binds one vertex to samples on the rest curve or surface: the point is moved by `m`, the closest
// parameter is found, turned into a fraction of the domain and handed on with the sample counts.
// Type 4 is accepted but has nothing to search, so it passes through without a message and without
// a change to `binding`.
void kvSkinCluster::CalculateSampleIndices(VertexBinding& binding, const MObject& restObject, uint32_t type,
                                           int32_t nu, int32_t nv, MMatrix m, MPoint point) {
    if (type < 1 || type > 4 || type == 3) {
        printBindingError("invalid influence type");
        return;
    }
    // Row-vector product, as Maya's matrices expect, with the translation in row 3. A matrix that
    // only translates by (10, 0, 0) takes the point (1, 2, 3) to (11, 2, 3). The result's w is set
    // to 1 and not computed, so `m` must be affine.
    MPoint p(point.x * m[0][0] + point.y * m[1][0] + point.z * m[2][0] + m[3][0],
             point.x * m[0][1] + point.y * m[1][1] + point.z * m[2][1] + m[3][1],
             point.x * m[0][2] + point.y * m[1][2] + point.z * m[2][2] + m[3][2], 1.0);
    InfluenceGeometry geometry;
    if (type == 1) {
        if (!geometry.attachCurve(restObject)) {
            printBindingError("bad baseInfluence curve data");
            return;
        }
        double parameter = 0.0, s = 0.0, e = 0.0;
        if (!geometry.closestCurveParameter(p, parameter)) {
            printBindingError("closestPoint() failure");
            return;
        }
        geometry.curveDomain(s, e);
        skinsampling::bindCurve(binding, skinsampling::domainFraction(parameter, s, e), nu);
    } else if (type == 2) {
        if (!geometry.attachSurface(restObject)) {
            printBindingError("bad baseInfluence surface data");
            return;
        }
        double u = 0.0, v = 0.0, sU = 0.0, eU = 0.0, sV = 0.0, eV = 0.0;
        if (!geometry.closestSurfaceParameters(p, u, v)) {
            printBindingError("closestPoint() on surface failure");
            return;
        }
        geometry.surfaceDomain(sU, eU, sV, eV);
        skinsampling::bindSurface(binding, skinsampling::domainFraction(u, sU, eU),
                                  skinsampling::domainFraction(v, sV, eV), nu, nv);
    }
}

// Returns the state of one sample for the current stamp. The first call computes it and later
// calls with the same `evaluationStamp` get the stored result. Null means that the index has no
// state or no rest sample, so callers must check for it. The pointer leads into `sampleStates` and
// is invalid once premultiplyWeights or freeSampleStates has run.
SampleState* kvSkinCluster::freshSampleState(uint32_t influence, uint32_t sample,
                                             MArrayDataHandle& influencesHandle) {
    if (influence >= sampleStates.size() || sample >= sampleStates[influence].size()) return nullptr;
    // States are sized from the plugs and rest samples from the stored counts, so the two tables
    // can differ in length. Both are checked before either is indexed.
    if (influence >= restSamples.size() || sample >= restSamples[influence].size()) return nullptr;
    SampleState& state = sampleStates[influence][sample];
    if (state.stamp == evaluationStamp) return &state;

    const InfluenceSample& rest = restSamples[influence][sample];
    InfluenceGeometry& live = passLiveGeometry[influence];
    uint8_t type = influenceTypes[influence];
    // The geometry object is shared by all samples of the influence, so the lookup and the attach
    // are not repeated for each of them.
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
        state.rotation = MQuaternion(normal, rest.normal);
        state.point = current;
    }
    // Live minus rest: a sample resting at (1, 0, 0) and now at (1, 2, 0) gets the offset (0, 2,
    // 0). For type 4 `current` is still the rest position, which gives a zero offset.
    state.offset = current - rest.position;
    // Set even if no live point was found, so the fallback also holds until the stamp changes.
    state.stamp = evaluationStamp;
    ++passCounts.samplesRefreshed;
    return &state;
}
