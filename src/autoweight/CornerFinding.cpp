/*
 * Picks a corner vertex near a guide point in two stages. Vertices inside the radius are gathered,
 * and a border vertex that passes a side test is returned at once; otherwise candidates are
 * scored, sorted by distance and tried with trial traces. The traces' target goes into stopPoint
 * and stopRadius, which keep their new values after the return.
 */
#include "autoweight/CornerFinding.h"

#include <maya/MIntArray.h>

#include <algorithm>
#include <vector>

#include "autoweight/StopPredicates.h"
#include "autoweight/TargetedTrace.h"
#include "autoweight/VertexScoring.h"

namespace {

// An offset of exactly zero counts as side 1: along (1, 0, 0), from x 2 to x 3 gives -1, while x 2
// to x 2 or x 1 gives 1.
int sideAlong(const MPoint& from, const MPoint& to, const MVector& axis) {
    return (from - to) * axis < 0.0 ? -1 : 1;
}

}  // namespace

bool findLipCorner(MString meshName, MFnMesh& mesh, const MPointArray& positions,
                   const EdgeNeighbourLists& edgeNeighbours, const VertexFaceSets& faceSets, MPoint guide,
                   double radius, MPoint otherGuide, double otherRadius, MPoint wedgeApex, MPoint wedgePoint1,
                   MPoint wedgePoint2, double backDistance, RegionBox region, MVector frameAxis,
                   MVector outwardAxis, MVector crossAxis, int& corner, LidMeshCache* cache) {
    // Set before any return, so a failed search leaves -1.
    corner = -1;
    const int n = static_cast<int>(positions.length());
    const double r2 = radius * radius;
    auto position = [&](int v) -> const MPoint& { return positions[static_cast<unsigned>(v)]; };

    std::vector<int> candidates, border;
    for (int i = 0; i < n; ++i) {
        const MPoint& p = position(i);
        double dx = guide.x - p.x, dy = guide.y - p.y, dz = guide.z - p.z;
        if (dx * dx + dy * dy + dz * dz > r2) continue;
        if (isBorderVertexByMel(meshName, i)) border.push_back(i);
        candidates.push_back(i);
    }
    if (candidates.empty()) return false;

    // A corner on the border: its two border neighbours lie on the same side of it.
    for (int b : border) {
        if (static_cast<size_t>(b) >= edgeNeighbours.size()) continue;
        int m[2] = {-1, -1};
        int found = 0;
        for (int w : edgeNeighbours[static_cast<size_t>(b)]) {
            if (isBorderVertexByMel(meshName, w)) m[found++] = w;
            // Stopping at two keeps the index into m in bounds; the first two in list order
            // decide.
            if (found == 2) break;
        }
        if (found < 2 || m[0] < 0 || m[0] >= n || m[1] < 0 || m[1] >= n) continue;
        // Along (1, 0, 0), a vertex at x 5 with border neighbours at x 3 and 4 is a corner; with
        // neighbours at 3 and 6 it is not. The first match in vertex order wins, without regard to
        // distance.
        if (sideAlong(position(b), position(m[0]), outwardAxis) ==
            sideAlong(position(b), position(m[1]), outwardAxis)) {
            corner = b;
            return true;
        }
    }

    std::vector<CornerCandidate> scored;
    for (int c : candidates) {
        double score = cache ? cache->cornerScore(c, frameAxis, outwardAxis, crossAxis)
                             : cornerScore(mesh, positions, faceSets, c, frameAxis, outwardAxis, crossAxis);
        double distance = position(c).distanceTo(guide);
        // Distances the nearest-first selection would never pick are dropped here.
        if (score < 0.2 && distance < 999999999999999.0) scored.push_back({c, distance});
    }
    // Nearest first; of equal distances the earlier one.
    std::stable_sort(scored.begin(), scored.end(), [](const CornerCandidate& a, const CornerCandidate& b) {
        return a.distance < b.distance;
    });

    stopPoint = otherGuide;
    stopRadius = otherRadius;
    MIntArray vertexState;
    vertexState.setLength(static_cast<unsigned>(n));
    for (unsigned i = 0; i < vertexState.length(); ++i) vertexState[i] = 0;

    double bestDistance = 9999999.0;
    int bestStatus = -4;
    for (const CornerCandidate& entry : scored) {
        // The list is sorted, so once an entry is accepted no later one is strictly nearer and the
        // rest are skipped without a trace. With distances 0.4 and 0.7, success at 0.4 means 0.7
        // is never tried.
        if (!(entry.distance < bestDistance)) continue;
        VertexList path;
        int status = findLipsDividerTargeted(meshName, mesh, positions, faceSets, edgeNeighbours, frameAxis,
                                             outwardAxis, crossAxis, entry.vertex, path, region, wedgeApex,
                                             wedgePoint1, wedgePoint2, backDistance, -1, vertexState, false,
                                             isNearTarget, cache);
        // Any status but 3 or 1 leaves corner as it was, and the next candidate gets its trial.
        if (status == 3 || (status == 1 && bestStatus != 3)) {
            corner = entry.vertex;
            bestDistance = entry.distance;
            bestStatus = status;
        }
    }
    return corner != -1;
}
