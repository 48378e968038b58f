/*
 * Traces a line of vertices over a mesh, adding one vertex a round until a stop condition holds. A
 * round fetches the current vertex's neighbours from the host, tries the rim rule when followRim
 * is set, and falls back on up to three directional passes when that finds nothing. V, the
 * direction of the last step, links one round to the next, and inContour keeps the path from
 * visiting a vertex twice.
 */
#include "autoweight/ContourTrace.h"

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MIntArray.h>

#include <cmath>
#include <unordered_set>

#include "autoweight/VertexScoring.h"

namespace {

// Bounds the walk: with its start, a contour holds at most 501 vertices.
const int kStepLimit = 500;

MVector unit(MVector v) {
    v.normalize();
    return v;
}

}  // namespace

int findLipsDivider(MString meshName, MFnMesh& mesh, const MPointArray& positions, MVector frameAxis,
                    MVector travelDirection, MVector crossAxis, int startVertex, VertexList& contour,
                    bool followRim, bool skipCurrentDirectionPass, StopPredicate stopPredicate) {
    // The dot products below are compared with fixed cosines, which only works for unit vectors.
    crossAxis.normalize();
    travelDirection.normalize();
    MVector V = travelDirection;
    contour.clear();
    contour.push_back(startVertex);
    std::unordered_set<int> inContour{startVertex};
    int current = startVertex, previous = -1, steps = 0;

    auto valid = [&](int v) { return v >= 0 && static_cast<unsigned>(v) < positions.length(); };
    auto position = [&](int v) -> const MPoint& { return positions[static_cast<unsigned>(v)]; };
    // The vertex normal seen in the plane of travelDirection and frameAxis.
    auto projectedNormal = [&](int v) {
        MVector n;
        mesh.getVertexNormal(v, false, n, MSpace::kWorld);
        // This is a true projection only when frameAxis has unit length and is perpendicular to
        // travelDirection. It is used as passed in: at length 2 its share would count four times.
        return unit(travelDirection * (n * travelDirection) + frameAxis * (n * frameAxis));
    };
    const MVector noCheck(1.0, 0.0, 0.0);

    while (true) {
        VertexList twoRing, oneRing;
        // An invalid start leaves both lists empty, so the walk ends with -2 and a contour holding
        // just the start.
        if (valid(current)) {
            getFaceSharingNeighboursByMel(meshName, current, twoRing, true);
            getFaceSharingNeighboursByMel(meshName, current, oneRing, false);
        }
        int best = -1;
        double bestAlong = -99999.0;
        MVector bestStep;

        if (followRim && valid(current)) {
            MVector K(0.0, 0.0, 0.0), J(0.0, 0.0, 0.0);
            MVector m = projectedNormal(current);
            bool currentOnRim = findEdgeRingCrossing(meshName, positions, m, m ^ crossAxis, crossAxis, &K,
                                                     current, false, noCheck);
            MIntArray faces;
            // The faces serve only the ray test below, which runs only when the current vertex is
            // on the rim, so the query is saved otherwise.
            if (currentOnRim) getTwoRingFacesByMel(meshName, current, faces);
            for (int x : oneRing) {
                if (x == current || x == previous || !valid(x)) continue;
                MVector S = position(x) - position(current);
                double along = unit(S) * V;
                MVector mx = projectedNormal(x);
                bool onRim = findEdgeRingCrossing(meshName, positions, mx, mx ^ crossAxis, crossAxis, &J, x,
                                                  false, noCheck);
                if (!onRim) {
                    // Second chance for a candidate that failed with its own normal: the test is
                    // repeated with the direction perpendicular to both the step and crossAxis,
                    // flattened into the same plane.
                    MVector w = S ^ crossAxis;
                    MVector across = travelDirection * (w * travelDirection) + frameAxis * (w * frameAxis);
                    onRim = findEdgeRingCrossing(meshName, positions, across, across ^ crossAxis, crossAxis,
                                                 &J, x, false, noCheck);
                }
                if (!onRim) continue;
                bool takes;
                if (currentOnRim) {
                    // Refuses a step that turns more than about 127 degrees away from the last
                    // one; milder turns remain possible.
                    if (along < -0.6) continue;
                    // Both ends are shifted by 5% of the step's length, 0.1 for a step of 2, and
                    // the ray starts halfway between the shifted points.
                    double reach = 0.05 * position(current).distanceTo(position(x));
                    MPoint a = position(current) + unit(K) * reach;
                    MPoint b = position(x) + unit(J) * reach;
                    MPoint mid((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
                    // The ray runs both ways along crossAxis, up to 20 units, and is tested
                    // against `faces` only. The call declares that list sorted, so
                    // getTwoRingFacesByMel has to deliver ascending ids.
                    MFloatPoint hit;
                    // A face between the two offset points means the step would cut across the rim.
                    if (mesh.anyIntersection(MFloatPoint(mid), MFloatVector(crossAxis), &faces, nullptr, true,
                                             MSpace::kWorld, 20.0f, true, nullptr, hit, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, 0.0f))
                        continue;
                    takes = (best == -1 || along >= bestAlong) && !inContour.count(x);
                } else {
                    // From a vertex off the rim no turn is too sharp: even a rim neighbour lying
                    // behind beats the starting value, so the walk can get onto the rim.
                    takes = along > bestAlong && !inContour.count(x);
                }
                if (takes) {
                    best = x;
                    bestAlong = along;
                    bestStep = S;
                }
            }
        }

        if (best == -1) {
            // Pass numbers in the order tried, with -1 as the end mark. The second row leaves out
            // pass 1, the one that follows the previous step's direction.
            const int passes[2][3] = {{0, 1, 2}, {0, 2, -1}};
            for (int pass : passes[skipCurrentDirectionPass ? 1 : 0]) {
                if (pass < 0) break;
                double bestFlatness = 99999.0, bestForward = -99999.0;
                bestAlong = -99999.0;
                for (int x : twoRing) {
                    if (x == current || x == previous || !valid(x)) continue;
                    MVector S = position(x) - position(current);
                    MVector D = unit(S);
                    // Zero means the step is perpendicular to crossAxis; the limit of 0.15 used
                    // below allows a tilt of about 8.6 degrees.
                    double flatness = std::fabs(D * crossAxis);
                    double forward = D * travelDirection;
                    double along = D * V;

                    // Look one step beyond the candidate.
                    VertexList beyond;
                    getFaceSharingNeighboursByMel(meshName, x, beyond, true);
                    double minA = 999999.0, maxB = -999999.0;
                    bool taken = false;
                    for (int y : beyond) {
                        if (!valid(y)) continue;
                        MVector N = unit(position(y) - position(x));
                        double a = std::fabs(N * crossAxis);
                        double b = N * travelDirection;
                        // Until a flat step is found, the flatter one wins if it also goes
                        // forward; after that, only a flat step that goes further forward replaces
                        // it. With (a, b) = (0.3, 0.5), (0.1, 0.3), (0.05, 0.2) the first two are
                        // taken in turn and the third is refused, since 0.2 is not above 0.3.
                        if ((minA < 0.15 && a < 0.15 && b > maxB) || (minA >= 0.15 && a < minA && b > 0.25)) {
                            minA = a;
                            maxB = b;
                            taken = true;
                        }
                    }
                    if (taken && (minA < 0.12 || maxB > 0.5)) {
                        // A good continuation is averaged in and can rescue a candidate: flatness
                        // 0.2 with minA 0.06 becomes 0.13, which is under the 0.15 limit.
                        flatness = (minA + flatness) * 0.5;
                        forward = (maxB + forward) * 0.5;
                        along = (maxB + along) * 0.5;
                    }

                    // While the best so far is not flat, flatness decides; once it is, being under
                    // 0.15 is enough and the direction decides.
                    bool flatBest = bestFlatness < 0.15;
                    bool accepted = false;
                    switch (pass) {
                        case 0:
                            accepted = flatBest ? (flatness < 0.15 && forward > bestForward)
                                                : (flatness < bestFlatness && forward > 0.25);
                            break;
                        case 1:
                            accepted = flatBest ? (flatness < 0.15 && along > bestAlong)
                                                : (flatness < bestFlatness && along > 0.25);
                            break;
                        default:
                            // The last resort ignores direction and takes the flattest neighbour,
                            // even one that leads back.
                            accepted = flatness < bestFlatness;
                            break;
                    }
                    // A vertex already on the contour leaves the best values untouched, so it
                    // cannot shut out an unvisited one.
                    if (accepted && !inContour.count(x)) {
                        bestFlatness = flatness;
                        bestForward = forward;
                        bestAlong = along;
                        best = x;
                        bestStep = S;
                    }
                }
                if (best != -1) break;
            }
            if (best == -1) return -2;
        }

        previous = current;
        current = best;
        V = unit(bestStep);
        // Later checks overwrite earlier ones: the step limit outranks the border, and the border
        // outranks the predicate. A 500th step that lands on the border returns -1.
        int status = 0;
        if (stopPredicate && stopPredicate(position(current))) status = 2;
        contour.push_back(current);
        inContour.insert(current);
        if (isBorderVertexByMel(meshName, current)) status = 1;
        if (++steps >= kStepLimit) status = -1;
        if (status != 0) return status;
    }
}
