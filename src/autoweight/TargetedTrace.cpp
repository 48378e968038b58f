/*
 * Searches a mesh depth first for a path from a start vertex, stepping to the lowest-scoring
 * one-ring neighbour and backing up at dead ends. The working path, its membership marks and the
 * stack of earlier positions change together, while vertexState remembers dead ends. If the search
 * is back at the start and marks of 2 stood in the way, a relaxed phase begins that ignores them
 * and may end on the mesh border. The exploring mode goes on after a hit and chooses among the
 * recorded paths.
 */
#include "autoweight/TargetedTrace.h"

#include <set>
#include <vector>

#include "autoweight/VertexScoring.h"
#include "util/NumberUtils.h"

namespace {

// Limits the length of the current path, not the work done: backing up restores the earlier count.
const int kStepLimit = 500;

struct RecordedPath {
    std::vector<int> path;
    int status;
};

int statusRank(int status) { return status == 3 ? 2 : status == 1 ? 1 : 0; }

// The wedge planes' normals, turned so that frameAxis points to their non-negative side.
MVector wedgeNormal(const MVector& crossAxis, const MPoint& apex, const MPoint& point,
                    const MVector& frameAxis) {
    // The plane holds crossAxis and the line from apex to point. Turning both normals the same way
    // lets fencedOff read the signs of the two plane distances together.
    MVector normal = crossAxis ^ (point - apex);
    normal.normalize();
    if (getPlaneDistance(normal, apex, apex + frameAxis * 2.0) < 0.0) normal = -normal;
    return normal;
}

}  // namespace

