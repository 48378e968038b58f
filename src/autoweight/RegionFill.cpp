/*
 * Walks a mesh outward from a start vertex and gathers what it reaches inside a box. The walks are
 * depth-first over an explicit stack whose frames remember which neighbour comes next.
 * collectRegionVertices keeps its visited set in the output, while the two floods share the
 * contour table, where a flag other than 0 closes a vertex. Contours must therefore be marked
 * before a flood, and a second flood on the same table stays out of what the first reached.
 */
#include "autoweight/RegionFill.h"

#include <iterator>
#include <utility>

#include "util/NumberUtils.h"

namespace {

bool validVertex(const MPointArray& positions, int v) {
    return v >= 0 && static_cast<unsigned>(v) < positions.length();
}

bool validEntry(const ContourVertexTable& table, const MPointArray& positions, int v) {
    return validVertex(positions, v) && static_cast<size_t>(v) < table.size();
}

// A vertex reached by a walk, the neighbours taken when it was reached, and how far they are done.
struct Frame {
    int vertex;
    std::vector<int> neighbours;
    size_t next = 0;
};

// The bounds may come in either order and both count as inside, so segments that only touch at an
// end still meet.
bool within(double value, double a, double b) {
    return a <= b ? (value >= a && value <= b) : (value >= b && value <= a);
}

// A vertex projected for the crossing test: x is its coordinate along axisB, y along axisA.
struct Flat {
    double x, y;
};

// Whether two segments meet, their lines intersected with upright segments handled by their x.
bool segmentsMeet(Flat a0, Flat a1, Flat b0, Flat b1) {
    bool aUpright = a0.x == a1.x, bUpright = b0.x == b1.x;
    double x, y;
    // Parallel segments never meet here, even when they overlap; the test for equal slopes below
    // gives the same answer.
    if (aUpright && bUpright) return false;
    if (aUpright || bUpright) {
        if (bUpright) {
            // After the swap a is the upright one, so the slope of b can be computed without
            // dividing by zero.
            std::swap(a0, b0);
            std::swap(a1, b1);
        }
        double m = (b1.y - b0.y) / (b1.x - b0.x);
        x = a0.x;
        y = b0.y + m * (x - b0.x);
    } else {
        double ma = (a1.y - a0.y) / (a1.x - a0.x), mb = (b1.y - b0.y) / (b1.x - b0.x);
        if (ma == mb) return false;
        double ca = a0.y - ma * a0.x, cb = b0.y - mb * b0.x;
        // For (0,0)-(2,2) and (0,2)-(2,0) the slopes are 1 and -1 and the offsets 0 and 2, so x =
        // 2 / 2 = 1 and y = 1, which lies within both segments.
        x = (cb - ca) / (ma - mb);
        y = ma * x + ca;
    }
    return within(x, a0.x, a1.x) && within(y, a0.y, a1.y) && within(x, b0.x, b1.x) && within(y, b0.y, b1.y);
}

// The stretch of a contour near a vertex: its lowest and highest contour vertices among the vertex's
// two-ring, widened by one node at each end where the contour goes on.
struct Stretch {
    bool found = false;
    VertexList::const_iterator low, high;
    long steps = 0;  // nodes from low to high
};

struct StretchEnds {
    bool haveLow = false, haveHigh = false;
    int lowPosition = 0, highPosition = 0;
    uint64_t length = 0;
    VertexList::const_iterator low, high;
};

// Low and high are gathered for each contour apart, as places on different contours cannot be
// compared. The first contour is preferred: the second one's stretch is returned only when no
// vertex of the first is near.
Stretch nearStretch(const ContourVertexTable& info, const MPointArray& positions, const VertexList& twoRing) {
    StretchEnds ends[2];
    for (int w : twoRing) {
        if (!validEntry(info, positions, w)) continue;
        const ContourVertexInfo& e = info[static_cast<size_t>(w)];
        if (e.flag != 2 || !e.node) continue;
        StretchEnds& s = ends[e.side == 0 ? 0 : 1];
        if (!s.haveLow || e.position < s.lowPosition) {
            s.haveLow = true;
            s.lowPosition = e.position;
            s.low = *e.node;
        }
        if (!s.haveHigh || e.position > s.highPosition) {
            s.haveHigh = true;
            s.highPosition = e.position;
            s.length = e.contourLength;
            s.high = *e.node;
        }
    }
    for (StretchEnds& s : ends) {
        if (!s.haveLow || !s.haveHigh) continue;
        int lowPosition = s.lowPosition, highPosition = s.highPosition;
        // Positions 4 to 6 in a contour of 10 widen to 3 to 7, giving 4 steps. The end tests keep
        // the iterators on real nodes: place 0 is not moved back and the last place is not moved
        // on.
        if (lowPosition != 0) {
            --s.low;
            --lowPosition;
        }
        if (static_cast<uint64_t>(highPosition) + 1 < s.length) {
            ++s.high;
            ++highPosition;
        }
        if (highPosition < lowPosition) continue;
        Stretch out;
        out.found = true;
        out.low = s.low;
        out.high = s.high;
        out.steps = highPosition - lowPosition;
        return out;
    }
    return Stretch{};
}

// A point exactly on the plane counts as on the positive side.
double sideOf(double distance) { return distance < 0.0 ? -1.0 : 1.0; }

}  // namespace

