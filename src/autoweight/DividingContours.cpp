/*
 * Joins four traces, an inner and an outer one from each of two corners, into one or two vertex
 * lists, and records the listed vertices in a table. joinDividingContours fills the lists, and
 * repairContourGaps adds a vertex where two consecutive ones share no face. buildContourTable
 * belongs after both, because its entries hold places, lengths and iterators that a later
 * insertion would put out of date. The two tests at the end judge vertex counts alone.
 */
#include "autoweight/DividingContours.h"

#include <iterator>
#include <set>
#include <vector>

namespace {

void appendReversed(const VertexList& from, VertexList& to) {
    to.insert(to.end(), from.rbegin(), from.rend());
}

// From the last element back to the second: the corner where the trace began is left out.
void appendReversedWithoutFirst(const VertexList& from, VertexList& to) {
    // An empty list has no first element to leave out, and the decrement below would step outside
    // it.
    if (from.empty()) return;
    auto end = from.rend();
    --end;
    to.insert(to.end(), from.rbegin(), end);
}

// Both places count from 0 at the trace's first vertex. u and w are equal when the traces share a
// vertex.
struct Junction {
    bool found = false;
    int leftIndex = 0;  // u's place in the left inner trace
    int u = -1, w = -1;
    int rightPosition = 0;  // w's place in the right inner trace
};

// A shared vertex wins over any neighbouring pair, however near the ends that pair lies, since the
// second pass runs only when the first found nothing.
Junction findJunction(MFnMesh& mesh, const VertexFaceSets& faceSets, const VertexList& leftInner,
                      const VertexList& rightInner, int n) {
    ListPositionTable table;
    buildListPositionTable(rightInner, table, n);
    const int leftLength = static_cast<int>(leftInner.size());
    const int rightLength = static_cast<int>(rightInner.size());
    auto positionOf = [&](int v) {
        return v >= 0 && static_cast<size_t>(v) < table.size() && table[static_cast<size_t>(v)].inList
                   ? table[static_cast<size_t>(v)].position
                   : -1;
    };
    Junction junction;
    int best = 999999;
    auto consider = [&](int i, int u, int w, int p) {
        // Measures how far the join lies from both ends. With 5 left and 6 right vertices, i = 3
        // and p = 4 score 2 + 2 = 4. On a tie the pair found first stays.
        int score = (leftLength - i) + (rightLength - p);
        if (score < best) {
            best = score;
            junction = {true, i, u, w, p};
        }
    };
    int i = 0;
    for (int u : leftInner) {
        int p = positionOf(u);
        if (p >= 0) consider(i, u, u, p);
        ++i;
    }
    if (junction.found) return junction;
    i = 0;
    for (int u : leftInner) {
        std::set<int> near;
        getFaceSharingNeighbours(mesh, u, faceSets, near, true);
        for (int w : near) {
            int p = positionOf(w);
            if (p >= 0) consider(i, u, w, p);
        }
        ++i;
    }
    return junction;
}

// Places also count the vertices that are skipped, so a place equals the number of nodes before
// it; nearStretch relies on that when it steps along the list. A vertex that occurs twice keeps
// its later place.
void markContour(const VertexList& contour, uint32_t side, ContourVertexTable& table) {
    int k = 0;
    for (auto node = contour.begin(); node != contour.end(); ++node, ++k) {
        if (*node < 0 || static_cast<size_t>(*node) >= table.size()) continue;
        ContourVertexInfo& e = table[static_cast<size_t>(*node)];
        e.flag = 2;
        e.position = k;
        e.contourLength = contour.size();
        e.node = node;
        e.side = side;
    }
}

}  // namespace

