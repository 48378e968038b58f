/*
 * Judges a vertex by flattening its surroundings into a plane, by cutting the edges around it or
 * by casting short rays beside it, and thins out vertex lists by jumping between near vertices.
 * The tests work from the positions, face sets and mesh handed in and keep nothing between calls.
 * Ids are checked before they index the positions; a tested vertex out of range gets a fixed
 * answer, 0 from the score and true from the two yes-or-no tests. The small helpers below serve
 * the score and these range checks.
 */
#include "autoweight/VertexScoring.h"

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MIntArray.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

bool validVertex(const MPointArray& positions, int vertex) {
    return vertex >= 0 && static_cast<unsigned>(vertex) < positions.length();
}

double dot(const MPoint& p, const MVector& v) { return p.x * v.x + p.y * v.y + p.z * v.z; }

// Sets z to 0 so that distanceTo on two projected points measures within the plane only.
MPoint project(const MPoint& p, const MVector& axisX, const MVector& axisY) {
    return MPoint(dot(p, axisX), dot(p, axisY), 0.0);
}

// Takes the bounds in either order, since an edge may run towards smaller coordinates. Both ends
// count as inside, and a NaN value is never between.
bool between(double value, double a, double b) {
    return a <= b ? (value >= a && value <= b) : (value >= b && value <= a);
}

}  // namespace

double cornerScore(MFnMesh& mesh, const MPointArray& positions, const VertexFaceSets& faceSets, int vertex,
                   MVector axisX, MVector axisY, MVector /*unused*/) {
    if (!validVertex(positions, vertex) || static_cast<size_t>(vertex) >= faceSets.size()) return 0.0;
    std::set<int> neighbours;
    getFaceSharingNeighbours(mesh, vertex, faceSets, neighbours, false);

    MPoint p0 = project(positions[static_cast<unsigned>(vertex)], axisX, axisY);
    MVector normal;
    mesh.getVertexNormal(vertex, false, normal, MSpace::kWorld);
    MVector q(normal * axisX, normal * axisY, 0.0);
    double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);

    // A zero projected normal makes every spacing infinite or undefined, so it stays at its start.
    double spacing = 9999999.0;
    for (int w : neighbours) {
        if (w == vertex || !validVertex(positions, w)) continue;
        // Dividing by the projected normal's length puts the spacing in the same unit as s below,
        // which counts multiples of q. The length then cancels out: with length 0.5, a neighbour
        // at distance 1 gives spacing 2, a crossing at distance 2 gives s = 4, and the score is 4
        // / 2 = 2.
        double d = p0.distanceTo(project(positions[static_cast<unsigned>(w)], axisX, axisY)) / length;
        if (d < spacing) spacing = d;
    }

    double best = 9999999.0;
    bool forward = false, backward = false;
    for (int face : faceSets[static_cast<size_t>(vertex)]) {
        // A polygon of n corners splits into n - 2 triangles. Their edges include the diagonals
        // inside the polygon, so these count as far edges too when they do not touch the vertex.
        int triangles = mesh.polygonVertexCount(face) - 2;
        for (int t = 0; t < triangles; ++t) {
            int c[3];
            if (!mesh.getPolygonTriangleVertices(face, t, c)) continue;
            const int edges[3][2] = {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[0]}};
            for (const auto& edge : edges) {
                int i = edge[0], j = edge[1];
                if (i == vertex || j == vertex || !validVertex(positions, i) || !validVertex(positions, j))
                    continue;
                MPoint pi = project(positions[static_cast<unsigned>(i)], axisX, axisY);
                MPoint pj = project(positions[static_cast<unsigned>(j)], axisX, axisY);
                double s;
                // A vertical edge has no finite slope, so s comes from the x coordinates alone.
                if (pj.x == pi.x) {
                    if (q.x == 0.0) continue;
                    s = (pi.x - p0.x) / q.x;
                } else {
                    double m = (pj.y - pi.y) / (pj.x - pi.x);
                    if (m == 0.0 && q.y == 0.0) continue;
                    // Solves p0 + s * q against the edge's line y = pi.y + m * (x - pi.x). With p0
                    // = (0, 0), q = (1, 0) and an edge from (2, -1) to (3, 1), m is 2 and s = (-4
                    // - 1) / (0 - 2) = 2.5, so the crossing (2.5, 0) lies on the edge.
                    s = (m * p0.x - m * pi.x + pi.y - p0.y) / (q.y - m * q.x);
                }
                // A crossing at infinity or of undefined position fails these tests.
                double cx = p0.x + s * q.x, cy = p0.y + s * q.y;
                if (!between(cx, pi.x, pj.x) || !between(cy, pi.y, pj.y)) continue;
                if (s > 0.0) forward = true;
                if (s < 0.0) backward = true;
                double candidate = std::fabs(s / spacing);
                if (candidate < best) best = candidate;
            }
        }
    }
    return forward && backward ? best : 0.0;
}

