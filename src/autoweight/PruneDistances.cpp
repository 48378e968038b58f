#include "autoweight/PruneDistances.h"

#include <maya/MFnMesh.h>
#include <maya/MFnNurbsCurve.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MPoint.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// World-space distances from points to one influence. The function set is attached once for the
// whole pass over the points: the influence does not change while it is measured.
class InfluenceDistance {
public:
    InfluenceDistance(InfluenceKind kind, const MDagPath& path) : kind_(kind) {
        switch (kind_) {
            case kCurveInfluence:
                curve_.setObject(path);
                break;
            case kSurfaceInfluence:
                surface_.setObject(path);
                break;
            case kMeshInfluence:
                mesh_.setObject(path);
                break;
            case kOtherInfluence:
                break;
        }
    }

    // False when the host cannot answer, so that no weight is dropped on a distance never measured.
    bool measure(const MPoint& point, double& distance) const {
        MStatus status = MS::kFailure;
        switch (kind_) {
            case kCurveInfluence:
                distance = curve_.distanceToPoint(point, MSpace::kWorld, &status);
                break;
            case kSurfaceInfluence:
                distance = surface_.distanceToPoint(point, MSpace::kWorld, &status);
                break;
            case kMeshInfluence: {
                MPoint closest(0.0, 0.0, 0.0, 1.0);
                status = mesh_.getClosestPoint(point, closest, MSpace::kWorld);
                distance = closest.distanceTo(point);
                break;
            }
            case kOtherInfluence:
                break;
        }
        return status == MS::kSuccess;
    }

    // The control points of a curve or surface (whose convex hull holds it) or the vertices of a
    // mesh, in world space; false when there are none.
    bool hull(MPointArray& points) const {
        MStatus status = MS::kFailure;
        switch (kind_) {
            case kCurveInfluence:
                status = curve_.getCVs(points, MSpace::kWorld);
                break;
            case kSurfaceInfluence:
                status = surface_.getCVs(points, MSpace::kWorld);
                break;
            case kMeshInfluence:
                status = mesh_.getPoints(points, MSpace::kWorld);
                break;
            case kOtherInfluence:
                break;
        }
        return status == MS::kSuccess && points.length() > 0;
    }

private:
    InfluenceKind kind_;
    MFnNurbsCurve curve_;
    MFnNurbsSurface surface_;
    MFnMesh mesh_;
};

// An axis-aligned box, widened by far more than the rounding of a measured distance, so that a
// point farther than a limit from the box is farther than it from anything the box holds.
struct Box {
    double lo[3], hi[3];

    explicit Box(const MPointArray& points) {
        for (int a = 0; a < 3; ++a) lo[a] = hi[a] = points[0][static_cast<unsigned>(a)];
        double extent = 0.0;
        for (unsigned i = 0; i < points.length(); ++i)
            for (int a = 0; a < 3; ++a) {
                double x = points[i][static_cast<unsigned>(a)];
                lo[a] = std::min(lo[a], x);
                hi[a] = std::max(hi[a], x);
                extent = std::max(extent, std::fabs(x));
            }
        const double margin = 1e-9 * (1.0 + extent);
        for (int a = 0; a < 3; ++a) {
            lo[a] -= margin;
            hi[a] += margin;
        }
    }

    // A non-number (an infinite or undefined box or point) never tells a point far.
    bool fartherThan(const MPoint& p, double limit) const {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a) {
            double x = p[static_cast<unsigned>(a)];
            double d = x < lo[a] ? lo[a] - x : x > hi[a] ? x - hi[a] : 0.0;
            sum += d * d;
        }
        double distance = std::sqrt(sum);
        return distance > limit * (1.0 + 1e-12) + 1e-12;
    }
};

}  // namespace

std::vector<char> findFarPoints(InfluenceKind kind, const MDagPath& influencePath,
                                const MPointArray& positions, const MDoubleArray& weights,
                                unsigned influenceCount, unsigned influence, double maxDistance,
                                bool bounded) {
    const unsigned n = positions.length();
    std::vector<char> far(n, 0);
    if (kind == kOtherInfluence || influence >= influenceCount) return far;
    const InfluenceDistance distanceTo(kind, influencePath);
    MPointArray hull;
    std::optional<Box> box;
    if (bounded && distanceTo.hull(hull)) box.emplace(hull);
    for (unsigned v = 0; v < n; ++v) {
        const unsigned long long at = static_cast<unsigned long long>(v) * influenceCount + influence;
        if (at >= weights.length() || !(weights[static_cast<unsigned>(at)] > 0.0)) continue;
        if (box && box->fartherThan(positions[v], maxDistance)) {
            far[v] = 1;
            continue;
        }
        double distance = 0.0;
        if (distanceTo.measure(positions[v], distance) && distance > maxDistance) far[v] = 1;
    }
    return far;
}