int findLipsDividerTargeted(MString /*meshName*/, MFnMesh& mesh, const MPointArray& positions,
                            const VertexFaceSets& faceSets, const EdgeNeighbourLists& edgeNeighbours,
                            MVector frameAxis, MVector travelDirection, MVector crossAxis, int startVertex,
                            VertexList& path, RegionBox region, MPoint wedgeApex, MPoint wedgePoint1,
                            MPoint wedgePoint2, double backDistance, int targetVertex, MIntArray& vertexState,
                            bool exploreAll, StopPredicate stopPredicate, LidMeshCache* cache) {
    path.clear();
    const int n = static_cast<int>(positions.length());
    if (startVertex < 0 || startVertex >= n) return -3;
    // The marks are read and written for every vertex of the mesh.
    if (vertexState.length() < positions.length()) vertexState.setLength(positions.length());

    // region is a copy, so the caller's box keeps its size. With uMin -2 and uMax 2 the search may
    // run from -40 to 40 along axisU, while the v limits stay as given.
    region.uMin *= 20.0;
    region.uMax *= 20.0;
    crossAxis.normalize();
    travelDirection.normalize();
    const MVector g = wedgeNormal(crossAxis, wedgeApex, wedgePoint2, frameAxis);
    const MVector h = wedgeNormal(crossAxis, wedgeApex, wedgePoint1, frameAxis);
    const MPoint backPoint = wedgeApex - frameAxis * backDistance;
    // Bars the part of the wedge on the frameAxis side of both planes, and whatever lies at or
    // behind backPoint.
    auto fencedOff = [&](const MPoint& p) {
        return (getPlaneDistance(g, wedgeApex, p) >= 0.0 && getPlaneDistance(h, wedgeApex, p) >= 0.0) ||
               getPlaneDistance(-frameAxis, backPoint, p) >= 0.0;
    };
    auto isBorder = [&](int v) { return isBorderVertexInTables(faceSets, edgeNeighbours, v); };
    auto position = [&](int v) -> const MPoint& { return positions[static_cast<unsigned>(v)]; };
    auto state = [&](int v) -> int& { return vertexState[static_cast<unsigned>(v)]; };

    std::vector<int> working{startVertex};
    std::vector<char> inWorking(static_cast<size_t>(n), 0);
    inWorking[static_cast<size_t>(startVertex)] = 1;
    std::vector<TraceStep> stack;
    // tried[y] holds the vertices from which a step onto y has been given up, so y stays reachable
    // from other sides.
    std::vector<std::set<int>> tried;
    if (exploreAll) tried.resize(static_cast<size_t>(n));
    std::vector<RecordedPath> recorded;

    int current = startVertex, previous = -1, steps = 0;
    bool relaxed = false;
    int shortest = 999999999;
    int status = 3;

    // The one-ring in ascending order, from the cache when there is one.
    std::vector<int> ownRing;
    auto oneRing = [&](int v) -> const std::vector<int>& {
        if (cache) return cache->oneRing(v);
        std::set<int> near;
        getFaceSharingNeighbours(mesh, v, faceSets, near, false);
        ownRing.assign(near.begin(), near.end());
        return ownRing;
    };
    auto score = [&](int y) {
        return cache ? cache->cornerScore(y, frameAxis, travelDirection, crossAxis)
                     : cornerScore(mesh, positions, faceSets, y, frameAxis, travelDirection, crossAxis);
    };

    while (true) {
        const std::vector<int>& neighbours = oneRing(current);
        bool blockedByState = false, blockedByTried = false;
        int best = -1;
        double bestScore = 999999.0;
        for (int y : neighbours) {
            if (y == current || y == previous || y < 0 || y >= n) continue;
            if (state(y) == 1) continue;
            if (exploreAll && tried[static_cast<size_t>(y)].count(current)) {
                blockedByTried = true;
                continue;
            }
            // Noting the block lets the current vertex be marked 2 as well when it dead-ends. The
            // mark can so travel back along the path to the start, where it decides whether the
            // relaxed phase is entered.
            if (state(y) == 2 && !relaxed) {
                blockedByState = true;
                continue;
            }
            if (inWorking[static_cast<size_t>(y)]) continue;
            if (!isInsideRegionBox(region, position(y))) continue;
            double s = score(y);
            // Of equal scores the higher vertex id wins.
            if (s < 0.5 && s <= bestScore) {
                best = y;
                bestScore = s;
            }
        }

        if (best < 0) {
            // After a block through tried the vertex stays unmarked, because another approach may
            // still pass through it.
            if (!blockedByTried) {
                if ((isBorder(current) || blockedByState) && !relaxed) {
                    state(current) = 2;
                    blockedByState = true;
                } else {
                    state(current) = 1;
                }
            }
        } else if (exploreAll && steps > shortest) {
            // A path may grow one step past the shortest recorded: with shortest 12 the step from
            // 12 to 13 is allowed, and at 13 this branch gives up the next step and backs out.
            tried[static_cast<size_t>(best)].insert(current);
        } else if (fencedOff(position(current))) {
            // No step leads out of a fenced-off vertex: rule out its best neighbour and look again.
            state(best) = ((isBorder(current) || blockedByState) && !relaxed) ? 2 : 1;
            // Looking again without moving comes to an end because the neighbour just marked drops
            // out of the next pass; when none is left the search backs up.
            continue;
        } else {
            stack.push_back(TraceStep{current, previous, steps, MVector(0.0, 0.0, 0.0)});
            previous = current;
            current = best;
            ++steps;
            working.push_back(best);
            inWorking[static_cast<size_t>(best)] = 1;
            bool ended = false;
            // The end tests run in order and the last that holds sets the status, so a target
            // reached on step 500 reports -1. The start vertex is not tested, since the search
            // never steps onto it.
            if (current == targetVertex) {
                status = 3;
                ended = true;
            }
            if (stopPredicate && stopPredicate(position(current))) {
                status = 3;
                ended = true;
            }
            if (steps >= kStepLimit) {
                status = -1;
                ended = true;
            }
            if (isBorder(current) && relaxed) {
                status = 1;
                ended = true;
            }
            if (ended) {
                if (!exploreAll) break;
                recorded.push_back({working, status});
                if (steps < shortest) shortest = steps;
            }
            continue;
        }

        // Backtrack.
        if (!stack.empty()) {
            // The stack record, working and inWorking must be undone together; otherwise a vertex
            // no longer on the path would stay barred from later paths.
            TraceStep step = stack.back();
            stack.pop_back();
            int left = current;
            working.pop_back();
            inWorking[static_cast<size_t>(left)] = 0;
            current = step.vertex;
            previous = step.previous;
            steps = step.steps;
            if (blockedByTried) tried[static_cast<size_t>(left)].insert(current);
        } else if (blockedByState && !relaxed) {
            relaxed = true;
        } else {
            status = -3;
            break;
        }
    }

    // In this mode the loop ends with status -3 whatever was found, so the answer comes from the
    // records. A recorded -1 is returned with its path; without exploring, -1 leaves path empty.
    if (exploreAll && !recorded.empty()) {
        int bestRank = -1;
        const RecordedPath* chosen = nullptr;
        for (const RecordedPath& r : recorded) {
            if (statusRank(r.status) >= bestRank) {
                bestRank = statusRank(r.status);
                chosen = &r;
            }
        }
        path.assign(chosen->path.begin(), chosen->path.end());
        return chosen->status;
    }
    if (status == 3 || status == 1) path.assign(working.begin(), working.end());
    return status;
}