// Vertices already in `out` count as visited, so the walk does not pass through them; pass an
// empty set for a full walk. The start is added without a box or range test.
void collectRegionVertices(MFnMesh& mesh, const VertexFaceSets& faceSets, const MPointArray& positions,
                           const RegionBox& region, int start, std::set<int>& out) {
    auto neighboursOf = [&](int v) {
        std::set<int> near;
        getFaceSharingNeighbours(mesh, v, faceSets, near, true);
        return std::vector<int>(near.begin(), near.end());
    };
    out.insert(start);
    std::vector<Frame> stack;
    stack.push_back({start, neighboursOf(start)});
    while (!stack.empty()) {
        // This reference dies when push_back moves the stack, so the push has to stay the last
        // thing done in the loop.
        Frame& top = stack.back();
        if (top.next == top.neighbours.size()) {
            stack.pop_back();
            continue;
        }
        int w = top.neighbours[top.next++];
        if (out.count(w) || !validVertex(positions, w) ||
            !isInsideRegionBox(region, positions[static_cast<unsigned>(w)]))
            continue;
        out.insert(w);
        stack.push_back({w, neighboursOf(w)});
    }
}

// Contour vertices carry flag 2 and so act as a wall. Only the one-ring is asked for, because a
// two-ring step could jump over a contour one vertex wide.
void floodFillHalf(MString& meshName, const MPointArray& positions, ContourVertexTable& table,
                   const RegionBox& region, int seed, VertexList& out) {
    if (!validEntry(table, positions, seed)) return;
    auto neighboursOf = [&](int v) {
        VertexList near;
        getFaceSharingNeighboursByMel(meshName, v, near, false);
        return std::vector<int>(near.begin(), near.end());
    };
    // The seed is taken whatever its flag or place, so one lying on a contour loses its mark.
    table[static_cast<size_t>(seed)].flag = 1;
    out.push_back(seed);
    std::vector<Frame> stack;
    stack.push_back({seed, neighboursOf(seed)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.neighbours.size()) {
            stack.pop_back();
            continue;
        }
        int x = top.neighbours[top.next++];
        if (!validEntry(table, positions, x) || table[static_cast<size_t>(x)].flag != 0 ||
            !isInsideRegionBox(region, positions[static_cast<unsigned>(x)]))
            continue;
        table[static_cast<size_t>(x)].flag = 1;
        out.push_back(x);
        stack.push_back({x, neighboursOf(x)});
    }
}