// An inner and an outer trace of one side are taken to begin at the same corner, which is why one
// of them drops its first vertex when they are joined. A single joined contour runs from the left
// outer end through both corners to the right outer end.
void joinDividingContours(MFnMesh& mesh, const VertexFaceSets& faceSets, int n, const VertexList& rightInner,
                          int sR, const VertexList& leftInner, int sL, const VertexList& rightOuter,
                          const VertexList& leftOuter, VertexList& first, VertexList& second) {
    first.clear();
    second.clear();
    if (rightInner.size() > 1 && leftInner.size() > 1) {
        Junction junction;
        // A default Junction counts as not found, so two border endings go straight to the branch
        // with two contours.
        if (!(sR == 1 && sL == 1)) junction = findJunction(mesh, faceSets, leftInner, rightInner, n);
        if (junction.found) {
            appendReversedWithoutFirst(leftOuter, first);
            auto node = leftInner.begin();
            for (int k = 0; k <= junction.leftIndex; ++k, ++node) first.push_back(*node);
            std::vector<int> inner(rightInner.begin(), rightInner.end());
            // A shared vertex has already been written from the left trace, so the right one
            // starts a place lower. With rightPosition 4, a shared vertex adds places 3, 2, 1 and
            // a separate w adds 4, 3, 2, 1. Place 0 is the corner, which rightOuter brings.
            int from = junction.w == junction.u ? junction.rightPosition - 1 : junction.rightPosition;
            for (int k = from; k >= 1; --k) first.push_back(inner[static_cast<size_t>(k)]);
            first.insert(first.end(), rightOuter.begin(), rightOuter.end());
        } else {
            appendReversedWithoutFirst(leftOuter, first);
            first.insert(first.end(), leftInner.begin(), leftInner.end());
            appendReversedWithoutFirst(rightInner, second);
            second.insert(second.end(), rightOuter.begin(), rightOuter.end());
        }
    } else {
        appendReversed(leftOuter, first);
        second = rightOuter;
    }
}

// Earlier insertions stay when a later pair fails, so false can leave the contour partly mended. A
// contour of no or one vertex returns true unchanged.
bool repairContourGaps(MFnMesh& mesh, const VertexFaceSets& faceSets, const MPointArray& positions,
                       VertexList& contour) {
    auto position = [&](int v) -> const MPoint& { return positions[static_cast<unsigned>(v)]; };
    auto valid = [&](int v) { return v >= 0 && static_cast<unsigned>(v) < positions.length(); };
    for (auto a = contour.begin(); a != contour.end();) {
        auto b = std::next(a);
        if (b == contour.end()) break;
        std::set<int> around;
        getFaceSharingNeighbours(mesh, *a, faceSets, around, false);
        if (around.count(*b)) {
            a = b;
            continue;
        }
        std::set<int> aSet, bSet;
        getFaceSharingNeighbours(mesh, *a, faceSets, aSet, false);
        getFaceSharingNeighbours(mesh, *b, faceSets, bSet, false);
        int chosen = -1;
        double best = 999999999999999.0;
        for (int c : aSet) {
            // When a or b itself is out of range no candidate passes, and the repair fails without
            // reading positions.
            if (c == *a || c == *b || !bSet.count(c) || !valid(c) || !valid(*a) || !valid(*b)) continue;
            double d = position(*a).distanceTo(position(c)) + position(*b).distanceTo(position(c));
            if (d < best) {
                best = d;
                chosen = c;
            }
        }
        if (chosen < 0) return false;
        // b is used after the insertion, so VertexList must keep its iterators valid on insert, as
        // std::list does. The new vertex shares a face with both a and b, so the walk can go on
        // from b.
        contour.insert(b, chosen);
        a = b;
    }
    return true;
}

void buildContourTable(const VertexList& first, const VertexList& second, int vertexCount,
                       ContourVertexTable& table) {
    // A count of zero or less gives an empty table, in which markContour then skips every vertex.
    table.assign(static_cast<size_t>(vertexCount > 0 ? vertexCount : 0), ContourVertexInfo());
    markContour(first, 0, table);
    markContour(second, 1, table);
}

bool halfPasses(size_t half, size_t candidates) {
    // 40 of 50 gives 0.8 and passes, 42 of 50 gives 0.84 and fails. With no candidates the
    // quotient is infinite or not a number, so the answer is false.
    return static_cast<double>(half) / static_cast<double>(candidates) <= 0.82 && half >= 5;
}

bool halvesAreSane(size_t upper, size_t lower) {
    const double u = static_cast<double>(upper), l = static_cast<double>(lower);
    // The counts are tested first, so neither quotient divides by zero. 5 against 60 gives 0.083
    // and passes, 4 against 60 gives 0.067 and fails.
    return lower >= 3 && upper >= 3 && u / l >= 0.08 && l / u >= 0.08;
}