bool findEdgeRingCrossing(MString meshName, const MPointArray& positions, MVector sideAxis,
                          MVector planeNormal, MVector /*unused*/, MVector* outDirection, int vertex,
                          bool checkDirection, MVector direction) {
    sideAxis.normalize();
    planeNormal.normalize();
    MVector sum(0.0, 0.0, 0.0);
    int firstSide = 0;
    if (validVertex(positions, vertex)) {
        const MPoint& pv = positions[static_cast<unsigned>(vertex)];
        std::list<int> faces;
        getVertexFacesByMel(meshName, vertex, faces);
        for (int face : faces) {
            VertexList ring;
            getFaceVerticesByMel(meshName, face, ring);
            std::vector<int> corners(ring.begin(), ring.end());
            for (size_t k = 0; k < corners.size(); ++k) {
                int a = corners[k], b = corners[(k + 1) % corners.size()];
                if (a == vertex || b == vertex || !validVertex(positions, a) || !validVertex(positions, b))
                    continue;
                const MPoint& pa = positions[static_cast<unsigned>(a)];
                MVector edge = positions[static_cast<unsigned>(b)] - pa;
                double den = edge * planeNormal;
                if (den == 0.0) continue;
                // The fraction of the edge at which it meets the plane: with a one unit below the
                // plane and b three above, t = 1 / 4. Both ends are accepted, so a cut exactly
                // through a corner can count for both edges that share it.
                double t = ((pv - pa) * planeNormal) / den;
                if (!(t >= 0.0 && t <= 1.0)) continue;
                MVector d = (pa + edge * t) - pv;
                sum += d;
                // A cut with no offset along the side axis counts as the positive side.
                int side = d * sideAxis < 0.0 ? -1 : 1;
                if (firstSide == 0)
                    firstSide = side;
                else if (side != firstSide)
                    return false;
            }
        }
    }
    if (outDirection) *outDirection = sideAxis * static_cast<double>(-firstSide);
    if (!checkDirection) return true;
    // Without cuts the sum is zero and the negated comparison gives true.
    sum.normalize();
    return !(sum * direction < 0.0);
}

bool hasOpenSide(MFnMesh& mesh, const MPointArray& positions, const VertexFaceSets& faceSets, int vertex,
                 MVector axisA, MVector axisB, MVector direction) {
    if (!validVertex(positions, vertex)) return true;
    const MPoint& pv = positions[static_cast<unsigned>(vertex)];
    std::set<int> neighbours;
    getFaceSharingNeighbours(mesh, vertex, faceSets, neighbours, false);
    double shortest = 99999999.0, longest = 0.0;
    for (int w : neighbours) {
        if (w == vertex || !validVertex(positions, w)) continue;
        MVector e = positions[static_cast<unsigned>(w)] - pv;
        MVector flat = axisB * (e * axisB) + axisA * (e * axisA);
        double len = flat.length();
        if (len == 0.0) continue;
        if (len < shortest) shortest = len;
        if (len > longest) longest = len;
    }
    MVector normal;
    mesh.getVertexNormal(vertex, false, normal, MSpace::kWorld);
    MVector side = axisB * (normal * axisB) + axisA * (normal * axisA);
    side.normalize();

    MIntArray faces;
    getTwoRingFaces(mesh, faceSets, vertex, faces);
    // The rays start inside the shortest flattened edge to stay near the vertex and reach past the
    // longest. Flattened edges of 1 and 3 give starts 0.6666 to either side and a reach of 6,
    // counted in lengths of `direction`.
    double offset = shortest * 0.6666, reach = longest * 2.0;
    auto hits = [&](const MPoint& from) {
        MFloatPoint hit;
        // Both directions are tested, so a hit against `direction` counts as well as one along it.
        return mesh.anyIntersection(MFloatPoint(from), MFloatVector(direction), &faces, nullptr, false,
                                    MSpace::kWorld, static_cast<float>(reach), true, nullptr, hit, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, 1e-6f);
    };
    bool both = hits(pv + side * offset) && hits(pv - side * offset);
    return !both;
}

void shortcutContour(MFnMesh& mesh, const VertexFaceSets& faceSets, int vertexCount, VertexList& contour) {
    ListPositionTable table;
    buildListPositionTable(contour, table, vertexCount);
    // `pos` must move with `node` at each step, because it is compared with the positions in the
    // table.
    VertexList out;
    int pos = 0;
    auto node = contour.begin();
    while (node != contour.end()) {
        out.push_back(*node);
        std::set<int> near;
        getFaceSharingNeighbours(mesh, *node, faceSets, near, true);
        // The set yields ascending ids, so the smallest id that lies later in the contour wins,
        // not the farthest one. For the contour 5, 8, 3, 6, where 5 has 3 and 8 near it, 3 is
        // taken and 8 dropped. The walk then goes on behind 3, which is kept but not searched
        // from, and the result is 5, 3, 6.
        for (int w : near) {
            if (w < 0 || static_cast<size_t>(w) >= table.size()) continue;
            const ListPosition& at = table[static_cast<size_t>(w)];
            if (!at.inList || at.position <= pos) continue;
            ++node;
            ++pos;
            while (node != contour.end() && *node != w) {
                ++node;
                ++pos;
            }
            if (node != contour.end()) out.push_back(w);
            break;
        }
        if (node == contour.end()) break;
        ++node;
        ++pos;
    }
    contour = out;
}

// Orders by the number alone; pairs with equal numbers are equivalent, so a sort that is not
// stable may leave them in any order.
bool lessBySecond(const std::pair<int, double>& a, const std::pair<int, double>& b) {
    return a.second < b.second;
}