// Here the wall is geometric: a step is refused for crossing a contour segment as well as for
// landing on a marked vertex. testAllContours chooses between segment intersections over whole
// contours and plane sides along the nearby stretch.
void floodFillHalfByCrossing(MString meshName, const MPointArray& positions,
                             const std::list<VertexList>& contours, ContourVertexTable& vertexInfo,
                             const RegionBox& region, MVector axisA, MVector axisB, MVector axisC, int seed,
                             bool testAllContours, VertexList& visited) {
    if (!validEntry(vertexInfo, positions, seed)) return;
    auto flat = [&](int v) {
        const MPoint& p = positions[static_cast<unsigned>(v)];
        return Flat{p.x * axisB.x + p.y * axisB.y + p.z * axisB.z,
                    p.x * axisA.x + p.y * axisA.y + p.z * axisA.z};
    };
    auto crossesAnyContour = [&](int from, int to) {
        Flat a0 = flat(from), a1 = flat(to);
        for (const VertexList& contour : contours) {
            for (auto l = contour.begin(); l != contour.end(); ++l) {
                auto m = std::next(l);
                if (m == contour.end()) break;
                if (!validVertex(positions, *l) || !validVertex(positions, *m)) continue;
                if (segmentsMeet(a0, a1, flat(*l), flat(*m))) return true;
            }
        }
        return false;
    };
    auto crossesStretch = [&](const Stretch& stretch, int from, int to) {
        if (!stretch.found) return false;
        auto l = stretch.low;
        // steps counts segments, so the next node never lies beyond the stretch's high end.
        for (long k = 0; k < stretch.steps; ++k, ++l) {
            auto m = std::next(l);
            if (!validVertex(positions, *l) || !validVertex(positions, *m)) continue;
            const MPoint& pl = positions[static_cast<unsigned>(*l)];
            // The plane holds the segment and axisC and has no ends, so it also cuts steps beside
            // the segment. That is why only the stretch near the vertex is tested: planes of
            // distant segments would stop unrelated steps.
            MVector normal = (pl - positions[static_cast<unsigned>(*m)]) ^ axisC;
            normal.normalize();
            if (sideOf(getPlaneDistance(normal, pl, positions[static_cast<unsigned>(to)])) !=
                sideOf(getPlaneDistance(normal, pl, positions[static_cast<unsigned>(from)])))
                return true;
        }
        return false;
    };

    struct CrossingFrame {
        int vertex;
        std::vector<int> oneRing;
        Stretch stretch;
        size_t next = 0;
    };
    // Marks the vertex before its frame is built, so it cannot be pushed twice, and works out the
    // stretch once for all steps that leave it.
    auto reach = [&](int v) {
        vertexInfo[static_cast<size_t>(v)].flag = 1;
        visited.push_back(v);
        VertexList one, two;
        getFaceSharingNeighboursByMel(meshName, v, one, false);
        getFaceSharingNeighboursByMel(meshName, v, two, true);
        CrossingFrame f{v, std::vector<int>(one.begin(), one.end()), Stretch{}};
        if (!testAllContours) f.stretch = nearStretch(vertexInfo, positions, two);
        return f;
    };
    std::vector<CrossingFrame> stack;
    stack.push_back(reach(seed));
    while (!stack.empty()) {
        CrossingFrame& top = stack.back();
        if (top.next == top.oneRing.size()) {
            stack.pop_back();
            continue;
        }
        int x = top.oneRing[top.next++];
        if (!validEntry(vertexInfo, positions, x) || vertexInfo[static_cast<size_t>(x)].flag != 0 ||
            !isInsideRegionBox(region, positions[static_cast<unsigned>(x)]))
            continue;
        bool crosses =
            testAllContours ? crossesAnyContour(top.vertex, x) : crossesStretch(top.stretch, top.vertex, x);
        // A refused vertex keeps flag 0 and may still be reached from another neighbour by a step
        // that crosses nothing.
        if (!crosses) stack.push_back(reach(x));
    }
}
