/*
 * Reads the mesh's polygons once in the constructor and derives from them the polygon set and
 * sorted one-ring of each vertex. Two-rings are merged from the one-rings on demand, and corner
 * scores are computed on first request and then kept. The region fill walks two-rings depth first
 * on a stack of its own. Because twoRing and cornerScore write shared stamps and tables, one cache
 * must not serve two threads at once.
 */
#include "autoweight/LidMeshCache.h"

#include <maya/MIntArray.h>

#include <algorithm>

#include "autoweight/VertexScoring.h"

namespace {

// Gives oneRing something lasting to refer to for an id outside the mesh.
const std::vector<int> kNone;

// Compares by value: 0.0 matches -0.0, and a vector holding a NaN matches nothing, not even
// itself.
bool sameBits(const MVector& a, const MVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

LidMeshCache::LidMeshCache(MFnMesh& mesh, const MPointArray& positions) : mesh_(mesh), positions_(positions) {
    const int polygons = mesh.numPolygons();
    std::vector<std::vector<int>> faceVertices(static_cast<size_t>(polygons > 0 ? polygons : 0));
    // All polygons in one call when the host gives them whole, else one by one.
    MIntArray counts, connects;
    unsigned total = 0;
    bool whole = mesh.getVertices(counts, connects) == MS::kSuccess && counts.length() == faceVertices.size();
    // Checks every count before any vertex is copied: counts 4, 4 and 3 need at least 11 connects.
    // A negative count or too few connects sends the whole mesh down the polygon-by-polygon path.
    for (unsigned p = 0; whole && p < counts.length(); ++p) {
        whole = counts[p] >= 0 && total + static_cast<unsigned>(counts[p]) <= connects.length();
        if (whole) total += static_cast<unsigned>(counts[p]);
    }
    if (whole) {
        unsigned at = 0;
        for (unsigned p = 0; p < counts.length(); ++p)
            for (int k = 0; k < counts[p]; ++k) faceVertices[p].push_back(connects[at++]);
    } else {
        for (int p = 0; p < polygons; ++p) {
            MIntArray verts;
            // A polygon that cannot be read keeps an empty list, so the later indices still equal
            // polygon ids.
            if (!mesh.getPolygonVertices(p, verts)) continue;
            for (unsigned i = 0; i < verts.length(); ++i)
                faceVertices[static_cast<size_t>(p)].push_back(verts[i]);
        }
    }
    // The polygons of each vertex, as buildVertexFaceSets lists them.
    const int n = mesh.numVertices();
    faceSets_.resize(static_cast<size_t>(n > 0 ? n : 0));
    for (size_t p = 0; p < faceVertices.size(); ++p)
        for (int v : faceVertices[p])
            if (v >= 0 && v < n)
                faceSets_[static_cast<size_t>(v)].insert(faceSets_[static_cast<size_t>(v)].end(),
                                                         static_cast<int>(p));
    const VertexFaceSets& faceSets = faceSets_;
    oneRings_.resize(faceSets.size());
    stamp_.assign(faceSets.size(), 0u);
    for (size_t v = 0; v < faceSets.size(); ++v) {
        std::vector<int>& ring = oneRings_[v];
        for (int face : faceSets[v])
            if (face >= 0 && static_cast<size_t>(face) < faceVertices.size())
                ring.insert(ring.end(), faceVertices[static_cast<size_t>(face)].begin(),
                            faceVertices[static_cast<size_t>(face)].end());
        // Polygons around a vertex repeat it and their shared neighbours: {0, 1, 4, 3} and {1, 2,
        // 5, 4} around vertex 1 become {0, 1, 2, 3, 4, 5}.
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    }
}

const std::vector<int>& LidMeshCache::oneRing(int v) const {
    if (v < 0 || static_cast<size_t>(v) >= oneRings_.size()) return kNone;
    return oneRings_[static_cast<size_t>(v)];
}

// A vertex has been seen when its stamp equals this call's stampValue_, so the stamps need no
// clearing between calls.
void LidMeshCache::twoRing(int v, std::vector<int>& out) {
    out.clear();
    if (v < 0 || static_cast<size_t>(v) >= oneRings_.size()) return;
    // The union of the one-rings of v's one-ring; ids outside the mesh add nothing of their own.
    if (++stampValue_ == 0) {
        // The counter wrapped around, so old stamps could match new values. Counting restarts at 1
        // because 0 marks a vertex never seen.
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        stampValue_ = 1;
    }
    for (int x : oneRings_[static_cast<size_t>(v)]) {
        for (int y : oneRing(x)) {
            // A negative id cannot index the stamps; its repeats are dropped by the final unique.
            if (y < 0) {
                out.push_back(y);
                continue;
            }
            if (static_cast<size_t>(y) >= stamp_.size()) stamp_.resize(static_cast<size_t>(y) + 1, 0u);
            if (stamp_[static_cast<size_t>(y)] == stampValue_) continue;
            stamp_[static_cast<size_t>(y)] = stampValue_;
            out.push_back(y);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The key is axisX and axisY alone: `third` must be the same whenever those two are, since the
// first call's score is the one kept.
double LidMeshCache::cornerScore(int v, const MVector& axisX, const MVector& axisY, const MVector& third) {
    // An id without a position has no slot in the tables, so it is passed on uncached.
    if (v < 0 || static_cast<unsigned>(v) >= positions_.length())
        return ::cornerScore(mesh_, positions_, faceSets_, v, axisX, axisY, third);
    ScoreTable* table = nullptr;
    for (ScoreTable& t : scores_)
        if (sameBits(t.axisX, axisX) && sameBits(t.axisY, axisY)) table = &t;
    if (!table) {
        scores_.push_back({axisX, axisY, std::vector<double>(positions_.length()),
                           std::vector<char>(positions_.length(), 0)});
        // Taken only after push_back, which may move the tables.
        table = &scores_.back();
    }
    const size_t i = static_cast<size_t>(v);
    if (!table->known[i]) {
        table->score[i] = ::cornerScore(mesh_, positions_, faceSets_, v, axisX, axisY, third);
        table->known[i] = 1;
    }
    return table->score[i];
}

// Vertices already in `out` act as walls, neither entered nor walked through. The start is exempt:
// it is added and expanded even when `out` holds it or it lies outside the box.
void collectRegionVertices(LidMeshCache& cache, const RegionBox& region, int start, std::set<int>& out) {
    const MPointArray& positions = cache.positions();
    const unsigned n = positions.length();
    // Membership as flags beside the set; the set is filled once at the end, in ascending order.
    std::vector<char> in(n, 0);
    for (int v : out)
        if (v >= 0 && static_cast<unsigned>(v) < n) in[static_cast<size_t>(v)] = 1;
    std::vector<int> reached{start};
    if (start >= 0 && static_cast<unsigned>(start) < n) in[static_cast<size_t>(start)] = 1;
    struct Frame {
        std::vector<int> neighbours;
        size_t next = 0;
    };
    // An explicit stack, so a large region cannot exhaust the call stack.
    std::vector<Frame> stack(1);
    cache.twoRing(start, stack.back().neighbours);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.neighbours.size()) {
            stack.pop_back();
            continue;
        }
        int w = top.neighbours[top.next++];
        if (w < 0 || static_cast<unsigned>(w) >= n || in[static_cast<size_t>(w)] ||
            !isInsideRegionBox(region, positions[static_cast<unsigned>(w)]))
            continue;
        // Flagged before its frame is pushed, so a vertex reached from several neighbours is
        // expanded once.
        in[static_cast<size_t>(w)] = 1;
        reached.push_back(w);
        // May reallocate the stack, so `top` must not be used from here on.
        stack.emplace_back();
        cache.twoRing(w, stack.back().neighbours);
    }
    std::sort(reached.begin(), reached.end());
    out.insert(reached.begin(), reached.end());
}
